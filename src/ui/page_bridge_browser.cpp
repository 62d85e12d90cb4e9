// The browser's side of the page bridge: the program runs inside the page,
// returns to the browser for it to paint, and reaches the page's own
// elements where Qt for WebAssembly reaches no screen reader.
#include <emscripten.h>
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QWidget>
#include <QWindow>
#include <string>

#include "ui/page_bridge.h"

namespace buffon {

void BrowserTurns::Give() {
  if (sinceLast_.isValid() && sinceLast_.elapsed() < 16) return;
  emscripten_sleep(0);
  sinceLast_.start();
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

EMSCRIPTEN_BINDINGS(buffon_page) { emscripten::function("buffonPixelRatioChanged", &RepaintAllWindows); }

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
