// Taking the third page out of the window: its field's menu copies and
// saves the picture and the run's convergence series, the series read back
// equal to the run's own numbers.
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "report/repeated_runs.h"
#include "report/watched_run.h"
#include "tests/ui/save_fixture.h"
#include "tests/ui/test_main.h"
#include "tests/ui/window_fixture.h"
#include "ui/image.h"
#include "ui/repeat_panel.h"

namespace buffon::test {
namespace {

const QString kSaveData = QString::fromUtf8("Save data as\u2026");

// The page shown with needles dropped by its buttons: past the series' every
// needle, into its logarithmic steps.
void DropOnThePage(TForm1* form, int hundreds, int tens) {
  Child<QTabWidget>(form, "PageControl1")->setCurrentIndex(2);
  for (int i = 0; i < hundreds; ++i) Child<QPushButton>(form, "Step100Btn")->click();
  for (int i = 0; i < tens; ++i) Child<QPushButton>(form, "Step10Btn")->click();
}

// A picture's menu, opened by a right click; none if it did not open.
QMenu* PictureMenu(TForm1* form, const char* name) {
  RightClick(Child<TImage>(form, name), QPoint(40, 40));
  return QTest::qWaitFor([name] { return OpenMenu(name) != nullptr; }) ? OpenMenu(name) : nullptr;
}

QMenu* FieldMenu(TForm1* form) { return PictureMenu(form, "WatchImg"); }

void Choose(QMenu* menu, const QString& item) {
  ActionOf(menu, item)->trigger();
  menu->close();
}

// The table read back equals the series: its counts exactly, the estimate
// and its interval to the six places written (a value halfway rounds
// either way), empty before a crossing.
void CheckSeries(const QList<QStringList>& rows, const std::vector<ConvergencePoint>& series, QChar decimal) {
  QCOMPARE(rows.front(), QStringList({"needles", "crossings", "estimate", "low", "high"}));
  QCOMPARE(rows.size(), qsizetype(series.size()) + 1);
  for (size_t i = 0; i < series.size(); ++i) {
    const QStringList& row = rows[qsizetype(i) + 1];
    QCOMPARE(row.size(), 5);
    QCOMPARE(row[0].toLongLong(), series[i].Needles);
    QCOMPARE(row[1].toLongLong(), series[i].Crossings);
    const auto& interval = series[i].Interval;
    if (!interval) {
      QCOMPARE(row.mid(2), QStringList({"", "", ""}));
      continue;
    }
    const double values[] = {interval->Estimate, interval->Low, interval->High};
    for (int column = 0; column < 3; ++column) {
      QString cell = row[column + 2];
      QVERIFY2(cell.contains(decimal), qPrintable(cell));
      bool ok = false;
      const double read = cell.replace(decimal, '.').toDouble(&ok);
      QVERIFY(ok);
      QVERIFY2(std::abs(read - values[column]) <= 5e-7 + 1e-12, qPrintable(row.join(' ')));
    }
  }
}

class WatchExportTest : public QObject {
  Q_OBJECT
 private slots:
  // The field's menu has the picture's and the data's items; before a
  // needle there is no data to take out.
  void fieldMenuCopiesAndSavesThePicture() {
    auto form = StartedWindow();
    QVERIFY(form);
    Child<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(2);
    QMenu* menu = FieldMenu(form.get());
    QVERIFY(menu);
    QStringList items;
    for (QAction* action : menu->actions()) items << action->text();
    // Each item named with its key, as a screen reader reads the name.
    QCOMPARE(items, QStringList({"Copy picture\tCtrl+Shift+C", QString::fromUtf8("Save picture as\u2026\tCtrl+S"),
                                 "Copy data", kSaveData}));
    QVERIFY(!ActionOf(menu, "Copy data")->isEnabled());
    QVERIFY(!ActionOf(menu, kSaveData)->isEnabled());
    menu->close();

    DropOnThePage(form.get(), 0, 3);
    const QImage expected =
        Child<TImage>(form.get(), "WatchImg")->Canvas().Image().convertToFormat(QImage::Format_RGB32);
    QApplication::clipboard()->clear();
    menu = FieldMenu(form.get());
    QVERIFY(menu);
    QVERIFY(ActionOf(menu, "Copy data")->isEnabled());
    Choose(menu, "Copy picture");
    QCOMPARE(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), expected);

    QTemporaryDir temporary;
    const QString target = temporary.filePath("field.png");
    QString suggested;
    form->SetSavePathChooser([&](const QString&, const QString& name, const QString&) {
      suggested = QFileInfo(name).fileName();
      return target;
    });
    Choose(FieldMenu(form.get()), QString::fromUtf8("Save picture as\u2026"));
    QCOMPARE(suggested, QString("watched_needles.png"));
    QCOMPARE(QImage(target).convertToFormat(QImage::Format_RGB32), expected);

    // Ctrl+S on the page saves its field as well.
    QFile::remove(target);
    suggested.clear();
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(suggested, QString("watched_needles.png"));
    QCOMPARE(QImage(target).convertToFormat(QImage::Format_RGB32), expected);
  }

  // In German regional settings the copy has decimal commas and tabs, the
  // CSV file points and commas, lines ended by CR LF; both read back as
  // the run's series, a row for each of the first 1,000 needles, then
  // the logarithmic steps, and last the run's figures now.
  void seriesCopiesAsTsvAndSavesAsCsv() {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto form = StartedWindow();
    QLocale::setDefault(before);
    QVERIFY(form);
    DropOnThePage(form.get(), 25, 7);
    const std::vector<ConvergencePoint> series = form->Watched().FinishedSeries();
    QCOMPARE(form->Watched().Needles(), int64_t{2570});
    QVERIFY(series.size() > 1000);
    QCOMPARE(series[999].Needles, int64_t{1000});
    // The last row is the run's figures now, between two logarithmic steps.
    QCOMPARE(series.back().Needles, int64_t{2570});
    QVERIFY(series[series.size() - 2].Needles < 2570);

    QApplication::clipboard()->clear();
    Choose(FieldMenu(form.get()), "Copy data");
    CheckSeries(Parsed(QApplication::clipboard()->text(), "\t", "\n"), series, ',');
    if (QTest::currentTestFailed()) return;

    QTemporaryDir temporary;
    const QString target = temporary.filePath("series.csv");
    QString suggested;
    form->SetSavePathChooser([&](const QString&, const QString& name, const QString&) {
      suggested = QFileInfo(name).fileName();
      return target;
    });
    Choose(FieldMenu(form.get()), kSaveData);
    QCOMPARE(suggested, QString("convergence.csv"));
    const QString csv = QString::fromUtf8(Contents(target));
    QVERIFY(csv.endsWith("\r\n"));
    CheckSeries(Parsed(csv, ",", "\r\n"), series, '.');
  }

  // The convergence plot's and the spread's menus take out their own
  // pictures under their own names, and their data: the series, and the
  // repeated runs, one row a run equal to the runs dropped.
  void plotAndSpreadMenusTakeOutTheirData() {
    auto form = StartedWindow();
    QVERIFY(form);
    DropOnThePage(form.get(), 0, 2);
    QTest::mouseClick(Child<QPushButton>(form.get(), "RepeatBtn"), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !form->Repeats().Running(); }, 60000));
    const std::vector<RepeatedRunResult>& runs = form->Repeats().Finished();
    QCOMPARE(runs.size(), size_t{20});
    DropOnThePage(form.get(), 0, 3);

    QTemporaryDir temporary;
    QString suggested;
    form->SetSavePathChooser([&](const QString&, const QString& name, const QString&) {
      suggested = QFileInfo(name).fileName();
      return temporary.filePath(suggested);
    });
    const struct {
      const char* picture;
      QString png, csv;
    } pictures[] = {{"ConvergeImg", "convergence.png", "convergence.csv"},
                    {"SpreadImg", "repeated_runs.png", "repeated_runs.csv"}};
    for (const auto& picture : pictures) {
      const QImage expected =
          Child<TImage>(form.get(), picture.picture)->Canvas().Image().convertToFormat(QImage::Format_RGB32);
      QApplication::clipboard()->clear();
      Choose(PictureMenu(form.get(), picture.picture), "Copy picture");
      QCOMPARE(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), expected);
      Choose(PictureMenu(form.get(), picture.picture), QString::fromUtf8("Save picture as\u2026"));
      QCOMPARE(suggested, picture.png);
      QCOMPARE(QImage(temporary.filePath(picture.png)).convertToFormat(QImage::Format_RGB32), expected);
      Choose(PictureMenu(form.get(), picture.picture), kSaveData);
      QCOMPARE(suggested, picture.csv);
    }
    CheckSeries(Parsed(QString::fromUtf8(Contents(temporary.filePath("convergence.csv"))), ",", "\r\n"),
                form->Watched().FinishedSeries(), '.');
    if (QTest::currentTestFailed()) return;

    // The runs: copied in the user's separators, saved as the runs' CSV.
    QApplication::clipboard()->clear();
    Choose(PictureMenu(form.get(), "SpreadImg"), "Copy data");
    const QList<QStringList> rows = Parsed(QApplication::clipboard()->text(), "\t", "\n");
    QCOMPARE(rows.front(), QStringList({"run", "needles", "crossings", "estimate", "low", "high"}));
    QCOMPARE(rows.size(), qsizetype(runs.size()) + 1);
    for (size_t i = 0; i < runs.size(); ++i) {
      const QStringList& row = rows[qsizetype(i) + 1];
      QCOMPARE(row[0].toLongLong(), qlonglong(i + 1));
      QCOMPARE(row[1].toLongLong(), runs[i].Needles);
      QCOMPARE(row[2].toLongLong(), runs[i].Crossings);
      QVERIFY(runs[i].Interval);
      QVERIFY2(std::abs(row[3].toDouble() - runs[i].Interval->Estimate) <= 5e-7 + 1e-12, qPrintable(row.join(' ')));
    }
    QCOMPARE(QString::fromUtf8(Contents(temporary.filePath("repeated_runs.csv"))),
             QString::fromStdString(RepeatedRunsCsv(runs)));
  }

  // A data file that cannot be written shows the system's reason and
  // leaves no file, as a failed save of the first page does.
  void aFailedDataSaveSaysWhy() {
    auto form = StartedWindow();
    QVERIFY(form);
    DropOnThePage(form.get(), 0, 1);
    QTemporaryDir temporary;
    const QString folder = UnwritableFolder(temporary);
    QVERIFY(!folder.isEmpty());
    const QString target = folder + "/convergence.csv";
    form->SetSavePathChooser([&](const QString&, const QString&, const QString&) { return target; });
    Choose(FieldMenu(form.get()), kSaveData);
    QMessageBox* box = SaveErrorBox(form.get());
    QVERIFY(box);
    QVERIFY2(box->text().startsWith("Could not save " + QDir::toNativeSeparators(target) + ": "),
             qPrintable(box->text()));
    QVERIFY(box->text().size() > QString("Could not save " + QDir::toNativeSeparators(target) + ": ").size());
    QVERIFY(!QFile::exists(target));
    box->close();
  }
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::WatchExportTest)
#include "watch_export_test.moc"
