#include "ui/run_description.h"

#include <QStringList>

#include "report/summary.h"
#include "report/uncertainty.h"
#include "ui/announcer.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/page_bridge.h"

namespace buffon {

TRunDescription::TRunDescription(QWidget* window, TImage* picture, TLabel* result, TLabel* runTime)
    : picture_(picture), result_(result), runTime_(runTime), announcer_(new TAnnouncer(window)) {
  for (TLabel* label : {result_, runTime_}) label->AnnounceCaption();
  resultDescription_ = result_->accessibleDescription();
}

// The picture, the result with the uncertainty of its estimate, and the run
// time, announced once now.
void TRunDescription::Describe(const RunState& run, const RunSettings& started, bool plotted,
                               const FormatSettings& settings) {
  picture_->setAccessibleDescription(QString::fromUtf8(RunDescription(run, plotted, settings)));
  const auto interval = EstimateUncertainty(run);
  const QString uncertainty = interval ? QString::fromUtf8(UncertaintyText(*interval, settings)) : QString();
  const QString link = RepeatLink(started);
  const QString seed = QString::fromUtf8(link.isEmpty() ? SeedLine(started) : SeedLine(started, link.toStdString()));
  result_->setToolTip(uncertainty.isEmpty() ? seed : uncertainty + QChar('\n') + seed);
  result_->setAccessibleDescription(interval ? resultDescription_ + QStringLiteral("; ") + uncertainty
                                             : resultDescription_);
  result_->SetSpokenLine(uncertainty);
  for (TLabel* label : {result_, runTime_}) label->AnnounceCaption();

  // Spoken once: how the drop ended, its result, its run time, its interval.
  QStringList spoken;
  if (started.Stopped) spoken << QString::fromUtf8(ProgressLine(started, run.NeedleCount, settings));
  if (ResultText(run, run.NeedleCount, settings)) {
    spoken << Sentences(result_->text());
  } else {
    // The result text still shows the run before: say what this one found.
    spoken << QString::fromUtf8(NoEstimateText(run.NeedleCount, settings));
  }
  spoken << Sentences(runTime_->text());
  if (interval) spoken << uncertainty + QChar('.');
  announcer_->Announce(spoken.join(QChar(' ')));
}

}  // namespace buffon
