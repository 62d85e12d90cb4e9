#include "ui/announcer.h"

#include <QStringList>

#include "ui/page_bridge.h"

namespace buffon {

TAnnouncer::TAnnouncer(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Announcer"));
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // No pixels: the notification is for the screen reader alone.
  setGeometry(0, 0, 0, 0);
  hide();
  hideSoon_.setSingleShot(true);
  hideSoon_.setInterval(kShownMs);
  connect(&hideSoon_, &QTimer::timeout, this, &QWidget::hide);
}

void TAnnouncer::Announce(const QString& text) {
  text_ = text;
  // A screen reader presents a notification when it is shown. It is hidden
  // again soon after, so that the next text needs only to show it: a
  // screen reader busy with other events drops a second event of the same
  // kind for the same object while the first waits, and a hiding queued
  // before the showing would swallow the text.
  hide();
  show();
  hideSoon_.start();
  // Qt for WebAssembly reaches no screen reader; the page's live region does.
  ShowInPage("result", text);
}

QString Sentences(const QString& lines) {
  QStringList sentences;
  for (const QString& line : QString(lines).replace(QChar('\r'), QChar('\n')).split(QChar('\n'))) {
    QString sentence = line.simplified();
    if (sentence.isEmpty()) continue;
    if (sentence.back().isLetterOrNumber()) sentence += QChar('.');
    sentences << sentence;
  }
  return sentences.join(QChar(' '));
}

}  // namespace buffon
