/*
 * Builds the texts of a run from a count of needles, without keeping any state: a delimited table,
 * and a report gathered as lines and joined at the end. Both carry the same progress line when it
 * is not empty, last in the table and first in the report.
 */
#include "ui/run_texts.h"

#include <QStringList>

#include "report/distribution.h"
#include "report/summary.h"
#include "report/uncertainty.h"

namespace buffon {

std::string TableOfRun(const RunState& counted, const RunSettings& run, ChartSize chart, const FormatSettings& settings,
                       char separator, const char* lineEnd) {
  const Distribution table = BuildDistribution(counted, ChartVariantFor(counted.NeedleCount), chart.Width, chart.Height,
                                               chart.PictureWidth, settings, true);
  std::string text = separator == ',' ? TableCsv(table) : TableTsv(table);
  const std::string progress = ProgressLine(run, counted.NeedleCount, settings);
  // lineEnd closes only this added line; the table's rows keep the ends that TableCsv or TableTsv
  // gave them.
  if (!progress.empty()) text += progress + lineEnd;
  return text;
}

// During a drop the first line says how far it has come, with the run time so far.
QString ResultReport(const RunState& counted, const RunSettings& run, const QString& runTime,
                     const FormatSettings& settings, const QString& repeatLink) {
  QStringList lines;
  if (const std::string progress = ProgressLine(run, counted.NeedleCount, settings); !progress.empty())
    lines << QString::fromUtf8(progress);
  if (counted.NeedleCount > 0) {
    const auto text = ResultText(counted, counted.NeedleCount, settings);
    // The result text parts its lines with '\r', so it is split here to be joined with '\n' like
    // the rest.
    lines << (text ? QString::fromUtf8(*text).split(QChar('\r'))
                   : QStringList{QString::fromUtf8(NoEstimateText(counted.NeedleCount, settings))});
  }
  lines << (run.InProgress ? QString::fromUtf8(RunTimeText(RunSeconds(counted), settings)) : runTime);
  if (const auto interval = EstimateUncertainty(counted))
    lines << QString::fromUtf8(UncertaintyText(*interval, settings));
  lines << QString::fromUtf8(SettingsLine(run, settings))
        << QString::fromUtf8(repeatLink.isEmpty() ? SeedLine(run) : SeedLine(run, repeatLink.toStdString()));
  // join puts '\n' only between lines, so the last one gets its own.
  return lines.join(QChar('\n')) + QChar('\n');
}

}  // namespace buffon
