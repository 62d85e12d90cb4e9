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
