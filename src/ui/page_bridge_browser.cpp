// The browser's side of the page bridge: the program runs inside the page,
// returns to the browser for it to paint, and reaches the page's own
// elements where Qt for WebAssembly reaches no screen reader.
#include <emscripten.h>
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QWindow>
#include <string>

#include "ui/page_bridge.h"
#include "ui/radio_group.h"
#include "ui/spin_edit.h"

namespace buffon {

namespace {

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

void BrowserTurns::Give() {
  if (sinceLast_.isValid() && sinceLast_.elapsed() < 16) return;
  emscripten_sleep(0);
  sinceLast_.start();
}

bool WindowIsThePage() { return true; }

void ShowInPage(const char* id, const QString& text) {
  emscripten::val element =
      emscripten::val::global("document").call<emscripten::val>("getElementById", std::string(id));
  if (!element.isNull() && !element.isUndefined()) element.set("textContent", text.toStdString());
}

bool DownloadInstead(const QByteArray& bytes, const QString& name) {
  QFileDialog::saveFileContent(bytes, name);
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
