// A text painted on its parent: a caption in which a carriage return ends a
// line, sizing itself to its text when AutoSize is on.
#pragma once

#include <QLabel>
#include <string>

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

  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on) { autoSize_ = on; }

 private:
  bool autoSize_ = false;
};

}  // namespace buffon
