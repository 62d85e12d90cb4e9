// The memos' paste: whatever the clipboard offers or lacks, the plain text
// it holds and nothing else, and never a crash.
#include "ui/memo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <functional>

#include "tests/ui/test_main.h"
#include "ui/form1.h"

namespace buffon::test {
namespace {

// Sends key presses to each of the form's four memos and compares the whole text afterwards, so
// that both a lost paste and a stray extra character show. Every offer is tried with both paste
// shortcuts on a freshly reset memo.
class MemoTest : public QObject {
  Q_OBJECT
 private slots:
  void pasteTakesTheOfferedTextAlone() {
    TForm1 form;
    const struct {
      const char* what;
      // A factory, not an object: setMimeData hands ownership to the clipboard, so each of the
      // eight pastes per offer needs data of its own.
      std::function<QMimeData*()> offered;
      QString pasted;
    } cases[] = {
        // What a clipboard nobody owns offers: no format at all.
        {"no format", [] { return new QMimeData; }, ""},
        {"binary data",
         [] {
           auto* data = new QMimeData;
           // The explicit length 4 is needed because the first byte is zero and would otherwise
           // end the string at once.
           data->setData("application/octet-stream", QByteArray("\0\x01\xff\xfe", 4));
           data->setData("image/png", QByteArray(1000, '\x89'));
           return data;
         },
         ""},
        {"rich text with its plain text",
         [] {
           auto* data = new QMimeData;
           data->setHtml("<b>bold</b>");
           data->setText("plain");
           return data;
         },
         "plain"},
        {"a megabyte of text",
         [] {
           auto* data = new QMimeData;
           data->setText(QString(1 << 20, 'x'));
           return data;
         },
         QString(1 << 20, 'x')},
    };
    for (const char* name : {"Memo1", "Memo2", "Memo3", "Memo4"}) {
      auto* memo = form.findChild<TMemo*>(name);
      QVERIFY2(memo, name);
      for (const auto& c : cases) {
        for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}) {
          memo->setPlainText("before");
          // setPlainText leaves the cursor at the start, where a paste would land before the old
          // text.
          memo->moveCursor(QTextCursor::End);
          QGuiApplication::clipboard()->setMimeData(c.offered());
          QTest::keySequence(memo, key);
          QVERIFY2(memo->toPlainText() == "before" + c.pasted,
                   qPrintable(QString("%1, %2, %3").arg(name, c.what, key.toString())));
        }
      }
    }
  }
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::MemoTest)
#include "memo_test.moc"
