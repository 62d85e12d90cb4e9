// The seed that repeats a run: the same seed gives the same result and
// table, the printed run's too, at every zoom on screens of any density.
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include "report/run_report.h"
#include "tests/ui/test_main.h"
#include "tests/ui/window_fixture.h"
#include "ui/label.h"
#include "ui/layout_properties.h"

namespace buffon::test {
namespace {

class SeedTest : public QObject {
  Q_OBJECT
 private slots:
  // Two starts with the same seed give the same result and table, the
  // printed run's too.
  void theSameSeedRepeatsTheRun() {
    QStringList captions, tables;
    for (int start = 0; start < 2; ++start) {
      auto form = StartedWindow();
      QVERIFY(form);
      captions << Child<TLabel>(form.get(), "Label1")->Caption();
      Child<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(1);
      tables << Child<QPlainTextEdit>(form.get(), "Memo3")->toPlainText();
      QCOMPARE(form->LastRunSettings().Seed, 1u);
    }
    QCOMPARE(captions[1], captions[0]);
    QCOMPARE(tables[1], tables[0]);

    RunSettings run;
    run.Seed = 1;
    run.Count = 1000;
    const QStringList printed = QString::fromStdString(PrintedRun(run, FormatSettings{})).split('\n');
    QCOMPARE(printed.mid(0, 4), captions[0].split('\r'));
  }

  // The same seed and settings give the same texts and table at three zoom
  // levels on screens of two pixel densities.
  void everyScaleGivesTheSameNumbers() {
    QString caption, table;
    for (const int textHeight : {13, 20}) {
      for (const double zoom : {0.75, 1.0, 2.0}) {
        auto form = StartedWindow({.TextHeight = textHeight, .Zoom = zoom});
        QVERIFY(form);
        QCOMPARE(form->TextHeight(), UsableTextHeight(textHeight * zoom));
        Child<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(1);
        const QString shownCaption = Child<TLabel>(form.get(), "Label1")->Caption();
        const QString shownTable = Child<QPlainTextEdit>(form.get(), "Memo3")->toPlainText();
        if (caption.isEmpty()) {
          caption = shownCaption;
          table = shownTable;
        }
        QCOMPARE(shownCaption, caption);
        QCOMPARE(shownTable, table);
      }
    }
  }
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::SeedTest)
#include "seed_test.moc"
