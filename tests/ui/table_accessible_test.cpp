// The distribution table as assistive technology is given it: a table of
// the rows A to G, each cell under its letter and equal to the number the
// row shows, the closing lines its caption, its text still read line by
// line; new rows replace the old cells; the window a frame.
#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "tests/ui/test_main.h"
#include "tests/ui/window_fixture.h"
#include "ui/form1.h"
#include "ui/memo.h"
#include "ui/radio_group.h"

namespace buffon::test {
namespace {

QAccessibleInterface* Accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

// The memo's lines split at their blanks, as a reader of the text sees them.
QList<QStringList> Lines(const QPlainTextEdit* memo) {
  QList<QStringList> lines;
  for (const QString& line : memo->toPlainText().split('\n')) lines.push_back(line.split(' ', Qt::SkipEmptyParts));
  return lines;
}

class TableAccessibleTest : public QObject {
  Q_OBJECT
 private slots:
  // A run of 1000 needles in 13 bins, in German regional settings (decimal
  // commas, points between thousands), then one of 10,000 in 361 columns.
  void tableCellsAreTheRowsNumbersUnderTheirLetters() {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto form = StartedWindow();
    QLocale::setDefault(before);
    QVERIFY(form);
    Child<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(1);
    auto* memo = Child<QPlainTextEdit>(form.get(), "Memo3");
    QAccessibleInterface* table = Accessible(memo);
    QCOMPARE(table->role(), QAccessible::Table);
    QCOMPARE(table->text(QAccessible::Name), QString("Distribution table"));
    QAccessibleTableInterface* grid = table->tableInterface();
    QVERIFY(grid);
    const QList<QStringList> lines = Lines(memo);
    QCOMPARE(grid->rowCount(), 13);
    QCOMPARE(lines.size(), 13 + 3);
    QCOMPARE(grid->columnCount(), 7);
    QCOMPARE(table->childCount(), 13 * 7);
    QVERIFY(lines[0][3].contains(','));
    for (int row = 0; row < 13; ++row) {
      for (int column = 0; column < 7; ++column) {
        QAccessibleInterface* cell = grid->cellAt(row, column);
        QVERIFY(cell);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->text(QAccessible::Name), lines[row][column]);
        QCOMPARE(cell->parent(), table);
        QCOMPARE(table->indexOfChild(cell), row * 7 + column);
        QCOMPARE(table->child(row * 7 + column), cell);
        QAccessibleTableCellInterface* place = cell->tableCellInterface();
        QVERIFY(place);
        QCOMPARE(place->rowIndex(), row);
        QCOMPARE(place->columnIndex(), column);
        QCOMPARE(place->table(), table);
        const QList<QAccessibleInterface*> headers = place->columnHeaderCells();
        QCOMPARE(headers.size(), 1);
        QCOMPARE(headers[0]->role(), QAccessible::ColumnHeader);
        QCOMPARE(headers[0]->text(QAccessible::Name), QString(QChar('A' + column)));
      }
    }
    QVERIFY(!grid->cellAt(13, 0));
    QVERIFY(!grid->cellAt(0, 7));
    QVERIFY(!table->child(13 * 7));
    // The caption is the three closing lines, the sums first.
    QAccessibleInterface* caption = grid->caption();
    QVERIFY(caption);
    const QStringList closing = caption->text(QAccessible::Name).split('\n');
    QCOMPARE(closing.size(), 3);
    for (int i = 0; i < 3; ++i) QCOMPARE(closing[i], lines[13 + i].join(' '));
    QVERIFY(closing[0].startsWith("Sums "));
    QVERIFY(closing[2].startsWith("Estimate of Pi"));

    // The text, line by line, as before.
    QAccessibleTextInterface* text = table->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), memo->toPlainText());
    int start = -1, end = -1;
    const int lastLine = static_cast<int>(memo->toPlainText().lastIndexOf('\n')) + 1;
    QCOMPARE(text->textAtOffset(lastLine + 2, QAccessible::LineBoundary, &start, &end).split(' ', Qt::SkipEmptyParts),
             lines.back());
    text->setCursorPosition(lastLine);
    QCOMPARE(memo->textCursor().position(), lastLine);
    QCOMPARE(text->cursorPosition(), lastLine);
  }

  // New rows: the cells of the old ones are gone, the new ones read the new
  // text, and a cell kept from before reads as gone rather than as a number.
  void newRowsReplaceTheCells() {
    auto form = StartedWindow();
    QVERIFY(form);
    auto* pages = Child<QTabWidget>(form.get(), "PageControl1");
    pages->setCurrentIndex(1);
    auto* memo = Child<QPlainTextEdit>(form.get(), "Memo3");
    QAccessibleInterface* table = Accessible(memo);
    QAccessibleInterface* old = table->tableInterface()->cellAt(12, 1);
    const QAccessible::Id oldId = QAccessible::uniqueId(old);
    QVERIFY(old->isValid());

    pages->setCurrentIndex(0);
    Child<TRadioGroup>(form.get(), "CountGrp")->SetItemIndex(1);
    QTest::mouseClick(Child<QPushButton>(form.get(), "GraphitBtn"), Qt::LeftButton);
    QTRY_VERIFY(!Child<QPushButton>(form.get(), "StopBtn")->isVisible());
    pages->setCurrentIndex(1);
    // Asked before the table itself, the old cell finds its rows gone.
    QVERIFY(!old->isValid());
    QCOMPARE(old->text(QAccessible::Name), QString());
    QAccessibleTableInterface* grid = table->tableInterface();
    QCOMPARE(grid->rowCount(), 361);
    const QList<QStringList> lines = Lines(memo);
    QAccessibleInterface* cell = grid->cellAt(360, 6);
    QVERIFY(!QAccessible::accessibleInterface(oldId));
    QCOMPARE(cell->text(QAccessible::Name), lines[360][6]);
    QCOMPARE(grid->cellAt(12, 1)->text(QAccessible::Name), lines[12][1]);
    // Scrolled to its top, the last row is out of view.
    QVERIFY(grid->cellAt(0, 0)->state().offscreen == false);
    QVERIFY(cell->state().offscreen);
  }

  // With the caret in a row, the focus is the cell it is in, from the first
  // character of its number to the blanks after it; on the closing lines the
  // memo itself; without the keyboard focus, none.
  void focusIsTheCellOfTheCaret() {
    auto form = StartedWindow();
    QVERIFY(form);
    Child<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(1);
    auto* memo = Child<QPlainTextEdit>(form.get(), "Memo3");
    QAccessibleInterface* table = Accessible(memo);
    QVERIFY(!table->focusChild());
    memo->setFocus();
    QTRY_VERIFY(memo->hasFocus());
    const QString text = memo->toPlainText();
    const int row3 = static_cast<int>(text.indexOf('\n', text.indexOf('\n', text.indexOf('\n') + 1) + 1)) + 1;
    const QString line = text.mid(row3, text.indexOf('\n', row3) - row3);
    const QStringList numbers = line.split(' ', Qt::SkipEmptyParts);
    QCOMPARE(numbers.size(), 7);
    for (int column = 0, from = 0; column < 7; ++column) {
      const int start = static_cast<int>(line.indexOf(numbers[column], from));
      from = start + static_cast<int>(numbers[column].size());
      for (int at : {start, from - 1, from}) {
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(row3 + at);
        memo->setTextCursor(cursor);
        QAccessibleInterface* focus = table->focusChild();
        QVERIFY(focus);
        QCOMPARE(focus->tableCellInterface()->rowIndex(), 3);
        QCOMPARE(focus->tableCellInterface()->columnIndex(), column);
        QVERIFY(focus->state().focused);
        QVERIFY(!table->state().focused);
      }
    }
    memo->moveCursor(QTextCursor::End);
    QVERIFY(!table->focusChild());
    QVERIFY(table->state().focused);
    QVERIFY(!table->tableInterface()->cellAt(3, 0)->state().focused);
  }

  // Ctrl+Right and Ctrl+Left step from number to number of a row, each
  // whole, "0.5" no two words; at the row's ends and on the closing lines
  // they move by words as in any text.
  void controlArrowsStepByNumbers() {
    auto form = StartedWindow();
    QVERIFY(form);
    Child<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(1);
    auto* memo = Child<QPlainTextEdit>(form.get(), "Memo3");
    memo->setFocus();
    QTRY_VERIFY(memo->hasFocus());
    const QString text = memo->toPlainText();
    const int row1 = static_cast<int>(text.indexOf('\n')) + 1, row2 = static_cast<int>(text.indexOf('\n', row1)) + 1;
    QList<int> starts;
    for (int i = row1; i < row2 - 1; ++i)
      if (!text[i].isSpace() && (i == row1 || text[i - 1].isSpace())) starts.push_back(i);
    QCOMPARE(starts.size(), 7);
    QVERIFY(starts[0] > row1);
    // From the blanks before the row's first number, the number after it.
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(row1);
    memo->setTextCursor(cursor);
    QTest::keyClick(memo, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(memo->textCursor().position(), starts[1]);
    // From within a number, the next and previous numbers.
    cursor.setPosition(starts[1] + 1);
    memo->setTextCursor(cursor);
    QTest::keyClick(memo, Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(memo->textCursor().position(), starts[0]);
    for (int column = 1; column < 7; ++column) {
      QTest::keyClick(memo, Qt::Key_Right, Qt::ControlModifier);
      QCOMPARE(memo->textCursor().position(), starts[column]);
    }
    for (int column = 5; column >= 0; --column) {
      QTest::keyClick(memo, Qt::Key_Left, Qt::ControlModifier);
      QCOMPARE(memo->textCursor().position(), starts[column]);
    }
    // Before the row's first number: a word move of its own, back from it.
    QTest::keyClick(memo, Qt::Key_Left, Qt::ControlModifier);
    QVERIFY(memo->textCursor().position() < starts[0]);
    memo->moveCursor(QTextCursor::End);
    memo->moveCursor(QTextCursor::StartOfLine);
    const int last = memo->textCursor().position();
    QTest::keyClick(memo, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(text.mid(last, memo->textCursor().position() - last).trimmed(), QString("Estimate"));
  }

  // Lines that are no row of seven numbers end the rows: the sums line,
  // whatever its thousands separator, and a line typed into the memo.
  void rowsEndAtTheFirstLineOfOtherText() {
    const struct {
      const char* text;
      int rows;
      const char* caption;
    } cases[] = {
        {"", 0, ""},
        {"0.3     00000    38    0.0000   0.0000    0.0000  0.0000", 1, ""},
        {"0.3 00000 38 0.0000 0.0000 0.0000 0.0000\nSums 1 000 000 1 000 000 1\nEstimate of Pi = 2/P = 3.1416 ", 1,
         "Sums 1 000 000 1 000 000 1\nEstimate of Pi = 2/P = 3.1416"},
        {"1 2 3 4 5 6 7\n1 2 3 4 5 6\n1 2 3 4 5 6 7", 1, "1 2 3 4 5 6\n1 2 3 4 5 6 7"},
        {"1 2 3 4 5 6 7 8\n1 2 3 4 5 6 7", 0, "1 2 3 4 5 6 7 8\n1 2 3 4 5 6 7"},
        {"1 2 3 4 5 6 7\n\n1 2 3 4 5 6 7", 1, "1 2 3 4 5 6 7"},
    };
    TTableMemo memo;
    QAccessibleInterface* table = Accessible(&memo);
    for (const auto& c : cases) {
      memo.setPlainText(QString::fromUtf8(c.text));
      QAccessibleTableInterface* grid = table->tableInterface();
      QVERIFY2(grid->rowCount() == c.rows, c.text);
      QAccessibleInterface* caption = grid->caption();
      QCOMPARE(caption ? caption->text(QAccessible::Name) : QString(), QString::fromUtf8(c.caption));
    }
  }

  // The window is a frame named for the program, its title read from it.
  void windowIsAFrame() {
    auto form = StartedWindow();
    QVERIFY(form);
    QAccessibleInterface* window = Accessible(form.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QString("Buffon's needle"));
  }
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::TableAccessibleTest)
#include "table_accessible_test.moc"
