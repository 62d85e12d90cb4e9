#include "ui/table_accessible.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <vector>

#include "ui/memo.h"

namespace buffon {

namespace {

constexpr int kColumns = 7;
const std::array<QString, kColumns> kLetters = {"A", "B", "C", "D", "E", "F", "G"};

// Where one number of a row stands in the memo's text.
struct Field {
  int Start = 0, End = 0;
};

// The memo's text taken as the table it shows: the leading lines of seven
// numbers are its rows, the lines after them (the sums, the probability and
// the estimate) its caption. It is read from the text itself, so that what
// a screen reader is told is what the memo shows.
struct ParsedTable {
  QString Text;
  std::vector<std::array<Field, kColumns>> Rows;
  QString Caption;
};

bool StartsAsNumber(QChar c) { return c.isDigit() || c == QLatin1Char('-'); }

// The fields of one line, or nothing when it is not a row of seven numbers.
std::optional<std::array<Field, kColumns>> RowFields(const QString& text, int start, int end) {
  std::array<Field, kColumns> fields{};
  int count = 0;
  for (int i = start; i < end;) {
    if (text[i].isSpace()) {
      ++i;
      continue;
    }
    if (count == kColumns || !StartsAsNumber(text[i])) return std::nullopt;
    int j = i;
    while (j < end && !text[j].isSpace()) ++j;
    fields[static_cast<size_t>(count++)] = {i, j};
    i = j;
  }
  if (count != kColumns) return std::nullopt;
  return fields;
}

ParsedTable ParseTable(const QString& text) {
  ParsedTable table{text, {}, {}};
  QStringList closing;
  bool inRows = true;
  for (int start = 0; start <= text.size();) {
    int end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0) end = static_cast<int>(text.size());
    const auto fields = inRows ? RowFields(text, start, end) : std::nullopt;
    if (fields) {
      table.Rows.push_back(*fields);
    } else {
      inRows = false;
      const QString line = text.mid(start, end - start).simplified();
      if (!line.isEmpty()) closing.push_back(line);
    }
    start = end + 1;
  }
  table.Caption = closing.join(QLatin1Char('\n'));
  return table;
}

class TableAccessible;

// A part of the table that is no widget of its own: a cell, a column's
// letter or the caption. Its table outlives it (the table deletes its parts).
class TablePart : public QAccessibleInterface {
 public:
  explicit TablePart(TableAccessible* table) : table_(table) {}

  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  void setText(QAccessible::Text, const QString&) override {}

 protected:
  TableAccessible* table_;
};

class CellAccessible;
class HeaderAccessible;

class CaptionAccessible : public TablePart {
 public:
  using TablePart::TablePart;
  bool isValid() const override;
  QString text(QAccessible::Text t) const override;
  QRect rect() const override;
  QAccessible::Role role() const override { return QAccessible::StaticText; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.readOnly = true;
    return s;
  }
};

// The memo: a table over its text, its text still there to be read line by
// line and word by word.
class TableAccessible : public QAccessibleWidget, public QAccessibleTableInterface, public QAccessibleTextInterface {
 public:
  explicit TableAccessible(TTableMemo* memo);
  ~TableAccessible() override;

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // While the caret is in a row, the focus is the cell it is in, as in any
  // table: the memo itself is focused only on the closing lines, so that a
  // screen reader reads a cell as the caret comes to it, with its letter.
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (CurrentCell() >= 0) s.focused = false;
    s.multiLine = true;
    s.readOnly = Memo()->isReadOnly();
    s.editable = !s.readOnly;
    return s;
  }

  // The cells are the table's children, row by row, so that a cell's index
  // is its row times seven plus its column, as AT-SPI reckons it.
  int childCount() const override { return RowCount() * kColumns; }
  QAccessibleInterface* child(int index) const override {
    return index >= 0 && index < childCount() ? cellAt(index / kColumns, index % kColumns) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override {
    const int current = CurrentCell();
    return current >= 0 ? child(current) : nullptr;
  }
  // The index of the cell the caret is in while the memo has the focus, or
  // -1: a caret in a row is in the last cell that starts at or before it.
  int CurrentCell() const {
    if (!Memo()->hasFocus()) return -1;
    const QTextCursor cursor = Memo()->textCursor();
    const int row = cursor.blockNumber();
    const ParsedTable& table = Parsed();
    if (row < 0 || row >= static_cast<int>(table.Rows.size())) return -1;
    const auto& fields = table.Rows[static_cast<size_t>(row)];
    int column = 0;
    while (column + 1 < kColumns && fields[static_cast<size_t>(column + 1)].Start <= cursor.position()) ++column;
    return row * kColumns + column;
  }

  // The table.
  QAccessibleInterface* caption() const override;
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override;
  int selectedCellCount() const override { return 0; }
  QList<QAccessibleInterface*> selectedCells() const override { return {}; }
  QString columnDescription(int column) const override {
    return column >= 0 && column < kColumns ? kLetters[static_cast<size_t>(column)] : QString();
  }
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  int columnCount() const override { return kColumns; }
  int rowCount() const override { return RowCount(); }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

  // The text, as the memo holds it, with the memo's caret and selection.
  void selection(int index, int* startOffset, int* endOffset) const override {
    const QTextCursor cursor = Memo()->textCursor();
    *startOffset = *endOffset = 0;
    if (index != 0 || !cursor.hasSelection()) return;
    *startOffset = cursor.selectionStart();
    *endOffset = cursor.selectionEnd();
  }
  int selectionCount() const override { return Memo()->textCursor().hasSelection() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int) override {
    QTextCursor cursor = Memo()->textCursor();
    cursor.clearSelection();
    Memo()->setTextCursor(cursor);
  }
  void setSelection(int, int startOffset, int endOffset) override {
    QTextCursor cursor = CursorAt(startOffset);
    cursor.setPosition(Clamped(endOffset), QTextCursor::KeepAnchor);
    Memo()->setTextCursor(cursor);
  }
  int cursorPosition() const override { return Memo()->textCursor().position(); }
  void setCursorPosition(int position) override { Memo()->setTextCursor(CursorAt(position)); }
  QString text(int startOffset, int endOffset) const override {
    const QString all = Memo()->toPlainText();
    startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
    endOffset = std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(Memo()->toPlainText().size()); }
  QRect characterRect(int offset) const override {
    return offset >= 0 && offset < characterCount() ? TextRect(offset, offset + 1) : QRect();
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = Memo()->viewport()->mapFromGlobal(point);
    if (!Memo()->viewport()->rect().contains(local)) return -1;
    return Memo()->cursorForPosition(local).position();
  }
  void scrollToSubstring(int startIndex, int) override {
    setCursorPosition(startIndex);
    Memo()->ensureCursorVisible();
  }
  QString attributes(int, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
  }
  using QAccessibleWidget::text;

  // What the parts ask of their table.
  const ParsedTable& Parsed() const {
    const QString text = Memo()->toPlainText();
    if (text != parsed_.Text) {
      // New rows: the cells of the old ones are gone with them, though
      // deleted only at the table's next call, as one of them may be asking.
      for (const auto& [index, id] : cells_) retired_.push_back(id);
      cells_.clear();
      ++generation_;
      parsed_ = ParseTable(text);
    }
    return parsed_;
  }
  int RowCount() const { return static_cast<int>(Parsed().Rows.size()); }
  int Generation() const { return generation_; }
  QAccessibleInterface* Header(int column) const;
  // The global rectangle of the text from start up to end, on one line.
  QRect TextRect(int start, int end) const {
    const QRect first = Memo()->cursorRect(CursorAt(start)), last = Memo()->cursorRect(CursorAt(end));
    const QRect local(first.topLeft(), QPoint(std::max(last.left(), first.left() + 1) - 1, first.bottom()));
    return local.translated(Memo()->viewport()->mapToGlobal(QPoint(0, 0)));
  }
  QRect ViewRect() const {
    return Memo()->viewport()->rect().translated(Memo()->viewport()->mapToGlobal(QPoint(0, 0)));
  }
  TTableMemo* Memo() const { return static_cast<TTableMemo*>(widget()); }
  // The parts are made on a const call and keep a table they may ask.
  TableAccessible* Self() const { return const_cast<TableAccessible*>(this); }

 private:
  int Clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
  QTextCursor CursorAt(int offset) const {
    QTextCursor cursor(Memo()->document());
    cursor.setPosition(Clamped(offset));
    return cursor;
  }
  void DeleteRetired() const {
    for (QAccessible::Id id : retired_) QAccessible::deleteAccessibleInterface(id);
    retired_.clear();
  }

  mutable ParsedTable parsed_;
  mutable int generation_ = 0;
  mutable std::map<int, QAccessible::Id> cells_;
  mutable std::vector<QAccessible::Id> retired_;
  mutable std::array<QAccessible::Id, kColumns> headers_{};
  mutable QAccessible::Id caption_ = 0;
};

// A column's letter, the header of its cells.
class HeaderAccessible : public TablePart {
 public:
  HeaderAccessible(TableAccessible* table, int column) : TablePart(table), column_(column) {}
  bool isValid() const override { return table_->isValid(); }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? kLetters[static_cast<size_t>(column_)] : QString();
  }
  QRect rect() const override { return {}; }
  QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.readOnly = true;
    return s;
  }

 private:
  int column_;
};

// One number of the table, under its letter.
class CellAccessible : public TablePart, public QAccessibleTableCellInterface {
 public:
  CellAccessible(TableAccessible* table, int row, int column)
      : TablePart(table), row_(row), column_(column), generation_(table->Generation()) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
  }
  bool isValid() const override {
    if (!table_->isValid()) return false;
    table_->Parsed();
    return generation_ == table_->Generation() && row_ < table_->RowCount();
  }
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !isValid()) return {};
    const Field f = Place();
    return table_->Parsed().Text.mid(f.Start, f.End - f.Start);
  }
  QRect rect() const override {
    if (!isValid()) return {};
    const Field f = Place();
    return table_->TextRect(f.Start, f.End);
  }
  QAccessible::Role role() const override { return QAccessible::Cell; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.readOnly = true;
    s.focusable = true;
    s.focused = isValid() && table_->CurrentCell() == row_ * kColumns + column_;
    // A cell scrolled out of the memo's view is not on the screen.
    if (!isValid() || !table_->ViewRect().intersects(rect())) s.invisible = s.offscreen = true;
    return s;
  }

  bool isSelected() const override { return false; }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {table_->Header(column_)}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return column_; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return table_; }

 private:
  Field Place() const { return table_->Parsed().Rows[static_cast<size_t>(row_)][static_cast<size_t>(column_)]; }

  int row_, column_;
  int generation_;  // the table's text it was made for
};

// Tells assistive technology of the cell the caret comes to, once a cell:
// the focus moves to it, or back to the memo on the closing lines.
class CellFocus : public QObject {
 public:
  explicit CellFocus(TTableMemo* memo) : QObject(memo), memo_(memo) {
    setObjectName(QStringLiteral("CellFocus"));
    connect(memo, &QPlainTextEdit::cursorPositionChanged, this, [this] { Tell(); });
    memo->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // The memo's own focus is told after its focus-in; the cell is told after that.
    if (event->type() == QEvent::FocusIn) {
      told_ = -2;
      QTimer::singleShot(0, this, [this] { Tell(); });
    }
    return false;
  }

 private:
  void Tell() {
    if (!QAccessible::isActive() || !memo_->hasFocus()) return;
    auto* table = static_cast<TableAccessible*>(QAccessible::queryAccessibleInterface(memo_));
    const int current = table->CurrentCell();
    if (current == told_) return;
    const bool toMemo = current < 0 && told_ == -2;
    told_ = current;
    if (toMemo) return;  // Qt has just told of the memo's focus
    QAccessibleEvent focus(memo_, QAccessible::Focus);
    focus.setChild(current);
    QAccessible::updateAccessibility(&focus);
  }

  TTableMemo* memo_;
  int told_ = -2;  // the cell last told of, -1 the memo, -2 none since the focus came
};

TableAccessible::TableAccessible(TTableMemo* memo) : QAccessibleWidget(memo, QAccessible::Table) {
  if (!memo->findChild<QObject*>(QStringLiteral("CellFocus"), Qt::FindDirectChildrenOnly)) new CellFocus(memo);
}

QWindow* TablePart::window() const { return table_->window(); }
QAccessibleInterface* TablePart::parent() const { return table_; }

bool CaptionAccessible::isValid() const { return table_->isValid(); }
QString CaptionAccessible::text(QAccessible::Text t) const {
  return t == QAccessible::Name ? table_->Parsed().Caption : QString();
}
QRect CaptionAccessible::rect() const { return table_->ViewRect(); }

int TableAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const QAccessibleTableCellInterface* cell =
      child ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
  if (!cell || cell->table() != this) return -1;
  return cell->rowIndex() * kColumns + cell->columnIndex();
}

QAccessibleInterface* TableAccessible::caption() const {
  if (Parsed().Caption.isEmpty()) return nullptr;
  if (caption_ == 0) caption_ = QAccessible::registerAccessibleInterface(new CaptionAccessible(Self()));
  return QAccessible::accessibleInterface(caption_);
}

QAccessibleInterface* TableAccessible::cellAt(int row, int column) const {
  DeleteRetired();
  if (row < 0 || row >= RowCount() || column < 0 || column >= kColumns) return nullptr;
  const int index = row * kColumns + column;
  auto [it, made] = cells_.try_emplace(index, 0);
  if (made) it->second = QAccessible::registerAccessibleInterface(new CellAccessible(Self(), row, column));
  return QAccessible::accessibleInterface(it->second);
}

QAccessibleInterface* TableAccessible::Header(int column) const {
  QAccessible::Id& id = headers_[static_cast<size_t>(column)];
  if (id == 0) id = QAccessible::registerAccessibleInterface(new HeaderAccessible(Self(), column));
  return QAccessible::accessibleInterface(id);
}

TableAccessible::~TableAccessible() {
  DeleteRetired();
  for (const auto& [index, id] : cells_) QAccessible::deleteAccessibleInterface(id);
  for (QAccessible::Id id : headers_)
    if (id != 0) QAccessible::deleteAccessibleInterface(id);
  if (caption_ != 0) QAccessible::deleteAccessibleInterface(caption_);
}

}  // namespace

QAccessibleInterface* MakeTableAccessible(TTableMemo* memo) { return new TableAccessible(memo); }

std::optional<int> CellStartBeside(const QString& text, int position, bool forward) {
  for (const auto& fields : ParseTable(text).Rows) {
    const int lineEnd = static_cast<int>(text.indexOf(QLatin1Char('\n'), fields[0].Start));
    if (lineEnd >= 0 && position > lineEnd) continue;
    // The cell the caret is in, as the focus has it: the blanks before a
    // row's first number belong to that number.
    int column = 0;
    while (column + 1 < kColumns && fields[static_cast<size_t>(column + 1)].Start <= position) ++column;
    const int beside = forward ? column + 1 : column - 1;
    if (beside < 0 || beside >= kColumns) return std::nullopt;
    return fields[static_cast<size_t>(beside)].Start;
  }
  return std::nullopt;
}

}  // namespace buffon
