// A one-line text in a window of its own that can be clicked, and pressed
// with a key of the window without being a tab stop.
#pragma once

#include <QKeySequence>
#include <QLabel>

class QShortcut;

namespace buffon {

class TStaticText : public QLabel {
  Q_OBJECT
 public:
  explicit TStaticText(QWidget* parent = nullptr);

  // Does what a click does: assistive technology's press and the key call it.
  void Click() { emit Clicked(); }

  // A key that clicks the text wherever the focus is in its window.
  void SetShortcut(const QKeySequence& key);
  QKeySequence Shortcut() const;

 signals:
  void Clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;
  QShortcut* shortcut_ = nullptr;
};

}  // namespace buffon
