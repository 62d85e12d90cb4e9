// Starts the program: the application object, the one window, the message loop.
#include <QApplication>
#include <cstdio>

#include "app/display.h"
#include "app/home_page.h"
#include "ui/application.h"
#include "ui/form1.h"

buffon::TForm1* Form1 = nullptr;

int main(int argc, char** argv) {
  if (buffon::MissingDisplay(argc, argv)) {
    std::fprintf(stderr, "%s\n", buffon::kNoDisplayText);
    return 1;
  }
  QApplication app(argc, argv);
  buffon::SetUpApplication();
  buffon::TForm1 window;
  Form1 = &window;
  window.SetHomePage(QUrl(QString::fromUtf8(buffon::kHomePage)));
  window.show();
  const int code = QApplication::exec();
  Form1 = nullptr;
  return code;
}
