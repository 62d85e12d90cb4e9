// A multi-line text field, editable as the window's memos are, whose paste
// takes the plain text that is offered and nothing else.
#pragma once

#include <QPlainTextEdit>

namespace buffon {

class TMemo : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit TMemo(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}

 protected:
  void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace buffon

namespace buffon {

// The memo of the distribution table: a screen reader is shown its rows as
// a table, each number a cell under its letter.
class TTableMemo : public TMemo {
  Q_OBJECT
 public:
  explicit TTableMemo(QWidget* parent = nullptr) : TMemo(parent) {}

 protected:
  // A word to the right or left is the next or previous number of the row,
  // a decimal point no end of one.
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace buffon
