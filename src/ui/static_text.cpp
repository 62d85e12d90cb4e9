/*
 * A plain-text label that raises Clicked for a left click or its shortcut key, and takes no focus
 * by Tab or mouse.
 */
#include "ui/static_text.h"

#include <QMouseEvent>
#include <QShortcut>

namespace buffon {

TStaticText::TStaticText(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
}

void TStaticText::SetShortcut(const QKeySequence& key) {
  // Made and connected once; later calls only change the key, so one key press raises one click.
  if (!shortcut_) {
    shortcut_ = new QShortcut(this);
    shortcut_->setContext(Qt::WindowShortcut);
    connect(shortcut_, &QShortcut::activated, this, &TStaticText::Click);
  }
  shortcut_->setKey(key);
}

QKeySequence TStaticText::Shortcut() const { return shortcut_ ? shortcut_->key() : QKeySequence(); }

void TStaticText::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

// A click is a left press and release both on the text.
void TStaticText::mouseReleaseEvent(QMouseEvent* event) {
  // Read before pressed_ is cleared, which a release of any button does.
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (click) emit Clicked();
}

}  // namespace buffon
