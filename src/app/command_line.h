// The program's command line: what it asks for, read before any window.
#pragma once

#include <QString>
#include <QStringList>

#include "report/run_report.h"
#include "ui/form1.h"

namespace buffon {

struct CommandLine {
  enum class Action { Window, Print, Help, Version, Error };
  Action What = Action::Window;
  StartOptions Start;
  RunSettings Run;  // the first drop's settings, for --print
  QString Text;     // the help, the version, or the one line of the error
};

// args as main gets them, the program's name first. Qt's own options
// (-platform, -style and the others) are let through for Qt.
CommandLine ReadCommandLine(const QStringList& args);

}  // namespace buffon
