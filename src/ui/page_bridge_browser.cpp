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
#include "ui/page_link.h"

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
