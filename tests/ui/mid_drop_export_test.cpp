// The result and the table taken out of the window in the middle of a
// plotted drop, and after it is stopped there.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <tuple>

#include "tests/ui/test_main.h"
#include "tests/ui/window_fixture.h"
#include "ui/radio_group.h"

namespace buffon::test {
namespace {

// Taken out of the window while a plotted drop yields, the result and the
// table are those of the needles dropped so far, and say so; once the drop
// is stopped, those of the stopped run, and say that.
class MidDropExportTest : public QObject {
  Q_OBJECT
 private slots:
  void resultAndTableDuringAndAfterAStoppedDrop() {
    auto form = StartedWindow();
    QVERIFY(form);
    QTemporaryDir temporary;
    const QString target = temporary.filePath("table.csv");
    form->SetSavePathChooser([&](const QString&, const QString&, const QString&) { return target; });
    Child<TRadioGroup>(form.get(), "CountGrp")->SetItemIndex(4);
    RunState counted;
    QString result, table, csv;
    QTimer keys;
    // Past the plotted needles, at a yield: the three keys, then STOP.
    connect(&keys, &QTimer::timeout, form.get(), [&] {
      if (form->CountedRun().NeedleCount <= 1000 || !result.isEmpty()) return;
      counted = form->CountedRun();
      QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
      result = QApplication::clipboard()->text();
      QTest::keyClick(form.get(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
      table = QApplication::clipboard()->text();
      QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
      QFile file(target);
      if (file.open(QIODevice::ReadOnly)) csv = QString::fromUtf8(file.readAll());
      Child<QPushButton>(form.get(), "StopBtn")->click();
    });
    keys.start(0);
    Child<QPushButton>(form.get(), "GraphitBtn")->click();
    keys.stop();
    const int32_t n = counted.NeedleCount;
    QVERIFY2(n > 1000 && n < 10000000, qPrintable(QString::number(n)));
    QCOMPARE(form->Run().NeedleCount, n);

    const QString progress = QString("Drop in progress: %1 of 10000000 needles dropped so far.").arg(n);
    const QString seed = QString::number(form->LastRunSettings().Seed);
    const QStringList lines = result.split('\n');
    QCOMPARE(lines.size(), 10);
    QCOMPARE(lines[9], "");
    QCOMPARE(lines[0], progress);
    QCOMPARE(lines[1], QString("%1 of %2 lines crossed gridline").arg(counted.Crossings).arg(n));
    QCOMPARE(lines[7], "10,000,000 needles, line spacing 20, needle length 20, plotted drop, seed " + seed);
    QCOMPARE(lines[8], QString("seed %1: buffon --seed %1 --count 10000000 repeats this run to its end").arg(seed));
    // The interval is that of the same needles: it holds the estimate, and
    // is as narrow as a million needles make it.
    const double estimate = lines[4].section("= ", -1).toDouble();
    const QStringList interval = lines[6].split(' ');
    QVERIFY2(interval.size() == 8 && interval[0] == "95%", qPrintable(lines[6]));
    const double low = interval[2].toDouble(), high = interval[4].toDouble();
    QVERIFY2(low < estimate && estimate < high && high - low < 0.05, qPrintable(lines[4] + " / " + lines[6]));
    QVERIFY2(lines[5].startsWith("Run time: "), qPrintable(lines[5]));

    // The table and its file: every row's needles add up to the same count,
    // and a last line says the drop was in progress.
    for (const auto& [text, separator, lineEnd] :
         {std::tuple{table, QString("\t"), QString("\n")}, std::tuple{csv, QString(","), QString("\r\n")}}) {
      const QList<QStringList> rows = Parsed(text, separator, lineEnd);
      QVERIFY2(rows.size() > 2, qPrintable(text.left(200)));
      QCOMPARE(rows.front(), QStringList({"A", "B", "C", "D", "E", "F", "G"}));
      QCOMPARE(rows.back(), QStringList{progress});
      qint64 drops = 0, crossings = 0;
      for (const QStringList& row : rows.mid(1, rows.size() - 2)) {
        QCOMPARE(row.size(), 7);
        drops += row[2].toLongLong();
        crossings += row[1].toLongLong();
      }
      QCOMPARE(drops, qint64{n});
      QVERIFY(crossings <= counted.Crossings);  // column B is truncated after its adjustment
    }

    // Stopped there: the same needles, said to be a stopped run.
    QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    const QStringList stopped = QApplication::clipboard()->text().split('\n');
    QCOMPARE(stopped[0], QString("Drop stopped after %1 needles.").arg(n));
    QCOMPARE(stopped[1], lines[1]);
    QCOMPARE(stopped[6], lines[6]);
    QCOMPARE(stopped[8], QString("seed %1: buffon --seed %1 --count 10000000 repeats this run, unstopped").arg(seed));
    QTest::keyClick(form.get(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    const QList<QStringList> stoppedTable = Parsed(QApplication::clipboard()->text(), "\t", "\n");
    QCOMPARE(stoppedTable.back(), QStringList{QString("Drop stopped after %1 needles.").arg(n)});
    QCOMPARE(stoppedTable.mid(0, stoppedTable.size() - 1), Parsed(table, "\t", "\n").mid(0, stoppedTable.size() - 1));
  }
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::MidDropExportTest)
#include "mid_drop_export_test.moc"
