// What a screen reader says when a drop ends: a notification that it
// presents as soon as it shows, drawn nowhere on the window.
#pragma once

#include <QTimer>
#include <QWidget>

namespace buffon {

class TAnnouncer : public QWidget {
  Q_OBJECT
 public:
  explicit TAnnouncer(QWidget* parent = nullptr);

  // Shows the notification anew with this text: a screen reader speaks it once.
  void Announce(const QString& text);
  // The last text announced.
  QString Text() const { return text_; }

 private:
  // How long a text stays shown before the notification hides itself.
  static constexpr int kShownMs = 100;
  QString text_;
  QTimer hideSoon_;
};

// Lines of a caption as spoken sentences: blanks run together, and a full
// stop after a line that ends in a letter or a digit.
QString Sentences(const QString& lines);

}  // namespace buffon
