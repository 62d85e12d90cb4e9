// What the end of a run tells assistive technology: the picture's and the
// result's descriptions, the result's tool tip, and one notification that a
// screen reader speaks once.
#pragma once

#include <QString>
#include <QWidget>

#include "report/format.h"
#include "report/run_report.h"
#include "sim/run_state.h"

namespace buffon {

class TAnnouncer;
class TImage;
class TLabel;

class TRunDescription {
 public:
  // The announcer is made as a child of window. A screen reader reads the
  // result labels' captions, told of them once a run has ended.
  TRunDescription(QWidget* window, TImage* picture, TLabel* result, TLabel* runTime);

  // The run as it ended, with the settings it started with (Stopped set).
  void Describe(const RunState& run, const RunSettings& started, bool plotted, const FormatSettings& settings);
  // The window's one notification, which the other pages speak through too.
  TAnnouncer* Announcer() const { return announcer_; }

 private:
  TImage* picture_;
  TLabel* result_;
  TLabel* runTime_;
  TAnnouncer* announcer_;
  QString resultDescription_;  // the result's accessible description before any uncertainty
};

}  // namespace buffon
