// The program started under a locale whose decimal separator is a comma
// (run with LC_ALL=de_DE.UTF-8), and a change of locale while it runs.
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "tests/ui/test_classes.h"
#include "ui/form1.h"
#include "ui/label.h"
#include "ui/radio_group.h"

namespace buffon::test {
namespace {

class CommaLocaleStartTest : public QObject {
  Q_OBJECT
 private slots:
  void textsUseTheSeparatorsOfTheLocaleAtStart() {
    QCOMPARE(QLocale::system().decimalPoint(), QString(","));
    TForm1 form;
    QCOMPARE(form.Settings().DecimalSeparator, ',');
    QCOMPARE(form.Settings().ThousandSeparator, '.');
    form.findChild<TRadioGroup*>("CountGrp")->SetItemIndex(0);
    form.findChild<QPushButton*>("GraphitBtn")->click();
    const QString result = form.findChild<TLabel*>("Label1")->Caption();
    QVERIFY2(result.contains(QRegularExpression("\\rp = \\d+/1000\\*20/20 = 0,\\d\\d\\d\\r")), qPrintable(result));
    QVERIFY2(result.contains(QRegularExpression(" Estimate of Pi= 2/p= \\d,\\d{6}$")), qPrintable(result));
    QVERIFY(form.findChild<TLabel*>("TimeLbl")->Caption().contains(
        QRegularExpression("^Run time: +\\d+,\\d\\d\\d seconds$")));

    // The system announces other regional settings: the next texts follow them.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(&form, &change);
    form.findChild<QPushButton*>("GraphitBtn")->click();
    QVERIFY(form.findChild<TLabel*>("Label1")->Caption().contains(QRegularExpression("= 0\\.\\d\\d\\d\\r")));
    QVERIFY(form.findChild<TLabel*>("TimeLbl")->Caption().contains(QRegularExpression("\\d\\.\\d\\d\\d seconds$")));
  }
};

const bool registered = Register<CommaLocaleStartTest>(false);

}  // namespace
}  // namespace buffon::test

#include "locale_test.moc"
