#include "ui/memo.h"

#include <QKeyEvent>
#include <QMimeData>

#include "ui/table_accessible.h"

namespace buffon {

// Qt 6.4 reads the first of the offered formats without looking whether there
// is one, and a clipboard that nobody owns (nothing copied since the desktop
// started, or the program that copied has exited) offers none. Only text is
// pasted, so the paste hands Qt the offered text alone, and nothing when
// there is none.
void TMemo::insertFromMimeData(const QMimeData* source) {
  if (!source || !source->hasText()) return;
  QMimeData text;
  text.setText(source->text());
  QPlainTextEdit::insertFromMimeData(&text);
}

void TTableMemo::keyPressEvent(QKeyEvent* event) {
  const bool next = event->matches(QKeySequence::MoveToNextWord),
             previous = event->matches(QKeySequence::MoveToPreviousWord);
  if (next || previous) {
    if (const auto start = CellStartBeside(toPlainText(), textCursor().position(), next)) {
      QTextCursor cursor = textCursor();
      cursor.setPosition(*start);
      setTextCursor(cursor);
      return;
    }
  }
  TMemo::keyPressEvent(event);
}

}  // namespace buffon
