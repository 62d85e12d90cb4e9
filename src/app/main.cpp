// Starts the program: the application object, the one window, the message loop.
#include <QApplication>
#include <QLocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/answer_output.h"
#include "app/command_line.h"
#include "app/display.h"
#include "app/home_page.h"
#include "app/scale_factors.h"
#include "report/format.h"
#include "report/run_report.h"
#include "ui/application.h"
#include "ui/form1.h"

#ifdef _WIN32
#include <windows.h>
// after windows.h, whose types it uses
#include <shellapi.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten/val.h>

#include <QMessageBox>

#include "app/page_address.h"
#include "ui/page_bridge.h"
#endif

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

#ifndef __EMSCRIPTEN__
// What the command line asks for that needs no window: help, the version, a
// bad option (status 2), or the first drop printed. -1 when the window is wanted.
int AnswerWithoutWindow(const buffon::CommandLine& line) {
  using Action = buffon::CommandLine::Action;
  using buffon::AnswerStream;
  switch (line.What) {
    case Action::Window:
      return -1;
    case Action::Help:
    case Action::Version:
      return buffon::WriteAnswer(line.Text.trimmed() + QLatin1Char('\n'), AnswerStream::Output, 0);
    case Action::Error:
      return buffon::WriteAnswer(line.Text + QLatin1Char('\n'), AnswerStream::Error, 2);
    default:
      break;
  }
  const QLocale locale;
  const buffon::FormatSettings settings =
      buffon::SeparatorsFrom(locale.decimalPoint().toStdU32String(), locale.groupSeparator().toStdU32String());
  return buffon::WriteAnswer(QString::fromStdString(buffon::PrintedRun(buffon::SeededRun(line.Start), settings)),
                             AnswerStream::Output, 0);
}

// The arguments as given. Windows hands main() its command line in the
// system's code page, which may lack a letter typed; its UTF-16 form has them all.
QStringList ProgramArguments(int argc, char** argv) {
  QStringList args;
#ifdef _WIN32
  (void)argc;
  (void)argv;
  int count = 0;
  if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 0; i < count; ++i) args << QString::fromWCharArray(wide[i]);
    LocalFree(wide);
  }
#else
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
#endif
  return args;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setApplicationName(QStringLiteral("buffon"));
  QCoreApplication::setApplicationVersion(QStringLiteral(BUFFON_VERSION));
#ifdef __EMSCRIPTEN__
  // In a browser the settings come from the page address's query
  // (index.html?seed=1&count=1000). A bad one is said in a box, and the
  // page starts with its own settings, the address cleared of what it
  // refused: the run's own settings are written into it once it starts.
  emscripten::val location = emscripten::val::global("location");
  buffon::CommandLine line = buffon::ReadPageAddress(QString::fromStdString(location["search"].as<std::string>()));
  const QString pageError = line.What == buffon::CommandLine::Action::Error ? line.Text : QString();
  if (!pageError.isEmpty()) {
    line = buffon::ReadPageAddress(QString());
    emscripten::val::global("history").call<void>("replaceState", emscripten::val::null(), std::string(),
                                                  location["pathname"].as<std::string>());
  }
#else
  const buffon::CommandLine line = buffon::ReadCommandLine(ProgramArguments(argc, argv));
  if (const int code = AnswerWithoutWindow(line); code >= 0) return code;
#endif
  if (buffon::MissingDisplay(argc, argv)) {
    std::fprintf(stderr, "%s\n", buffon::kNoDisplayText);
    return 1;
  }
  buffon::KeepScaleFactorsUsable();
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
  window.SetFirstRun(line.Start.Run, line.Start.SeedGiven);
  window.SetZoom(line.Start.Zoom);
#ifdef __EMSCRIPTEN__
  // The page is the window's frame. Qt's browser platform shows a window
  // full screen, the canvas's size; here the canvas takes the window's
  // size instead, at its zoom, and the page scrolls to it.
  // Frameless alone keeps the title hint a window is given, and a title bar.
  window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  window.showNormal();
#else
  window.show();
#endif
#ifdef __EMSCRIPTEN__
  if (!pageError.isEmpty()) {
    QMessageBox* box =
        buffon::PlainTextBox(QMessageBox::Warning, QStringLiteral("Buffon's needle"), pageError, &window);
    // The box is drawn on the canvas, which no screen reader reaches: the
    // page's alert region says it too, for as long as the box is open.
    QObject::connect(box, &QDialog::finished, [] { buffon::ShowInPage("alert", QString()); });
    buffon::OpenBox(box);
    buffon::ShowInPage("alert", pageError);
  }
#endif
  const int code = QApplication::exec();
  Form1 = nullptr;
  return code;
}
