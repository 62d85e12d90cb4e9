// Taking a run out of the window: the context menus and keys that copy and
// save the pictures, the table and the result.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "tests/ui/test_main.h"
#include "tests/ui/window_fixture.h"
#include "ui/image.h"
#include "ui/label.h"

namespace buffon::test {
namespace {

// The table the memo shows: each row's numbers, without its closing lines.
QList<QStringList> MemoRows(TForm1* form) {
  QList<QStringList> rows;
  for (const QString& line : Child<QPlainTextEdit>(form, "Memo3")->toPlainText().split('\n')) {
    const QStringList cells = line.simplified().split(' ');
    if (cells.size() == 7) rows << cells;
  }
  return rows;
}

class ExportTest : public QObject {
  Q_OBJECT
 private slots:
  void picturesCopyAndSaveFromTheirMenus() {
    auto form = StartedWindow();
    QVERIFY(form);
    QTemporaryDir temporary;
    QString chosen;
    form->SetSavePathChooser([&](const QString&, const QString&, const QString&) { return chosen; });
    for (const char* name : {"Image1", "Image2"}) {
      auto* picture = Child<TImage>(form.get(), name);
      Child<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(QString(name) == "Image1" ? 0 : 1);
      QVERIFY(picture->isVisible());
      const QImage expected = picture->Canvas().Image().convertToFormat(QImage::Format_RGB32);

      // A right click opens the menu; "Copy picture" puts the picture's own pixels on the clipboard.
      QApplication::clipboard()->clear();
      RightClick(picture, QPoint(30, 30));
      QTRY_VERIFY(OpenMenu(name));
      QMenu* menu = OpenMenu(name);
      QCOMPARE(menu->actions().size(), 2);
      ActionOf(menu, "Copy picture")->trigger();
      menu->close();
      QCOMPARE(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), expected);

      // "Save picture as…" writes a PNG that reads back equal.
      chosen = temporary.filePath(QString(name) + "-saved.png");
      RightClick(picture, QPoint(30, 30));
      QTRY_VERIFY(OpenMenu(name));
      ActionOf(OpenMenu(name), QString::fromUtf8("Save picture as\u2026"))->trigger();
      OpenMenu(name)->close();
      QImage saved(chosen);
      QVERIFY2(!saved.isNull(), qPrintable(chosen));
      QCOMPARE(saved.size(), QSize(361, QString(name) == "Image1" ? 313 : 257));
      QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), expected);
    }
  }

  void aFailedSaveShowsABoxAndLeavesNoFile() {
    auto form = StartedWindow();
    QVERIFY(form);
    QTemporaryDir temporary;
    const QString folder = UnwritableFolder(temporary);
    QVERIFY(!folder.isEmpty());
    const QString target = folder + "/needles.png";
    form->SetSavePathChooser([&](const QString&, const QString&, const QString&) { return target; });
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    auto* box = form->findChild<QMessageBox*>("SaveErrorBox");
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible());
    QVERIFY2(box->text().startsWith("Could not save " + QDir::toNativeSeparators(target) + ": "),
             qPrintable(box->text()));
    QVERIFY(!QFile::exists(target));
    QVERIFY2(QDir(folder).exists(), qPrintable(folder));
    if (!folder.endsWith("/proc"))
      QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    box->close();
    // The window goes on: the next drop runs.
    Child<QPushButton>(form.get(), "GraphitBtn")->click();
    QCOMPARE(form->Run().NeedleCount, 1000);
  }

  // In German regional settings the table shows decimal commas: the copy
  // keeps them, the CSV file has decimal points.
  void tableCopiesAsTsvAndSavesAsCsv() {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto form = StartedWindow();
    QLocale::setDefault(before);
    QVERIFY(form);
    QTemporaryDir temporary;
    const QString target = temporary.filePath("table.csv");
    form->SetSavePathChooser([&](const QString&, const QString&, const QString&) { return target; });
    Child<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(1);
    const QList<QStringList> shown = MemoRows(form.get());
    QCOMPARE(shown.size(), 13);
    QVERIFY(shown[0][3].contains(','));

    // The menu opened with Shift+F10 on the focused memo: its own edit actions, then the table's.
    auto* memo = Child<QPlainTextEdit>(form.get(), "Memo3");
    memo->setFocus();
    QTRY_VERIFY(memo->hasFocus());
    QTest::keyClick(memo, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(OpenMenu("Memo3"));
    QMenu* menu = OpenMenu("Memo3");
    QVERIFY(ActionOf(menu, "Select All"));
    QVERIFY(ActionOf(menu, "Copy"));
    QVERIFY(ActionOf(menu, "Save table as\u2026")->toolTip().contains("decimal point and no grouping"));
    ActionOf(menu, "Copy table")->trigger();
    menu->close();
    const QList<QStringList> copied = Parsed(QApplication::clipboard()->text(), "\t", "\n");
    QCOMPARE(copied.front(), QStringList({"A", "B", "C", "D", "E", "F", "G"}));
    QCOMPARE(copied.mid(1), shown);

    // The Menu key opens it too; the CSV has the same numbers with points, lines ended by CR LF.
    // The Menu key as the window system delivers it (X11 and Windows alike):
    // a context menu event from the keyboard, at the mouse pointer.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(-5000, -5000), QPoint(-5000, -5000));
    QApplication::sendEvent(memo->viewport(), &menuKey);
    QTRY_VERIFY(OpenMenu("Memo3"));
    ActionOf(OpenMenu("Memo3"), "Save table as\u2026")->trigger();
    OpenMenu("Memo3")->close();
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(file.readAll());
    QVERIFY(csv.endsWith("\r\n"));
    const QList<QStringList> saved = Parsed(csv, ",", "\r\n");
    QCOMPARE(saved.front(), copied.front());
    QCOMPARE(saved.size(), copied.size());
    for (qsizetype row = 1; row < saved.size(); ++row) {
      for (qsizetype column = 0; column < 7; ++column) {
        QString german = copied[row][column];
        QCOMPARE(saved[row][column], german.replace(',', '.'));
        bool ok = false;
        saved[row][column].toDouble(&ok);
        QVERIFY(ok);
      }
    }
  }

  void resultCopiesWithItsSettingsAndSeed() {
    auto form = StartedWindow();
    QVERIFY(form);
    auto* result = Child<TLabel>(form.get(), "Label1");
    QApplication::clipboard()->clear();
    // The result takes no focus (a focused label would tell assistive
    // technology of each plotted needle's text); a right click opens its menu.
    QTest::mouseClick(result, Qt::LeftButton);
    QVERIFY(!result->hasFocus());
    RightClick(result, QPoint(10, 5));
    QTRY_VERIFY(OpenMenu("Label1"));
    ActionOf(OpenMenu("Label1"), "Copy result")->trigger();
    OpenMenu("Label1")->close();
    const QStringList lines = QApplication::clipboard()->text().split('\n');
    QCOMPARE(lines.mid(0, 4), result->Caption().split('\r'));
    QCOMPARE(lines[4], Child<TLabel>(form.get(), "TimeLbl")->Caption());
    QVERIFY2(lines[5].startsWith("95% interval "), qPrintable(lines[5]));
    QCOMPARE(lines[6], "1,000 needles, line spacing 20, needle length 20, plotted drop, seed 1");
    QCOMPARE(lines[7], "seed 1: buffon --seed 1 --count 1000 repeats this");
    // The key of the window does the same from anywhere.
    QApplication::clipboard()->clear();
    QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::clipboard()->text(), lines.join('\n'));
  }

  // The picture keys act on the picture of the page shown.
  void keysCopyThePageShown() {
    auto form = StartedWindow();
    QVERIFY(form);
    for (const int page : {0, 1}) {
      Child<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(page);
      QApplication::clipboard()->clear();
      QTest::keyClick(form.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
      QCOMPARE(QApplication::clipboard()->image().size(), QSize(361, page == 0 ? 313 : 257));
    }
    QTest::keyClick(form.get(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(QApplication::clipboard()->text().startsWith("A\tB\tC\tD\tE\tF\tG\n"));
  }
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::ExportTest)
#include "export_test.moc"
