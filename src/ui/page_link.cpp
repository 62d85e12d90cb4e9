#include "ui/page_link.h"

#include <QStringList>
#include <QUrl>
#include <utility>
#include <vector>

namespace buffon {

QString RepeatQuery(const QString& query, const RunSettings& run) {
  std::vector<std::pair<QString, QString>> wanted = {{QStringLiteral("seed"), QString::number(run.Seed)}};
  if (run.Count != kStartSettings.Count) wanted.emplace_back(QStringLiteral("count"), QString::number(run.Count));
  // The fast drop does not read the spacing and length.
  if (run.Fast) {
    wanted.emplace_back(QStringLiteral("fast"), QStringLiteral("1"));
  } else {
    if (run.Spacing != kStartSettings.Spacing)
      wanted.emplace_back(QStringLiteral("spacing"), QString::number(run.Spacing));
    if (run.Length != kStartSettings.Length) wanted.emplace_back(QStringLiteral("length"), QString::number(run.Length));
  }
  // The run's own settings replace the address's, in the address's place;
  // the scale stays as it was written, and nothing else does: the page
  // refused anything else at its start.
  static const QStringList kRunNames = {QStringLiteral("seed"), QStringLiteral("count"), QStringLiteral("spacing"),
                                        QStringLiteral("length"), QStringLiteral("fast")};
  QStringList pieces;
  const QString rest = query.startsWith(QLatin1Char('?')) ? query.mid(1) : query;
  for (const QString& piece : rest.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
    const QString name = QUrl::fromPercentEncoding(piece.section(QLatin1Char('='), 0, 0).toUtf8());
    if (name == QLatin1String("scale") && !pieces.contains(piece)) pieces << piece;
    if (!kRunNames.contains(name)) continue;
    for (auto it = wanted.begin(); it != wanted.end(); ++it) {
      if (it->first != name) continue;
      pieces << it->first + QLatin1Char('=') + it->second;
      wanted.erase(it);
      break;
    }
  }
  for (const auto& [name, value] : wanted) pieces << name + QLatin1Char('=') + value;
  return pieces.join(QLatin1Char('&'));
}

}  // namespace buffon
