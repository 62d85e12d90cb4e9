// The browser's side of the page bridge: the program runs inside the page,
// returns to the browser for it to paint, and reaches the page's own
// elements where Qt for WebAssembly reaches no screen reader.
#include <emscripten.h>
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sim/counting_kernels.h"
#include "ui/page_bridge.h"
#include "ui/page_link.h"
#include "ui/radio_group.h"
#include "ui/spin_edit.h"

namespace buffon {

namespace {
// The turns of the runs going on, each with the object whose deletion ends it.
struct Turn {
  QPointer<QObject> Context;
  std::function<bool()> Step;
};
std::vector<Turn>& Turns() {
  static std::vector<Turn> turns;
  return turns;
}
bool turnAsked = false;

// The next turn is a message the page sends itself: a hidden tab's timers
// wait a second or more each, which would make a drop there some 30 times
// slower, and no browser holds back a message. The browser paints, and
// delivers the page's input, between two messages.
// clang-format off
EM_JS(void, AskForTurn, (), {
  if (!Module.buffonTurnPort) {
    const channel = new MessageChannel();
    channel.port1.onmessage = function() { Module.buffonTakeTurn(); };
    Module.buffonTurnPort = channel.port2;
  }
  Module.buffonTurnPort.postMessage(0);
});
// clang-format on

void TakeTurn() {
  turnAsked = false;
  std::vector<Turn> now = std::exchange(Turns(), {});
  for (Turn& turn : now) {
    if (turn.Context && turn.Step()) Turns().push_back(std::move(turn));
  }
  if (!Turns().empty() && !turnAsked) {
    turnAsked = true;
    AskForTurn();
  }
}

// The first page's controls the page mirrors, by their layout names.
struct MirroredControls {
  TRadioGroup* Count = nullptr;
  TSpinEdit* Spacing = nullptr;
  TSpinEdit* Length = nullptr;
  QAbstractButton* Drop = nullptr;
  QAbstractButton* Fast = nullptr;
  QAbstractButton* Stop = nullptr;
  bool Complete() const { return Count && Spacing && Length && Drop && Fast && Stop; }
};

MirroredControls FindControls(const QWidget* window) {
  return {window->findChild<TRadioGroup*>("CountGrp"),        window->findChild<TSpinEdit*>("SpacingEdt"),
          window->findChild<TSpinEdit*>("NeedleEdt"),         window->findChild<QAbstractButton*>("GraphitBtn"),
          window->findChild<QAbstractButton*>("FastCalcBtn"), window->findChild<QAbstractButton*>("StopBtn")};
}

// The page's script finds the window again at each use: the first top-level
// widget that holds the mirrored controls.
MirroredControls MirroredWindow() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (const MirroredControls controls = FindControls(window); controls.Complete()) return controls;
  }
  return {};
}

emscripten::val SpinState(const TSpinEdit* edit) {
  emscripten::val state = emscripten::val::object();
  state.set("value", edit->Value());
  state.set("min", edit->MinValue());
  state.set("max", edit->MaxValue());
  return state;
}

// Hands the controls' state to the page's script (window.buffonMirror.show),
// which updates its stand-ins: STOP can be pressed while it is shown.
void ShowState(const MirroredControls& controls) {
  emscripten::val mirror = emscripten::val::global("buffonMirror");
  if (mirror.isUndefined() || mirror.isNull()) return;
  emscripten::val counts = emscripten::val::array();
  for (int i = 0; QAbstractButton* b = controls.Count->Button(i); ++i)
    counts.call<void>("push", b->text().remove('&').toStdString());
  emscripten::val state = emscripten::val::object();
  state.set("counts", counts);
  state.set("count", controls.Count->ItemIndex());
  state.set("spacing", SpinState(controls.Spacing));
  state.set("length", SpinState(controls.Length));
  state.set("running", controls.Stop->isVisible());
  mirror.call<void>("show", state);
}

// STOP has no signal of its own for being shown or hidden.
class ShownOrHidden : public QObject {
 public:
  ShownOrHidden(QObject* parent, MirroredControls controls) : QObject(parent), controls_(controls) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) ShowState(controls_);
    return QObject::eventFilter(watched, event);
  }

 private:
  MirroredControls controls_;
};

// What the page's stand-ins ask for, done on the window's controls as the
// event loop comes to it: the page calls this between the program's turns,
// even while a plotted drop waits for its next one.
void UseMirror(const std::string& what, int value) {
  const MirroredControls controls = MirroredWindow();
  if (!controls.Complete()) return;
  QMetaObject::invokeMethod(
      qApp,
      [what, value] {
        const MirroredControls c = MirroredWindow();
        if (!c.Complete()) return;
        if (what == "count") c.Count->SetItemIndex(value);
        if (what == "spacing") c.Spacing->SetValue(value);
        if (what == "length") c.Length->SetValue(value);
        if (what == "drop") c.Drop->click();
        if (what == "fast") c.Fast->click();
        if (what == "stop" && c.Stop->isVisible()) c.Stop->click();
        // A value refused or bounded is shown back as the window holds it.
        ShowState(c);
      },
      Qt::QueuedConnection);
}

}  // namespace

EMSCRIPTEN_BINDINGS(buffon_page_mirror) { emscripten::function("BuffonMirrorUse", &UseMirror); }

void MirrorInPage(QWidget* window) {
  const MirroredControls controls = FindControls(window);
  if (!controls.Complete()) return;
  for (int i = 0; QAbstractButton* b = controls.Count->Button(i); ++i) {
    QObject::connect(b, &QAbstractButton::toggled, window, [controls](bool on) {
      if (on) ShowState(controls);
    });
  }
  for (TSpinEdit* edit : {controls.Spacing, controls.Length})
    QObject::connect(edit, &TSpinEdit::Change, window, [controls] { ShowState(controls); });
  controls.Stop->installEventFilter(new ShownOrHidden(window, controls));
  ShowState(controls);
}

bool RunInTurns(QObject* context, std::function<bool()> step) {
  Turns().push_back({context, std::move(step)});
  if (!turnAsked) {
    turnAsked = true;
    AskForTurn();
  }
  return true;
}

namespace {
// The page's fast drop is counted in chunks of this many needles, about a
// millisecond each on one worker: short enough for every worker to take
// several of a drop of 10,000,000, long enough for a chunk's message to cost
// little beside it. A drop of fewer than kWorkerChunks chunks is counted in
// the page, sooner than the workers' messages would come back.
constexpr int32_t kWorkerChunk = 1 << 20;
constexpr int32_t kWorkerChunks = 4;

// The drop the workers are counting, one at a time (a drop waits for its
// end before another can start).
struct WorkersDrop {
  QPointer<QObject> Context;
  FastDropShares Shares;
  std::vector<uint32_t> States;
  std::vector<int32_t> Needles;
  std::vector<uint32_t> Cells;
  std::function<void(const FastDropShares&, const uint32_t*)> Done;
};
std::unique_ptr<WorkersDrop>& WorkersDropping() {
  static std::unique_ptr<WorkersDrop> drop;
  return drop;
}

// A chunk whose worker failed, when no worker is left: counted here.
void CountChunkInPage(int chunk) {
  WorkersDrop& drop = *WorkersDropping();
  const FastDropChunk c = drop.Shares.Chunk(chunk);
  kernels::CountFast(drop.Shares.Tables(), c.State, c.Needles, drop.Cells.data(), kernels::BestPath());
}

void WorkersCounted() {
  std::unique_ptr<WorkersDrop> drop = std::move(WorkersDropping());
  if (drop && drop->Context) drop->Done(drop->Shares, drop->Cells.data());
}

// clang-format off
// Compiles the counting loop once, starts a worker a core (at most 16) and
// sends each the loop; a worker joins Module.buffonCounting.workers once it
// says it is ready. Anything failing leaves fewer workers, or none, and the
// program counts in the page.
EM_JS(void, StartWorkersInPage, (), {
  const pool = {workers: [], busy: false, job: 0};
  Module.buffonCounting = pool;
  const cores = Math.min(navigator.hardwareConcurrency || 1, 16);
  if (typeof Worker === 'undefined' || typeof BigUint64Array === 'undefined' || cores < 2) return;
  fetch('buffon-counting.wasm').then(function(response) {
    if (!response.ok) throw new Error('buffon-counting.wasm: ' + response.status);
    return response.arrayBuffer();
  }).then(function(bytes) {
    return WebAssembly.compile(bytes);
  }).then(function(module) {
    for (let i = 0; i < cores; ++i) {
      const worker = new Worker('buffon-counting.js');
      worker.onmessage = function(event) {
        if (event.data.ready) pool.workers.push(worker);
        else worker.terminate();
      };
      worker.onerror = function() { worker.terminate(); };
      worker.postMessage({module: module});
    }
  }).catch(function(e) { console.log('the fast drop counts in the page: ' + e); });
});

// Hands the drop's chunks out, two at a time to each worker and the next to
// whichever sends one back; adds each chunk's cells into the program's; and
// when all are in, tells the program. A worker that fails has its chunks
// handed to the others; with none left, the page counts them itself.
EM_JS(int, CountOnWorkersInPage, (uint32_t width, const uint64_t* thresholds, int32_t chunks,
                                   const uint32_t* states, const int32_t* needles, uint32_t* cells,
                                   uint32_t cellCount), {
  const pool = Module.buffonCounting;
  if (!pool || pool.busy || pool.workers.length === 0) return 0;
  pool.busy = true;
  const job = ++pool.job;
  const limits = new BigUint64Array(HEAPU8.buffer, thresholds, width).slice();
  const chunkStates = HEAPU32.slice(states >> 2, (states >> 2) + chunks);
  const chunkNeedles = HEAP32.slice(needles >> 2, (needles >> 2) + chunks);
  const waiting = [];
  for (let k = chunks - 1; k >= 0; --k) waiting.push(k);
  const held = new Map();
  let left = chunks;
  let over = false;
  const finish = function() {
    over = true;
    pool.busy = false;
    Module.buffonWorkersCounted();
  };
  const give = function(worker) {
    if (waiting.length === 0) return;
    const k = waiting.pop();
    held.get(worker).add(k);
    worker.postMessage({job: job, chunk: k, state: chunkStates[k], needles: chunkNeedles[k], width: width,
                        cellCount: cellCount, thresholds: limits});
  };
  const lost = function(worker) {
    worker.terminate();
    const at = pool.workers.indexOf(worker);
    if (at >= 0) pool.workers.splice(at, 1);
    if (over || !held.has(worker)) return;
    for (const k of held.get(worker)) waiting.push(k);
    held.delete(worker);
    if (held.size > 0) {
      for (const other of held.keys()) give(other);
      return;
    }
    for (const k of waiting) Module.buffonCountChunkInPage(k);
    finish();
  };
  for (const worker of pool.workers) {
    held.set(worker, new Set());
    worker.onmessage = function(event) {
      const m = event.data;
      // A chunk counts once: not after its worker was given up for lost
      // and the chunk handed to another.
      const mine = held.get(worker);
      if (over || m.job !== job || !mine || !mine.delete(m.chunk)) return;
      const into = HEAPU32.subarray(cells >> 2, (cells >> 2) + cellCount);
      for (let i = 0; i < cellCount; ++i) into[i] += m.cells[i];
      if (--left === 0) return finish();
      give(worker);
    };
    worker.onerror = function() { lost(worker); };
    worker.onmessageerror = function() { lost(worker); };
  }
  for (let round = 0; round < 2; ++round) {
    for (const worker of pool.workers) give(worker);
  }
  return 1;
});
// clang-format on
}  // namespace

EMSCRIPTEN_BINDINGS(buffon_counting) {
  emscripten::function("buffonWorkersCounted", &WorkersCounted);
  emscripten::function("buffonCountChunkInPage", &CountChunkInPage);
}

void StartCountingWorkers() { StartWorkersInPage(); }

bool CountFastOnWorkers(QObject* context, const RunState& run, uint32_t start,
                        std::function<void(const FastDropShares&, const uint32_t*)> done) {
  // A short drop is counted in the page without building its shares.
  if (WorkersDropping() || run.NeedleCount <= (kWorkerChunks - 1) * kWorkerChunk) return false;
  auto drop = std::make_unique<WorkersDrop>(
      WorkersDrop{context, FastDropShares(run, start, kWorkerChunk), {}, {}, {}, std::move(done)});
  const FastDropShares& shares = drop->Shares;
  if (shares.Chunks() < kWorkerChunks) return false;
  for (int32_t k = 0; k < shares.Chunks(); ++k) {
    const FastDropChunk c = shares.Chunk(k);
    drop->States.push_back(c.State);
    drop->Needles.push_back(c.Needles);
  }
  drop->Cells.assign(shares.CellCount(), 0);
  WorkersDrop& d = *drop;
  WorkersDropping() = std::move(drop);
  if (CountOnWorkersInPage(shares.Tables().Width, shares.Tables().Threshold.data(), shares.Chunks(), d.States.data(),
                           d.Needles.data(), d.Cells.data(), static_cast<uint32_t>(d.Cells.size())) != 0)
    return true;
  WorkersDropping().reset();
  return false;
}

bool WindowIsThePage() { return true; }

namespace {
emscripten::val PageElement(const char* id) {
  return emscripten::val::global("document").call<emscripten::val>("getElementById", std::string(id));
}

// Qt redraws only what changed, into a backing store it makes anew at the
// new pixel ratio: the rest of the window would show whatever that memory
// held. Every window is repainted whole instead, each of its controls too,
// since a window's own repaint leaves out the opaque controls over it.
void RepaintAllWindows() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    window->update();
    for (QWidget* control : window->findChildren<QWidget*>()) control->update();
  }
}
}  // namespace

EMSCRIPTEN_BINDINGS(buffon_page) {
  emscripten::function("buffonPixelRatioChanged", &RepaintAllWindows);
  emscripten::function("buffonTakeTurn", &TakeTurn);
}

// A media query that matches any ratio but the one there is fires once it
// changes (a query on the ratio itself may never match it exactly, a float
// written out); the next one is then watched. The browser's zoom changes the page's size too, and
// Qt follows that by itself, but a ratio changed alone (another screen)
// would leave the canvas with the old ratio's pixels, stretched and blurred:
// Qt's screens are resized to it first.
EM_JS(void, WatchPixelRatio, (), {
  const watch = function() {
    const ratio = window.devicePixelRatio;
    const query = window.matchMedia('(max-resolution: ' + (ratio - 0.001) + 'dppx), (min-resolution: ' +
                                    (ratio + 0.001) + 'dppx)');
    query.addEventListener('change',
                           function() {
                             Module.qtResizeAllScreens(null);
                             Module.buffonPixelRatioChanged();
                             watch();
                           },
                           {once : true});
  };
  watch();
});

void RepaintOnPixelRatioChange() { WatchPixelRatio(); }

// The canvas's size in the page's pixels; Qt then gives its screen that
// size, with the pixels the ratio asks.
void FitPageTo(QSize size) {
  emscripten::val canvas = PageElement("screen");
  if (canvas.isNull() || canvas.isUndefined()) return;
  emscripten::val style = canvas["style"];
  style.set("width", std::to_string(size.width()) + "px");
  style.set("height", std::to_string(size.height()) + "px");
  // Qt 6.4 has a watch on the canvas's size but never sets it up: it is told.
  emscripten::val::module_property("qtResizeAllScreens")(emscripten::val::null());
}

QSize PageViewport() {
  const emscripten::val page = emscripten::val::global("window");
  return {page["innerWidth"].as<int>(), page["innerHeight"].as<int>()};
}

void ShowInPage(const char* id, const QString& text) {
  emscripten::val element = PageElement(id);
  if (!element.isNull() && !element.isUndefined()) element.set("textContent", text.toStdString());
}

bool DownloadInstead(const QByteArray& bytes, const QString& name) {
  QFileDialog::saveFileContent(bytes, name);
  return true;
}

namespace {
emscripten::val Location() { return emscripten::val::global("location"); }

QString QueryRepeating(const RunSettings& run) {
  return RepeatQuery(QString::fromStdString(Location()["search"].as<std::string>()), run);
}
}  // namespace

void ShowRunInAddress(const RunSettings& run) {
  const std::string address = Location()["pathname"].as<std::string>() + "?" + QueryRepeating(run).toStdString() +
                              Location()["hash"].as<std::string>();
  emscripten::val::global("history").call<void>("replaceState", emscripten::val::null(), std::string(), address);
}

QString RepeatLink(const RunSettings& run) {
  return QString::fromStdString(Location()["origin"].as<std::string>() + Location()["pathname"].as<std::string>()) +
         QLatin1Char('?') + QueryRepeating(run);
}

// The opened page gets no window.opener: a page it leads on to cannot
// replace this one behind the student's back.
bool OpenAddress(const QUrl& address) {
  emscripten::val::global("window").call<emscripten::val>("open", address.toString(QUrl::FullyEncoded).toStdString(),
                                                          std::string("_blank"), std::string("noopener"));
  return true;
}

namespace {
QPointer<QWidget> inputWindow;
std::function<void(const QString&)> pagePressed;

// The page calls in from its own events, between the program's turns: what
// it asks for is done in the program's next turn, as Qt's own input is.
void PageMenuAt(int x, int y) {
  QMetaObject::invokeMethod(
      qApp,
      [x, y] {
        if (!inputWindow || QApplication::activePopupWidget() || QApplication::activeModalWidget()) return;
        const QPoint global = inputWindow->mapToGlobal(QPoint(x, y));
        QWidget* target = inputWindow->childAt(QPoint(x, y));
        if (!target) return;
        QContextMenuEvent menu(QContextMenuEvent::Mouse, target->mapFromGlobal(global), global);
        QApplication::sendEvent(target, &menu);
      },
      Qt::QueuedConnection);
}

void PageButton(std::string action) {
  QMetaObject::invokeMethod(
      qApp,
      [action = QString::fromStdString(action)] {
        if (pagePressed && !QApplication::activeModalWidget()) pagePressed(action);
      },
      Qt::QueuedConnection);
}

EMSCRIPTEN_BINDINGS(buffon_page_input) {
  emscripten::function("buffonPageMenu", &PageMenuAt);
  emscripten::function("buffonPageButton", &PageButton);
}

// A wheel turned over the window reaches the window itself only when no
// control under the pointer took it (a spin edit, the table's rows): it
// then scrolls the page, as over any other element of a page. The browser
// would not: Qt's platform keeps every wheel over the canvas from it.
// Qt gives the wheel's move in the page's pixels, turned the other way.
class WheelToPage : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Wheel || watched != parent()) return QObject::eventFilter(watched, event);
    const auto* wheel = static_cast<QWheelEvent*>(event);
    const QPoint by = wheel->pixelDelta().isNull() ? wheel->angleDelta() : wheel->pixelDelta();
    emscripten::val::global("window").call<void>("scrollBy", -by.x(), -by.y());
    event->accept();
    return true;
  }
};

// A touch held 500 ms within 10 pixels of where it began is a long press,
// as a phone's own menus take it; the point is the window's, in the
// canvas's CSS pixels. A touch that moves further is a swipe, which
// scrolls the page with the finger, as a page's own touches do: Qt takes
// the canvas's touches from the browser, which then scrolls nothing.
// clang-format off
EM_JS(void, ListenToPageInput, (), {
  const canvas = document.getElementById("screen");
  const at = (x, y) => {
    const box = canvas.getBoundingClientRect();
    Module.buffonPageMenu(Math.round(x - box.left), Math.round(y - box.top));
  };
  canvas.addEventListener("contextmenu", (event) => {
    if (event.button === 2) at(event.clientX, event.clientY);
  });
  let held = null;
  const letGo = () => {
    if (held) clearTimeout(held.timer);
    held = null;
  };
  canvas.addEventListener("touchstart", (event) => {
    letGo();
    if (event.touches.length !== 1) return;
    const x = event.touches[0].clientX, y = event.touches[0].clientY;
    held = {x: x, y: y, timer: setTimeout(() => { held = null; at(x, y); }, 500)};
  }, {passive: true});
  let swiped = null;
  canvas.addEventListener("touchmove", (event) => {
    const touch = event.touches[0];
    if (!touch || event.touches.length !== 1) return;
    if (held && Math.hypot(touch.clientX - held.x, touch.clientY - held.y) > 10) {
      swiped = {x: held.x, y: held.y};
      letGo();
    }
    if (!swiped) return;
    window.scrollBy(swiped.x - touch.clientX, swiped.y - touch.clientY);
    swiped = {x: touch.clientX, y: touch.clientY};
  }, {passive: true});
  const end = () => { letGo(); swiped = null; };
  canvas.addEventListener("touchend", end, {passive: true});
  canvas.addEventListener("touchcancel", end, {passive: true});
  for (const button of document.querySelectorAll("button[data-action]")) {
    button.addEventListener("click", () => Module.buffonPageButton(button.dataset.action));
    button.disabled = false;
  }
});
// clang-format on
}  // namespace

void TakePageInput(QWidget* window, std::function<void(const QString& action)> pressed) {
  inputWindow = window;
  pagePressed = std::move(pressed);
  window->installEventFilter(new WheelToPage(window));
  ListenToPageInput();
}

// clang-format off
EM_JS(void, FocusBesideCanvas, (bool forward), {
  const canvas = document.getElementById("screen");
  const all = Array.from(document.querySelectorAll("button, a[href], input, select, textarea, [tabindex]"))
      .filter((e) => e === canvas || (!e.disabled && e.tabIndex >= 0 && e.offsetParent !== null));
  const next = all[all.indexOf(canvas) + (forward ? 1 : -1)];
  if (next) next.focus(); else canvas.blur();
});
// clang-format on

bool LeaveToPage(bool forward) {
  FocusBesideCanvas(forward);
  return true;
}

void OpenBox(QMessageBox* box) {
  box->setAttribute(Qt::WA_DeleteOnClose);
  // Qt 6.4 in a browser takes a window-modal box's parent for the box's
  // blocker, and raising the parent then raises the parent again without
  // end: the page dies the moment the window is activated or clicked. An
  // application-modal box blocks the same window without that loop.
  box->setWindowModality(Qt::ApplicationModal);
  box->show();
  // There the window behind still takes the keyboard when it is activated
  // or clicked, and the keys would go nowhere: the box takes it back.
  box->activateWindow();
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, box, [box](QWindow* focused) {
    if (box->isVisible() && focused != box->windowHandle()) box->activateWindow();
  });
}

void ShowBoxAndWait(QMessageBox* box) { OpenBox(box); }

}  // namespace buffon
