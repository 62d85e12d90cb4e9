// Starts the program: the application object, the one window, the message loop.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/display.h"
#include "app/home_page.h"
#include "ui/application.h"
#include "ui/form1.h"

buffon::TForm1* Form1 = nullptr;

namespace {

// Qt's messages while the application object starts are held back: a
// display named but out of reach ends in Qt's abort, and the program says
// instead in its own one line what is wrong and exits with status 1.
struct HeldMessage {
  QtMsgType type;
  std::string category;
  QString text;
};
std::vector<HeldMessage> held;
bool displayUnreachable = false;

void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    displayUnreachable |= text.contains(QLatin1String("could not connect to display")) ||
                          text.contains(QLatin1String("Failed to create wl_display"));
    held.push_back({type, context.category ? context.category : "", text});
    return;
  }
  if (displayUnreachable) {
    std::fprintf(stderr, "%s\n", buffon::kNoDisplayText);
  } else {
    // Some other start that cannot go on: Qt's own words, without the abort.
    for (const HeldMessage& m : held) std::fprintf(stderr, "%s\n", qPrintable(m.text));
    std::fprintf(stderr, "%s\n", qPrintable(text));
  }
  std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (buffon::MissingDisplay(argc, argv)) {
    std::fprintf(stderr, "%s\n", buffon::kNoDisplayText);
    return 1;
  }
  buffon::KeepScaleFactorUsable();
  const QtMessageHandler qtHandler = qInstallMessageHandler(HoldStartMessage);
  QApplication app(argc, argv);
  qInstallMessageHandler(qtHandler);
  for (const HeldMessage& m : held) {
    const QMessageLogContext context(nullptr, 0, nullptr, m.category.empty() ? nullptr : m.category.c_str());
    qtHandler(m.type, context, m.text);
  }
  held.clear();
  buffon::SetUpApplication();
  buffon::TForm1 window;
  Form1 = &window;
  window.SetHomePage(QUrl(QString::fromUtf8(buffon::kHomePage)));
  window.show();
  const int code = QApplication::exec();
  Form1 = nullptr;
  return code;
}
