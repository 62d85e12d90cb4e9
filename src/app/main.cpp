// Starts the program: the application object, the one window, the message loop.
#include <QApplication>
#include <QLocale>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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
// A window program on Windows has no console: what it prints goes to where
// its output was sent, else to the console it was started from, if any.
void ReachConsole() {
#ifdef _WIN32
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if ((out == nullptr || out == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
  }
#endif
}

// Writes what the command line asked for to standard output, to the end, and
// returns the exit status: 0, or 1 when it could not all be written (a full
// disk, a closed standard output), which is said in one line. A reader that
// has gone (a pipe into head) is no error of the program's: it ends quietly.
int WriteAnswer(const std::string& text) {
  int error = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) error = errno;
  if (std::fflush(stdout) != 0 && error == 0) error = errno;
  // The stream keeps a failure of an earlier write of its buffer.
  if (error == 0 && !std::ferror(stdout)) return 0;
  if (error == 0) error = EIO;
  if (error != EPIPE) std::fprintf(stderr, "buffon: cannot write the output: %s\n", std::strerror(error));
  return 1;
}

// What the command line asks for that needs no window: help, the version, a
// bad option (status 2), or the first drop printed. -1 when the window is wanted.
int AnswerWithoutWindow(const buffon::CommandLine& line) {
  using Action = buffon::CommandLine::Action;
  if (line.What == Action::Window) return -1;
  ReachConsole();
  switch (line.What) {
    case Action::Help:
    case Action::Version:
      return WriteAnswer((line.Text.trimmed() + QLatin1Char('\n')).toLocal8Bit().toStdString());
    case Action::Error:
      std::fprintf(stderr, "%s\n", qPrintable(line.Text));
      return 2;
    default:
      break;
  }
  const QLocale locale;
  const buffon::FormatSettings settings =
      buffon::SeparatorsFrom(locale.decimalPoint().toStdU32String(), locale.groupSeparator().toStdU32String());
  return WriteAnswer(buffon::PrintedRun(buffon::SeededRun(line.Start), settings));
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
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  const buffon::CommandLine line = buffon::ReadCommandLine(args);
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
