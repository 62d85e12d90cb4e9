// The program as it starts, ending as soon as its first drop has finished:
// what a user waits for before the window shows a finished run. With
// --no-activation the window is never activated, as on a desktop that does
// not activate new windows. It prints how long the first drop took from the
// window's show, and the screen's pixel ratio and the font's pixel size, so
// that runs at several pixel densities can be compared.
#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <cstdio>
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
  QElapsedTimer shown;
  QObject::connect(
      &window, &buffon::TForm1::FirstActivationDone, &app,
      [&] {
        std::printf("first drop: %.4f s after show; pixel ratio %.2f; font %d px\n", shown.nsecsElapsed() / 1e9,
                    window.devicePixelRatioF(), window.fontInfo().pixelSize());
        std::fflush(stdout);
        QApplication::quit();
      },
      Qt::QueuedConnection);
  shown.start();
  window.show();
  return QApplication::exec();
}
