// The program's command line: what it asks for, read before any window.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "app/start_settings.h"

namespace buffon {

struct CommandLine {
  enum class Action { Window, Print, Help, Version, Error };
  Action What = Action::Window;
  StartSettings Start;  // the first run's, in the window or printed
  QString Text;         // the help, the version, or the one line of the error
};

// The first run's settings as given, each as written, before they are checked.
struct SettingValues {
  std::optional<QString> Seed, Count, Spacing, Length, Scale;
  bool Fast = false;
};

// How a message names a setting where it was given: on the command line
// "--count '7'", in the page's address "count=7 in the address".
struct SettingWords {
  QString (*Given)(const QString& name, const QString& value);
  QString SpacingAndLength;  // the two settings that set those, together
  QString Prefix;            // before each message
};

// The settings checked, in these words: Action::Window with them, or
// Action::Error with the one line that says what is wrong.
CommandLine ReadSettings(const SettingValues& values, const SettingWords& words);

// args as main gets them, the program's name first. Qt's own options
// (-platform, -style and the others) are let through for Qt.
CommandLine ReadCommandLine(const QStringList& args);

}  // namespace buffon
