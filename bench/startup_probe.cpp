// The program as it starts, ending as soon as its first drop has finished:
// what a user waits for before the window shows a finished run. With
// --no-activation the window is never activated, as on a desktop that does
// not activate new windows.
#include <QApplication>
#include <QTimer>
#include <cstring>

#include "ui/application.h"
#include "ui/form1.h"

namespace {
class ActivationEater : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::WindowActivate; }
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  buffon::SetUpApplication();
  buffon::TForm1 window;
  ActivationEater eater;
  if (argc > 1 && std::strcmp(argv[1], "--no-activation") == 0) window.installEventFilter(&eater);
  QObject::connect(&window, &buffon::TForm1::FirstActivationDone, &app, &QApplication::quit, Qt::QueuedConnection);
  window.show();
  return QApplication::exec();
}
