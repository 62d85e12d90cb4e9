/*
 * Turns the query of a page's address into the same CommandLine that the desktop options give. The
 * query is cut into decoded name and value parts, which are taken in order, and the first bad one
 * ends the reading with an Error result. Values other than fast's are only collected here as text;
 * ReadSettings checks them at the end, with wording that suits an address.
 */
#include "app/page_address.h"

#include <QCoreApplication>
#include <QStringList>
#include <QUrlQuery>
#include <utility>
#include <vector>

namespace buffon {

namespace {
// Used in the refusals. It is spelled out apart from the table and the fast branch in
// ReadPageAddress, so a new setting has to be added here too.
const QString kTaken = QStringLiteral("seed, count, spacing, length, fast and scale");

// A part of the address as it was written: "count=7", or "fast" with no value.
QString Written(const QString& name, const QString& value, bool hasValue) {
  // Both texts are already decoded, so count=%37 is shown as count=7.
  return hasValue ? name + QLatin1Char('=') + value : name;
}

CommandLine Refused(const QString& text) {
  CommandLine line;
  line.What = CommandLine::Action::Error;
  line.Text = text;
  return line;
}

// Why a name the desktop program takes means nothing in a page, else empty.
QString DesktopOnly(const QString& name) {
  // An empty result lets the reading go on, so each name handled here must return some text.
  if (name == QLatin1String("print"))
    return QStringLiteral(
               "print in the address is for the program on a computer, which prints a run without a "
               "window; the page shows each run in its window. The address takes ") +
           kTaken + QLatin1Char('.');
  if (name == QLatin1String("help") || name == QLatin1String("h"))
    return name + QStringLiteral(" in the address is not a setting: the address takes ") + kTaken +
           QStringLiteral(", as in index.html?seed=1&count=1000.");
  if (name == QLatin1String("version") || name == QLatin1String("v"))
    return name + QStringLiteral(" in the address is not a setting: this page is buffon ") +
           QCoreApplication::applicationVersion() + QStringLiteral(", and the address takes ") + kTaken +
           QLatin1Char('.');
  return {};
}

struct Part {
  QString Name, Value;
  bool HasValue;
};

// The address's parts in order; a part with no '=' has no value ("fast").
std::vector<Part> Parts(QString query) {
  // Only one leading mark is dropped; a second would become part of the first name.
  if (query.startsWith(QLatin1Char('?'))) query.remove(0, 1);
  std::vector<Part> parts;
  // Splitting comes before decoding, so an encoded %26 stays inside its value. Empty pieces, as in
  // seed=1&&count=2, are skipped.
  for (const QString& piece : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
    const qsizetype equals = piece.indexOf(QLatin1Char('='));
    const auto decoded = [](const QString& text) {
      // The plus signs must become spaces first: afterwards a %2B, decoded to a real plus, would
      // be lost as well.
      return QUrl::fromPercentEncoding(QString(text).replace(QLatin1Char('+'), QLatin1Char(' ')).toUtf8());
    };
    // The first '=' divides the piece, so a=b=c has the name a and the value b=c.
    parts.push_back(equals < 0 ? Part{decoded(piece), QString(), false}
                               : Part{decoded(piece.left(equals)), decoded(piece.mid(equals + 1)), true});
  }
  return parts;
}
}  // namespace

CommandLine ReadPageAddress(const QString& query) {
  SettingValues values;
  const std::vector<std::pair<QString, std::optional<QString>*>> named = {{QStringLiteral("seed"), &values.Seed},
                                                                          {QStringLiteral("count"), &values.Count},
                                                                          {QStringLiteral("spacing"), &values.Spacing},
                                                                          {QStringLiteral("length"), &values.Length},
                                                                          {QStringLiteral("scale"), &values.Scale}};
  QStringList seen;
  for (const Part& part : Parts(query)) {
    // Compared after decoding and before any other check, so fast&fast=0 is refused as well.
    if (seen.contains(part.Name))
      return Refused(part.Name + QStringLiteral(" is given twice in the address: the page will not guess which "
                                                "one is meant."));
    seen << part.Name;
    if (const QString why = DesktopOnly(part.Name); !why.isEmpty()) return Refused(why);
    if (part.Name == QLatin1String("fast")) {
      // A link may say fast, fast=1 or fast=true, and fast=0 or fast=false.
      static const QStringList kYes = {QString(), QStringLiteral("1"), QStringLiteral("true")};
      // The empty string in kYes matches fast= as well as fast alone.
      static const QStringList kNo = {QStringLiteral("0"), QStringLiteral("false")};
      if (!kYes.contains(part.Value) && !kNo.contains(part.Value))
        return Refused(Written(part.Name, part.Value, part.HasValue) +
                       QStringLiteral(" in the address is not one of fast=1, fast=true, fast=0 and fast=false."));
      values.Fast = kYes.contains(part.Value);
      continue;
    }
    bool known = false;
    for (const auto& [name, value] : named) {
      // The match is exact in case, so Seed is refused as unknown. A bare count stores an empty
      // text, which still counts as given.
      if (name != part.Name) continue;
      *value = part.Value;
      known = true;
    }
    if (!known)
      return Refused(Written(part.Name, part.Value, part.HasValue) +
                     QStringLiteral(" in the address is not a setting of the page: the address takes ") + kTaken +
                     QLatin1Char('.'));
  }
  static const SettingWords kAddressWords{
      [](const QString& name, const QString& value) { return name + QLatin1Char('=') + value + " in the address"; },
      QStringLiteral("spacing and length in the address"), QString()};
  return ReadSettings(values, kAddressWords);
}

}  // namespace buffon
