// A text painted on its parent: a caption in which a carriage return ends a
// line, sizing itself to its text when AutoSize is on.
#pragma once

#include <QLabel>
#include <QRect>
#include <string>
#include <vector>

namespace buffon {

class TLabel : public QLabel {
  Q_OBJECT
  Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
 public:
  explicit TLabel(QWidget* parent = nullptr);

  // The caption as set, carriage returns and all; the label shows each as a line break.
  QString Caption() const;
  void SetCaption(const QString& caption);
  void SetCaption(const std::string& caption);
  // With AutoSize on, takes the size its caption needs, as a new caption does.
  void FitToText();

  // Gives assistive technology the caption as it shows now, each carriage
  // return a line break, as the label's accessible name, which it is told of
  // when it changes. Once called, a new caption stays unannounced until the
  // next call: a result rewritten for every plotted needle is told once.
  void AnnounceCaption();

  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on) { autoSize_ = on; }

  // A last line that assistive technology reads after the caption's lines,
  // laid out below them but never painted; empty for none.
  void SetSpokenLine(const QString& line) { spokenLine_ = line; }

  // What assistive technology reads: the caption as it shows, a line break
  // for each carriage return, then the spoken line.
  QString AccessibleText() const;
  // Draws the text's runs of non-blanks centred at these x positions, one a
  // run, in the label's coordinates, in place of where its blanks put them:
  // headings stay over their columns whatever widths the font engine rounds
  // its letters and blanks to. Empty, or not one a run: the text flows as
  // laid out.
  void SetRunCentres(std::vector<double> centres);
  // Wide enough for the runs where they are drawn.
  QSize sizeHint() const override;

  // Where character offset of that text lies, in the label's coordinates, as
  // the label lays its text out; an empty rectangle outside the text.
  QRect CharacterRect(int offset) const;
  // The character at point, in the label's coordinates; -1 for none.
  int OffsetAt(QPoint point) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The left edge of each run of non-blanks when drawn at the run centres;
  // empty when the text flows.
  std::vector<double> RunLefts() const;

  bool autoSize_ = false;
  std::vector<double> runCentres_;
  QString spokenLine_;
};

}  // namespace buffon
