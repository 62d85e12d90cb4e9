// The browser's side of the page bridge: the program runs inside the page,
// returns to the browser for it to paint, and reaches the page's own
// elements where Qt for WebAssembly reaches no screen reader.
#include <emscripten.h>
#include <emscripten/val.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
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
