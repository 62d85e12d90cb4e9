// The program's command line: what it asks for, read before any window.
#pragma once

#include <QString>
#include <QStringList>

#include "app/start_settings.h"

namespace buffon {

struct CommandLine {
  enum class Action { Window, Print, Help, Version, Error };
  Action What = Action::Window;
  StartSettings Start;  // the first run's, in the window or printed
  QString Text;         // the help, the version, or the one line of the error
};

// args as main gets them, the program's name first. Qt's own options
// (-platform, -style and the others) are let through for Qt.
CommandLine ReadCommandLine(const QStringList& args);

}  // namespace buffon
