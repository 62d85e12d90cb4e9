// The program as it starts, ending as soon as its first drop has finished:
// what a user waits for before the window shows a finished run.
#include <QApplication>
#include <QTimer>

#include "ui/application.h"
#include "ui/form1.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  buffon::SetUpApplication();
  buffon::TForm1 window;
  QObject::connect(&window, &buffon::TForm1::FirstActivationDone, &app, &QApplication::quit, Qt::QueuedConnection);
  window.show();
  return QApplication::exec();
}
