#include "app/scale_factors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace buffon {

namespace {
constexpr char kScaleFactor[] = "QT_SCALE_FACTOR";
constexpr char kScreenScaleFactors[] = "QT_SCREEN_SCALE_FACTORS";
constexpr char kFontDpi[] = "QT_FONT_DPI";
// The pixels per inch at which a screen's factor from QT_FONT_DPI is 1.
constexpr double kBaseDpi = 96;

// One line on standard error for a variable whose value was changed.
void TellChanged(const char* name, const QString& was, double global, const QString& now) {
  const QString with = global == 1 ? QString() : QStringLiteral(" with QT_SCALE_FACTOR %1").arg(global);
  std::fprintf(stderr, "buffon: %s '%s'%s puts the scale outside %g to %g; using '%s' instead.\n", name,
               qPrintable(was), qPrintable(with), kLeastScaleFactor, kGreatestScaleFactor, qPrintable(now));
}

// QT_SCALE_FACTOR as Qt reads it, bounded; the global factor that then holds.
double KeepGlobalFactorUsable() {
  if (!qEnvironmentVariableIsSet(kScaleFactor)) return 1;
  const QString text = qEnvironmentVariable(kScaleFactor);
  bool ok = false;
  const double factor = text.toDouble(&ok);
  if (!ok) return 1;  // Qt ignores it
  if (!std::isfinite(factor) || factor <= 0) {
    qunsetenv(kScaleFactor);
    std::fprintf(stderr, "buffon: %s '%s' is not a positive finite number; left out, so Qt's own 1 holds.\n",
                 kScaleFactor, qPrintable(text));
    return 1;
  }
  const double usable = std::clamp(factor, kLeastScaleFactor, kGreatestScaleFactor);
  if (usable != factor) {
    qputenv(kScaleFactor, QByteArray::number(usable));
    TellChanged(kScaleFactor, text, 1, QString::number(usable));
  }
  return usable;
}

// A screen's factor brought within the range at the global factor, to four
// decimals toward the inside, so that the product never passes the range's end.
double UsableScreenFactor(double factor, double global) {
  const double least = std::ceil(kLeastScaleFactor / global * 1e4) / 1e4;
  const double greatest = std::floor(kGreatestScaleFactor / global * 1e4) / 1e4;
  return std::clamp(factor, least, greatest);
}

// QT_SCREEN_SCALE_FACTORS as Qt reads it: entries split at ';', each a
// factor (for the screens in turn) or name=factor (the name ends at the last
// '='); Qt skips an entry that is no number above 0, and an infinite one it
// would use. Only the entries changed are written anew, names kept.
void KeepScreenFactorsUsable(double global) {
  if (!qEnvironmentVariableIsSet(kScreenScaleFactors)) return;
  const QString text = qEnvironmentVariable(kScreenScaleFactors);
  QStringList entries = text.split(u';');
  bool changed = false;
  for (QString& entry : entries) {
    const qsizetype equals = entry.lastIndexOf(u'=');
    bool ok = false;
    const double factor = entry.mid(equals + 1).toDouble(&ok);
    if (!ok || !(factor > 0)) continue;
    const double usable = UsableScreenFactor(factor, global);
    if (usable == factor) continue;
    entry = entry.left(equals + 1) + QString::number(usable);
    changed = true;
  }
  if (!changed) return;
  const QString now = entries.join(u';');
  qputenv(kScreenScaleFactors, now.toLocal8Bit());
  TellChanged(kScreenScaleFactors, text, global, now);
}

// QT_FONT_DPI as Qt reads it (a whole number, in C's notation, used when
// above 0). Only its top is bounded: Qt never draws a screen smaller for a
// low one, only Qt's own text, and its dialogs still show at one pixel per inch.
void KeepFontDpiUsable(double global) {
  bool ok = false;
  const int dpi = qEnvironmentVariableIntValue(kFontDpi, &ok);
  if (!ok || dpi <= 0) return;
  const int greatest = static_cast<int>(std::floor(kBaseDpi * kGreatestScaleFactor / global));
  if (dpi <= greatest) return;
  const QString text = qEnvironmentVariable(kFontDpi);
  qputenv(kFontDpi, QByteArray::number(greatest));
  TellChanged(kFontDpi, text, global, QString::number(greatest));
}
}  // namespace

void KeepScaleFactorsUsable() {
  const double global = KeepGlobalFactorUsable();
  KeepScreenFactorsUsable(global);
  KeepFontDpiUsable(global);
}

}  // namespace buffon
