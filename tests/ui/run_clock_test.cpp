// The run time across a change of the local clock: a drop that spans the
// start or the end of summer time takes as long as it took, not an hour more
// or less. The zone is a POSIX TZ rule whose change comes a moment after the
// drop starts; Windows' C runtime reads no such rule, so this runs on Linux.
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "sim/clock.h"
#include "tests/ui/test_main.h"
#include "ui/form1.h"
#include "ui/label.h"
#include "ui/radio_group.h"

namespace buffon::test {
namespace {

constexpr int kChangeAfterSeconds = 2;

// A zone an hour east of UTC in summer and at UTC in winter, whose summer
// time starts (or, summerNow, ends) kChangeAfterSeconds from now. The other
// change is half a year away.
std::string ZoneChangingSoon(bool summerNow) {
  const std::time_t change = std::time(nullptr) + kChangeAfterSeconds;
  // A start is given in winter time (UTC here), an end in summer time.
  const std::time_t local = change + (summerNow ? 3600 : 0);
  std::tm at{};
  gmtime_r(&local, &at);
  char rule[96];
  const int other = (at.tm_yday + 180) % 365;
  if (summerNow) {
    std::snprintf(rule, sizeof rule, "XST0XDT-1,%d/0,%d/%02d:%02d:%02d", other, at.tm_yday, at.tm_hour, at.tm_min,
                  at.tm_sec);
  } else {
    std::snprintf(rule, sizeof rule, "XST0XDT-1,%d/%02d:%02d:%02d,%d/0", at.tm_yday, at.tm_hour, at.tm_min, at.tm_sec,
                  other);
  }
  return rule;
}

class RunClockTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    const char* zone = std::getenv("TZ");
    savedZone_ = zone ? std::optional<std::string>(zone) : std::nullopt;
  }
  void cleanup() {
    if (savedZone_) {
      setenv("TZ", savedZone_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

  void runTimeIgnoresSummerTime_data() {
    QTest::addColumn<bool>("summerNow");
    QTest::newRow("summer time starts") << false;
    QTest::newRow("summer time ends") << true;
  }
  void runTimeIgnoresSummerTime() {
    QFETCH(bool, summerNow);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(QTest::qWaitFor([&] { return form.Activated(); }, 10000));
    setenv("TZ", ZoneChangingSoon(summerNow).c_str(), 1);
    tzset();

    // A drop of 10,000,000 plotted needles, held at its first yield until
    // the clock has changed, then stopped.
    form.findChild<TRadioGroup*>("CountGrp")->SetItemIndex(4);
    double wallBefore = 0, wallAfter = 0;
    QTimer::singleShot(0, &form, [&] {
      wallBefore = NowDateTime();
      QThread::msleep(1000 * kChangeAfterSeconds + 500);
      wallAfter = NowDateTime();
      form.findChild<QPushButton*>("StopBtn")->click();
    });
    form.findChild<QPushButton*>("GraphitBtn")->click();
    QCOMPARE(form.Run().NeedleCount, 1);

    // The wall clock did jump by an hour while the drop was held...
    const double wallSeconds = SecondsBetween(wallBefore, wallAfter);
    QVERIFY2(std::abs(std::abs(wallSeconds) - 3600) < 60, qPrintable(QString::number(wallSeconds)));
    // ...and the run time is the time the drop took.
    const QString shown = form.findChild<TLabel*>("TimeLbl")->text();
    QVERIFY2(shown.startsWith("Run time: ") && shown.endsWith(" seconds"), qPrintable(shown));
    const double seconds = shown.section(' ', -2, -2).toDouble();
    QVERIFY2(seconds >= kChangeAfterSeconds + 0.4 && seconds < 60, qPrintable(shown));
  }

 private:
  std::optional<std::string> savedZone_;
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::RunClockTest)
#include "run_clock_test.moc"
