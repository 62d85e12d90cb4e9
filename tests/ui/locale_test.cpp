// The program started under a user's regional settings (run with LC_ALL set
// to the locale), and a change of them while it runs: every text with a
// number shows that locale's own separators, whatever the character.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <optional>

#include "tests/ui/test_main.h"
#include "ui/form1.h"
#include "ui/label.h"
#include "ui/radio_group.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace buffon::test {
namespace {

struct Separators {
  const char* Locale;
  char32_t Decimal, Thousands;
};

// The separators each locale's users see, from Qt's own locale data (which
// Linux desktops use).
constexpr Separators kLocales[] = {
    {"de_DE", U',', U'.'},
    {"fr_FR", U',', U'\u202F'},       // narrow no-break space
    {"de_CH", U'.', U'\u2019'},       // right single quotation mark
    {"ar_EG", U'\u066B', U'\u066C'},  // Arabic decimal and thousands separators
    {"pl_PL", U',', U'\u00A0'},       // no-break space
    {"C", U'.', U','},
};

const Separators* Expected(const QByteArray& locale) {
  for (const Separators& s : kLocales)
    if (locale == s.Locale || locale.startsWith(QByteArray(s.Locale) + '.')) return &s;
  return nullptr;
}

QString Text(char32_t c) { return QString::fromUcs4(&c, 1); }

#ifdef Q_OS_WIN
// Windows keeps regional data of its own, and a user's settings there may
// differ from Qt's data (French groups with U+00A0, Egyptian Arabic writes
// "." and ","): the program shows what Windows gives the user. Wine takes the
// user's locale from LC_ALL; the locale's name checks that it did.
std::optional<Separators> WindowsSeparators(const QByteArray& locale) {
  wchar_t name[LOCALE_NAME_MAX_LENGTH], decimal[8], thousands[8];
  if (!GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) ||
      GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8) != 2 ||
      GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, thousands, 8) != 2)
    return std::nullopt;
  const QString expectedName =
      locale == "C" ? QStringLiteral("en-US") : QString::fromLatin1(locale.left(5)).replace('_', '-');
  if (QString::fromWCharArray(name) != expectedName) return std::nullopt;
  return Separators{"", static_cast<char32_t>(decimal[0]), static_cast<char32_t>(thousands[0])};
}
#endif

class LocaleStartTest : public QObject {
  Q_OBJECT
 private slots:
  void textsUseTheSeparatorsOfTheLocaleAtStart() {
    const QByteArray locale = qgetenv("LC_ALL");
    const Separators* known = Expected(locale);
    QVERIFY2(known, qPrintable("no separators known for LC_ALL=" + locale + "; run with one of the table's locales"));
#ifdef Q_OS_WIN
    const std::optional<Separators> windows = WindowsSeparators(locale);
    QVERIFY2(windows, qPrintable("Windows does not give the user the locale of LC_ALL=" + locale));
    const Separators* expected = &*windows;
#else
    const Separators* expected = known;
#endif
    TForm1 form;
    QCOMPARE(form.Settings().DecimalSeparator, expected->Decimal);
    QCOMPARE(form.Settings().ThousandSeparator, expected->Thousands);
    CheckTexts(form, *expected);
    if (QTest::currentTestFailed()) return;

    // The system announces other regional settings: the next texts follow them.
    const bool french = locale.startsWith("fr_FR");
    QLocale::setDefault(QLocale(french ? "de_CH" : "fr_FR"));
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(&form, &change);
    CheckTexts(form, *Expected(french ? "de_CH" : "fr_FR"));
  }

 private:
  // A plotted drop of 1,000 for the result texts, then a fast drop of
  // 1,000,000 for the table, whose sums run to seven digits.
  void CheckTexts(TForm1& form, const Separators& s) {
    const QString dec = QRegularExpression::escape(Text(s.Decimal));
    const QString group = QRegularExpression::escape(Text(s.Thousands));
    auto* pages = form.findChild<QTabWidget*>("PageControl1");
    pages->setCurrentIndex(0);
    form.findChild<TRadioGroup*>("CountGrp")->SetItemIndex(0);
    form.findChild<QPushButton*>("GraphitBtn")->click();
    const QString result = form.findChild<TLabel*>("Label1")->Caption();
    QVERIFY2(result.contains(QRegularExpression("\\rp = \\d+/1000\\*20/20 = 0" + dec + "\\d\\d\\d\\r")),
             qPrintable(result));
    QVERIFY2(result.contains(QRegularExpression(" Estimate of Pi= 2/p= \\d" + dec + "\\d{6}$")), qPrintable(result));
    const QString time = form.findChild<TLabel*>("TimeLbl")->Caption();
    QVERIFY2(time.contains(QRegularExpression("^Run time: +\\d+" + dec + "\\d\\d\\d seconds$")), qPrintable(time));

    form.findChild<TRadioGroup*>("CountGrp")->SetItemIndex(3);
    form.findChild<QPushButton*>("FastCalcBtn")->click();
    pages->setCurrentIndex(1);
    // Line by line from the document: its plain text would turn no-break spaces into blanks.
    QStringList lines;
    const QTextDocument* table = form.findChild<QPlainTextEdit*>("Memo3")->document();
    for (QTextBlock block = table->begin(); block.isValid(); block = block.next()) lines << block.text();
    QCOMPARE(lines.size(), 364);
    const QString real = "\\d" + dec + "\\d{4}";
    QVERIFY2(lines[180].contains(QRegularExpression("^ 89" + dec + "8     \\d{5}    \\d{4}    " + real + "   " + real +
                                                    "    " + real + "  " + real + "$")),
             qPrintable(lines[180]));
    QVERIFY2(lines[361].contains(
                 QRegularExpression("^Sums +\\d{3}" + group + "\\d{3}  1" + group + "000" + group + "000    $")),
             qPrintable(lines[361]));
    QVERIFY2(lines[362].endsWith(" 0" + Text(s.Decimal) + lines[362].right(3)), qPrintable(lines[362]));
    QVERIFY2(lines[363].contains(QRegularExpression("= 3" + dec + "1\\d{3} $")), qPrintable(lines[363]));
  }
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::LocaleStartTest)
#include "locale_test.moc"
