/*
 * Turns the program's arguments into one CommandLine: an action and, with it, either a text to
 * show or the settings to start with. ReadCommandLine has Qt split the arguments, deals with help,
 * version and misuse, and passes the raw texts of the remaining options to ReadSettings. That
 * function checks ranges and the rule that ties length to spacing, and takes its wording from the
 * caller's SettingWords. The first mistake found ends the reading and comes back as an Error line;
 * nothing is printed here and the process is not ended.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <algorithm>
#include <initializer_list>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

#include "sim/run_state.h"

namespace buffon {

namespace {
// The options QGuiApplication reads itself, each with a value or not.
const char* const kQtValueOptions[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry", "qwindowtitle", "qwindowicon",
    "style",    "stylesheet",         "session",       "display", "geometry",        "name",         "title"};
// These take no value. A name moved to the list above would swallow the argument that follows it.
const char* const kQtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

CommandLine Failure(const QString& text) {
  CommandLine line;
  line.What = CommandLine::Action::Error;
  line.Text = QStringLiteral("buffon: ") + text;
  return line;
}

// A whole decimal number from lowest to highest, or none.
std::optional<qint64> WholeNumber(const QString& text, qint64 lowest, qint64 highest) {
  // Twelve characters leave room for the ten digits of 4294967295 and cannot overflow 64 bits, so
  // the conversion below needs no check of its own. Leading zeros count towards the twelve: "0020"
  // reads as 20.
  if (text.isEmpty() || text.size() > 12) return std::nullopt;
  for (const QChar c : text)
    if (c < QChar('0') || c > QChar('9')) return std::nullopt;
  const qint64 value = text.toLongLong();
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

// A number written as plain decimal digits with at most one decimal point
// (no blank, sign or exponent, as the whole numbers are), from lowest to highest.
std::optional<double> DecimalNumber(const QString& text, double lowest, double highest) {
  // Counting is enough to judge the shape: ".5" has one digit and one point and passes, "." has no
  // digit, "1.2.3" has two points, and "1e3" stops at the letter.
  int digits = 0, points = 0;
  for (const QChar c : text) {
    if (c == QChar('.'))
      ++points;
    else if (c >= QChar('0') && c <= QChar('9'))
      ++digits;
    else
      return std::nullopt;
  }
  if (digits == 0 || points > 1) return std::nullopt;
  const double value = text.toDouble();
  if (!(value >= lowest && value <= highest)) return std::nullopt;
  return value;
}

// What is wrong when an option is given more than once, counting each
// option's names together (-h and --help are one option); empty when none is.
QString RepeatedOptionText(const QCommandLineParser& parser, std::initializer_list<const QCommandLineOption*> options) {
  // The parser lists a name once for each time it was met, under the spelling used, so "-h --help"
  // gives "h" and "help", which add up to 2 for the one option.
  const QStringList found = parser.optionNames();
  for (const QCommandLineOption* option : options) {
    qsizetype times = 0;
    for (const QString& name : option->names()) times += found.count(name);
    if (times < 2) continue;
    // The last name is the one shown, so an option with a short and a long name must declare the
    // long one last.
    const QString name = QStringLiteral("--") + option->names().back();
    return times == 2 ? name + QStringLiteral(" given twice.")
                      : QStringLiteral("%1 given %2 times.").arg(name).arg(times);
  }
  return QString();
}
#ifdef _WIN32
// "/?" is Windows' own way of asking a program for its help, wherever an
// option may stand; after an option that takes a value ("--seed /?") it is
// that value, and is judged as one.
QStringList WithWindowsHelp(const QStringList& args, const QStringList& valueOptions) {
  // The name is taken by value because its dashes are stripped here. "--seed" becomes "seed" and
  // is found, while "--seed=5" already carries its value, so a "/?" after it still asks for help.
  const auto takesValue = [&valueOptions](QString name) {
    if (!name.startsWith(QChar('-')) || name.contains(QChar('='))) return false;
    while (name.startsWith(QChar('-'))) name.remove(0, 1);
    return valueOptions.contains(name);
  };
  QStringList given = args;
  // Starts at 1, since the first entry is the program's own name and has nothing before it.
  for (qsizetype i = 1; i < given.size(); ++i)
    if (given[i] == QStringLiteral("/?") && !takesValue(given[i - 1])) given[i] = QStringLiteral("--help");
  return given;
}
#endif

}  // namespace

// Values that are absent leave the defaults of CommandLine in place. What is set only on failure,
// so a caller must test for Error before choosing an action of its own.
CommandLine ReadSettings(const SettingValues& values, const SettingWords& words) {
  const auto failure = [&words](const QString& text) {
    CommandLine line;
    line.What = CommandLine::Action::Error;
    line.Text = words.Prefix + text;
    return line;
  };
  CommandLine line;
  if (values.Seed) {
    const auto n = WholeNumber(*values.Seed, 0, std::numeric_limits<uint32_t>::max());
    if (!n)
      return failure(QStringLiteral("%1 is not a whole number from 0 to 4294967295.")
                         .arg(words.Given(QStringLiteral("seed"), *values.Seed)));
    line.Start.Run.Seed = static_cast<uint32_t>(*n);
    // Zero is a valid seed, so this flag, not the number, tells whether one was given.
    line.Start.SeedGiven = true;
  }
  if (values.Count) {
    const auto n = WholeNumber(*values.Count, 1000, 100000000);
    // The way there and back finds the counts in between: 5000 lies within the range, but no item
    // stands for 5000, so the count of the item it maps to differs and it is refused. Item 0 is
    // only a filler when there is no number; the test below then stops at !n.
    const int item = n ? ItemForNeedleCount(*n) : 0;
    if (!n || NeedleCountForItem(item) != *n)
      return failure(QStringLiteral("%1 is not one of 1000, 10000, 100000, 1000000, 10000000 and 100000000.")
                         .arg(words.Given(QStringLiteral("count"), *values.Count)));
    line.Start.Run.Count = NeedleCountForItem(item);
  }
  RunSettings& run = line.Start.Run;
  for (const auto& [value, name, target] :
       {std::tuple{&values.Spacing, "spacing", &run.Spacing}, std::tuple{&values.Length, "length", &run.Length}}) {
    // value points to an optional: *value asks whether a text was given, **value is that text.
    if (!*value) continue;
    const auto n = WholeNumber(**value, 5, 50);
    if (!n)
      return failure(
          QStringLiteral("%1 is not a whole number from 5 to 50.").arg(words.Given(QLatin1String(name), **value)));
    *target = static_cast<int32_t>(*n);
  }
  // Checked after both have been read, because either one alone can break the rule against the
  // other's default: a length of 50 with the spacing left at 20 fails as 50 > 40, and a spacing of
  // 5 with the length left at 20 fails as 20 > 10.
  if (run.Length > 2 * run.Spacing)
    return failure(QStringLiteral("a needle length of %1 is more than twice the spacing of %2: the length may be at "
                                  "most twice the spacing (both are 20 unless %3 say otherwise).")
                       .arg(run.Length)
                       .arg(run.Spacing)
                       .arg(words.SpacingAndLength));
  if (values.Scale) {
    const auto f = DecimalNumber(*values.Scale, 0.5, 4);
    if (!f)
      return failure(
          QStringLiteral("%1 is not a number from 0.5 to 4.").arg(words.Given(QStringLiteral("scale"), *values.Scale)));
    line.Start.Zoom = *f;
  }
  run.Fast = values.Fast;
  return line;
}

// The order of the checks decides which answer wins: bad syntax, then repeats, help, version,
// stray arguments, and the values last. So "--help --seed x" shows the help, but "--help --help"
// is an error.
CommandLine ReadCommandLine(const QStringList& args) {
  QCommandLineParser parser;
  // Makes "-seed 5" mean "--seed 5" instead of a cluster of one-letter options, and lets Qt's own
  // options be written with one dash, as in "-platform offscreen".
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(
      QStringLiteral("Buffon's needle: drops needles on a plane ruled with lines, counts the crossings and "
                     "estimates pi from them."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help and exit."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Show the program's version and exit."));
  const QCommandLineOption seed(QStringLiteral("seed"),
                                QStringLiteral("Seed the generator with N (0 to 4294967295) instead of the time of "
                                               "day: the first run and every run after it repeat."),
                                QStringLiteral("N"));
  const QCommandLineOption count(QStringLiteral("count"),
                                 QStringLiteral("Needles to drop: 1000, 10000, 100000, 1000000 (the default), "
                                                "10000000 or 100000000."),
                                 QStringLiteral("N"));
  const QCommandLineOption spacing(QStringLiteral("spacing"),
                                   QStringLiteral("Line spacing in pixels, 5 to 50 (20 by default)."),
                                   QStringLiteral("S"));
  const QCommandLineOption length(QStringLiteral("length"),
                                  QStringLiteral("Needle length in pixels, 5 to 50 and at most twice the spacing "
                                                 "(20 by default)."),
                                  QStringLiteral("L"));
  const QCommandLineOption fast(QStringLiteral("fast"), QStringLiteral("Make the first run the fast drop."));
  const QCommandLineOption print(QStringLiteral("print"),
                                 QStringLiteral("Run the first drop with no window and print its result, run time, "
                                                "95% interval, settings and table (tab-separated), then exit."));
  const QCommandLineOption scale(QStringLiteral("scale"),
                                 QStringLiteral("Start with the window scaled by F, 0.5 to 4 (Ctrl+plus, Ctrl+minus "
                                                "and Ctrl+0 zoom the running window)."),
                                 QStringLiteral("F"));
  parser.addOptions({help, version, seed, count, spacing, length, fast, print, scale});
  // Declared only so that the parser does not refuse them as unknown; their values are not read
  // here.
  for (const char* name : kQtValueOptions) {
    // The value name makes the option take the next argument. Without it the "fusion" of "-style
    // fusion" would be left over as a stray argument and refused below.
    QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* name : kQtFlagOptions) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }

#ifdef _WIN32
  // An option added with a value must join this list too, or a "/?" given as its value would be
  // turned into a request for help.
  QStringList valueOptions = seed.names() + count.names() + spacing.names() + length.names() + scale.names();
  for (const char* name : kQtValueOptions) valueOptions.append(QString::fromLatin1(name));
  const QStringList given = WithWindowsHelp(args, valueOptions);
#else
  const QStringList& given = args;
#endif
  // parse() only reports failure, where process() would print a message and end the program
  // itself, leaving the caller no answer to write.
  if (!parser.parse(given)) return Failure(parser.errorText() + QStringLiteral(" See buffon --help."));
  // A value given twice is a mistake in one of them: the program will not
  // guess which one was meant. Qt's own options are Qt's to judge.
  if (const QString repeated =
          RepeatedOptionText(parser, {&help, &version, &seed, &count, &spacing, &length, &fast, &print, &scale});
      !repeated.isEmpty())
    return Failure(repeated);
  CommandLine line;
  if (parser.isSet(help)) {
    line.What = CommandLine::Action::Help;
    // Without an application object Qt cannot name the program in the usage line.
    line.Text = parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("buffon"));
    return line;
  }
  if (parser.isSet(version)) {
    line.What = CommandLine::Action::Version;
    line.Text = QStringLiteral("buffon ") + QCoreApplication::applicationVersion();
    return line;
  }
  if (!parser.positionalArguments().isEmpty())
    return Failure(QStringLiteral("'%1' is not an option; buffon takes no file or other argument. See buffon --help.")
                       .arg(parser.positionalArguments().front()));

  // An option not given stays unset, which differs from an empty text: "--seed=" reaches
  // ReadSettings as an empty value and is refused there.
  SettingValues values;
  for (const auto& [option, value] :
       {std::pair{&seed, &values.Seed}, std::pair{&count, &values.Count}, std::pair{&spacing, &values.Spacing},
        std::pair{&length, &values.Length}, std::pair{&scale, &values.Scale}})
    if (parser.isSet(*option)) *value = parser.value(*option);
  values.Fast = parser.isSet(fast);
  // Both texts go into one arg() call, which fills the places in a single pass, so a "%1" typed by
  // the user is shown as it is. A seed of abc gives "buffon: --seed 'abc' is not a whole number
  // from 0 to 4294967295."
  static const SettingWords kCommandLineWords{
      [](const QString& name, const QString& value) { return QStringLiteral("--%1 '%2'").arg(name, value); },
      QStringLiteral("--spacing and --length"), QStringLiteral("buffon: ")};
  line = ReadSettings(values, kCommandLineWords);
  // Must come before the action is set, which would otherwise overwrite Error and start a run with
  // half-read settings.
  if (line.What == CommandLine::Action::Error) return line;
  line.What = parser.isSet(print) ? CommandLine::Action::Print : CommandLine::Action::Window;
  return line;
}

}  // namespace buffon
