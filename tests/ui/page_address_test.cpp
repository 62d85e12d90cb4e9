// The page's address: every setting read as the command line reads it, each
// mistake said in the page's own words (no option names, no command), the
// desktop's own words refused rather than let throw the other settings
// away; and the address that a run writes back, which repeats it.
#include "app/page_address.h"

#include <QCoreApplication>
#include <QTest>

#include "test_main.h"
#include "ui/page_link.h"

namespace buffon::test {

// Checks the page address in both directions with data-driven tests, where each _data method fills
// a table and its namesake runs once per row. ReadPageAddress turns a query into a CommandLine:
// either a window action with start settings and no text, or an error whose text is matched to the
// letter. RepeatQuery turns an old query and a run's settings into a new query, which
// ReadPageAddress then reads back and which must yield the same run.
class PageAddressTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs before the tests; the version row expects this number inside its message, so the two must
  // change together.
  void initTestCase() { QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7")); }

  void ReadsSettings_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("seedGiven");
    QTest::addColumn<uint>("seed");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("fast");
    QTest::addColumn<double>("zoom");
    // Absent settings read as a count of 1000000, spacing and length 20, no fast drop and zoom 1;
    // the seed stays 0 with seedGiven false, which tells it from a given seed=0.
    QTest::newRow("none") << "" << false << 0u << 1000000 << 20 << 20 << false << 1.0;
    QTest::newRow("question mark only") << "?" << false << 0u << 1000000 << 20 << 20 << false << 1.0;
    QTest::newRow("seed and count") << "?seed=1&count=1000" << true << 1u << 1000 << 20 << 20 << false << 1.0;
    // 4294967295 is 2^32 - 1, the top of the range, and needs the unsigned column: an int would
    // not hold it.
    QTest::newRow("largest seed") << "seed=4294967295" << true << 4294967295u << 1000000 << 20 << 20 << false << 1.0;
    // Length 20 is exactly twice spacing 10, the largest ratio still accepted.
    QTest::newRow("spacing, length") << "?spacing=10&length=20" << false << 0u << 1000000 << 10 << 20 << false << 1.0;
    QTest::newRow("fast alone") << "?fast" << false << 0u << 1000000 << 20 << 20 << true << 1.0;
    QTest::newRow("fast=1") << "?fast=1" << false << 0u << 1000000 << 20 << 20 << true << 1.0;
    QTest::newRow("fast=true") << "?fast=true" << false << 0u << 1000000 << 20 << 20 << true << 1.0;
    QTest::newRow("fast=0") << "?fast=0" << false << 0u << 1000000 << 20 << 20 << false << 1.0;
    QTest::newRow("fast=false") << "?fast=false" << false << 0u << 1000000 << 20 << 20 << false << 1.0;
    QTest::newRow("scale") << "?scale=1.5&count=100000000" << false << 0u << 100000000 << 20 << 20 << false << 1.5;
  }
  void ReadsSettings() {
    QFETCH(QString, query);
    const CommandLine line = ReadPageAddress(query);
    QCOMPARE(line.What, CommandLine::Action::Window);
    QVERIFY2(line.Text.isEmpty(), qPrintable(line.Text));
    QTEST(line.Start.SeedGiven, "seedGiven");
    // The casts matter: QTEST fetches the column as the type of its first argument and fails when
    // the column was added with another type.
    QTEST(uint(line.Start.Run.Seed), "seed");
    QTEST(int(line.Start.Run.Count), "count");
    QTEST(int(line.Start.Run.Spacing), "spacing");
    QTEST(int(line.Start.Run.Length), "length");
    QTEST(line.Start.Run.Fast, "fast");
    QTEST(line.Start.Zoom, "zoom");
  }

  // The message names the part of the address as it was written, decoded.
  void RefusesInThePagesWords_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("said");
    const QString taken = QStringLiteral("the address takes seed, count, spacing, length, fast and scale");
    QTest::newRow("count") << "?count=7"
                           << "count=7 in the address is not one of 1000, 10000, 100000, 1000000, 10000000 and "
                              "100000000.";
    // %3C and %3E arrive decoded, so the message holds literal angle brackets.
    QTest::newRow("seed") << "?seed=%3Ch1%3EHi%3C/h1%3E"
                          << "seed=<h1>Hi</h1> in the address is not a whole number from 0 to 4294967295.";
    QTest::newRow("empty seed") << "?seed="
                                << "seed= in the address is not a whole number from 0 to 4294967295.";
    QTest::newRow("spacing") << "?spacing=4"
                             << "spacing=4 in the address is not a whole number from 5 to 50.";
    QTest::newRow("length") << "?length=x"
                            << "length=x in the address is not a whole number from 5 to 50.";
    // Each value is within 5 to 50 by itself; the pair is refused since 11 exceeds 2 * 5 = 10.
    QTest::newRow("too long")
        << "?spacing=5&length=11"
        << "a needle length of 11 is more than twice the spacing of 5: the length may be at most twice the spacing "
           "(both are 20 unless spacing and length in the address say otherwise).";
    QTest::newRow("scale") << "?scale=5"
                           << "scale=5 in the address is not a number from 0.5 to 4.";
    QTest::newRow("fast=yes") << "?fast=yes"
                              << "fast=yes in the address is not one of fast=1, fast=true, fast=0 and fast=false.";
    QTest::newRow("unknown") << "?seed=1&colour=red"
                             << "colour=red in the address is not a setting of the page: " + taken + ".";
    QTest::newRow("unknown alone") << "?x"
                                   << "x in the address is not a setting of the page: " + taken + ".";
    QTest::newRow("Qt's own") << "?platform=offscreen"
                              << "platform=offscreen in the address is not a setting of the page: " + taken + ".";
    // Both counts are valid values, so the repetition alone causes the refusal.
    QTest::newRow("twice") << "?count=1000&count=10000"
                           << "count is given twice in the address: the page will not guess which one is meant.";
    QTest::newRow("print with others")
        << "?seed=1&print"
        << "print in the address is for the program on a computer, which prints a run without a window; the page "
           "shows each run in its window. The address takes seed, count, spacing, length, fast and scale.";
    QTest::newRow("help") << "?help&count=1000"
                          << "help in the address is not a setting: " + taken + ", as in index.html?seed=1&count=1000.";
    // The name is followed by a blank here, not a colon, so this text still passes the check for
    // "buffon:" below.
    QTest::newRow("version") << "?version"
                             << "version in the address is not a setting: this page is buffon 9.8.7, and " + taken +
                                    ".";
  }
  void RefusesInThePagesWords() {
    QFETCH(QString, query);
    const CommandLine line = ReadPageAddress(query);
    QCOMPARE(line.What, CommandLine::Action::Error);
    QTEST(line.Text, "said");
    QVERIFY2(!line.Text.contains(QLatin1String("--")) && !line.Text.contains(QLatin1String("buffon:")),
             qPrintable(line.Text));
  }

  // What a run writes into the address, and what that address reads back as.
  void RepeatQueryRepeatsTheRun_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<uint>("seed");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("fast");
    QTest::addColumn<QString>("written");
    QTest::newRow("defaults") << "" << 7u << 1000000 << 20 << 20 << false << "seed=7";
    // The old seed 1 gives way to 99 at its own position, so count keeps its place in front.
    QTest::newRow("seed replaced in place")
        << "?count=1000&seed=1" << 99u << 1000 << 20 << 20 << false << "count=1000&seed=99";
    // 1000000 is what an absent count means, so the old count=1000 is removed rather than
    // rewritten.
    QTest::newRow("count back to default") << "?seed=1&count=1000" << 5u << 1000000 << 20 << 20 << false << "seed=5";
    // scale is not part of the run and stays as written; the settings that differ from the
    // defaults are added behind it, in the order seed, count, spacing, length.
    QTest::newRow("plotted settings") << "?scale=2" << 3u << 10000 << 10 << 15 << false
                                      << "scale=2&seed=3&count=10000&spacing=10&length=15";
    // fast=true becomes fast=1, while spacing and length vanish although the run holds 10 and 15;
    // the missing seed and count go to the end.
    QTest::newRow("fast drop names no spacing")
        << "?spacing=10&length=15&fast=true" << 4u << 1000 << 10 << 15 << true << "fast=1&seed=4&count=1000";
    QTest::newRow("fast=0 dropped") << "?fast=0&seed=2" << 2u << 1000000 << 20 << 20 << false << "seed=2";
  }
  void RepeatQueryRepeatsTheRun() {
    QFETCH(QString, query);
    QFETCH(uint, seed);
    QFETCH(int, count);
    QFETCH(int, spacing);
    QFETCH(int, length);
    QFETCH(bool, fast);
    RunSettings run;
    run.Seed = seed;
    run.Count = count;
    run.Spacing = spacing;
    run.Length = length;
    run.Fast = fast;
    const QString written = RepeatQuery(query, run);
    QTEST(written, "written");
    const CommandLine read = ReadPageAddress(written);
    QCOMPARE(read.What, CommandLine::Action::Window);
    // Even a run with default settings must write its seed, since without one the address would
    // not name this run.
    QVERIFY(read.Start.SeedGiven);
    QCOMPARE(read.Start.Run.Seed, run.Seed);
    QCOMPARE(read.Start.Run.Count, run.Count);
    QCOMPARE(read.Start.Run.Fast, run.Fast);
    // The address of a fast drop leaves out spacing and length, so reading it back gives 20 and 20
    // instead of the run's 10 and 15.
    if (!fast) {
      QCOMPARE(read.Start.Run.Spacing, run.Spacing);
      QCOMPARE(read.Start.Run.Length, run.Length);
    }
  }
};

}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::PageAddressTest)
#include "page_address_test.moc"
