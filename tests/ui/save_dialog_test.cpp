// Saving a picture or the table through the real file dialog: a file is
// never replaced unasked, and a failure's box shows names as they are
// written.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "tests/ui/save_fixture.h"
#include "tests/ui/test_main.h"
#include "tests/ui/window_fixture.h"
#include "ui/image.h"

namespace buffon::test {
namespace {

// A key or click that opens a modal window returns only once it is closed:
// what is done in it is done from the event loop the window runs, as soon as
// a window of that type is the modal one.
template <class T>
void WhenModal(QObject* owner, std::function<void(T*)> action) {
  auto* poll = new QTimer(owner);
  QObject::connect(poll, &QTimer::timeout, owner, [poll, action] {
    auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!window || !window->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    action(window);
  });
  poll->start(10);
}

// Where the file dialog opens: a suggested name without a folder is in the
// working folder.
class WorkingFolder {
 public:
  explicit WorkingFolder(const QString& folder) : before_(QDir::currentPath()) { QDir::setCurrent(folder); }
  ~WorkingFolder() { QDir::setCurrent(before_); }

 private:
  QString before_;
};

// What happened in the file dialog of a save.
struct DialogRun {
  bool shown = false, typedIn = false;
  QString question;  // whether to replace a file, when asked
  bool openAfterAnswer = false;
};

// Once the file dialog opens, types name into its file-name field as a user
// does, over the name it suggests, and presses Enter; a question whether to
// replace a file is answered with answer. A dialog still open then is
// cancelled with Escape.
void TypeIntoSaveDialog(QObject* owner, const char* name, QMessageBox::StandardButton answer, DialogRun& run) {
  WhenModal<QFileDialog>(owner, [name, answer, &run](QFileDialog* dialog) {
    run.shown = true;
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!field) return dialog->reject();
    run.typedIn = true;
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, name);
    WhenModal<QMessageBox>(dialog, [answer, &run](QMessageBox* box) {
      run.question = box->text();
      QTest::mouseClick(box->button(answer), Qt::LeftButton);
    });
    QTest::keyClick(field, Qt::Key_Return);
    run.openAfterAnswer = dialog->isVisible();
    if (run.openAfterAnswer) QTest::keyClick(dialog, Qt::Key_Escape);
  });
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class SaveDialogTest : public QObject {
  Q_OBJECT
 private slots:
  // Qt's own dialog on every platform: a native one has no field to type into.
  void initTestCase() { QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true); }
  void cleanupTestCase() { QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false); }

  // A name typed without its suffix names the file the save would write:
  // the dialog asks before replacing it, No keeps the dialog open for
  // another name, and the file stays as it was.
  void aNameTypedWithoutItsSuffixAsksBeforeReplacing() {
    auto form = StartedWindow();
    QVERIFY(form);
    for (const SaveKey& save : kSaveKeys) {
      QTemporaryDir temporary;
      const QString existing = temporary.filePath(save.fileName);
      const QByteArray before("the file that was there before\n\x00\xff", 33);
      QVERIFY(WriteFile(existing, before));
      const WorkingFolder working(temporary.path());
      Child<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(save.page);
      QVERIFY(Reactivated(form.get()));

      DialogRun run;
      TypeIntoSaveDialog(form.get(), save.typed, QMessageBox::No, run);
      QTest::keyClick(form.get(), save.key.key(), save.key.keyboardModifiers());
      QVERIFY2(run.shown && run.typedIn, save.what);
      QVERIFY2(run.question.contains(save.fileName) && run.question.contains("replace"), qPrintable(run.question));
      QVERIFY2(run.openAfterAnswer, save.what);
      QCOMPARE(Contents(existing), before);
      QCOMPARE(Entries(temporary.path()), QStringList{save.fileName});
      QVERIFY(!form->findChild<QMessageBox*>(QStringLiteral("SaveErrorBox")));
    }
  }

  // Answered Yes, the question lets the save replace the file named with
  // its suffix, and no other.
  void yesReplacesTheFile() {
    auto form = StartedWindow();
    QVERIFY(form);
    QTemporaryDir temporary;
    const QString existing = temporary.filePath("needles.png");
    QVERIFY(WriteFile(existing, "old"));
    const WorkingFolder working(temporary.path());
    DialogRun run;
    TypeIntoSaveDialog(form.get(), "needles", QMessageBox::Yes, run);
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!run.question.isEmpty());
    QVERIFY(!run.openAfterAnswer);
    const QImage saved(existing, "PNG");
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
             Child<TImage>(form.get(), "Image1")->Canvas().Image().convertToFormat(QImage::Format_RGB32));
    QCOMPARE(Entries(temporary.path()), QStringList{"needles.png"});
  }

  // A box that follows a dialog opens once its window is active again, so
  // that a screen reader reads it whole; a window left inactive gets it all
  // the same, a moment later.
  void aBoxAfterADialogWaitsForItsWindow_data() {
    QTest::addColumn<bool>("reactivated");
    QTest::newRow("the window active again") << true;
    QTest::newRow("the window left inactive") << false;
  }
  void aBoxAfterADialogWaitsForItsWindow() {
    QFETCH(bool, reactivated);
    auto form = StartedWindow();
    QVERIFY(form);
    QTemporaryDir temporary;
    const QString folder = UnwritableFolder(temporary);
    QVERIFY(!folder.isEmpty());
    const QString target = folder + "/needles.png";
    // A dialog of its own in place of the file dialog; once it has closed,
    // another window is the active one, as while a window system is still
    // reactivating the window behind the dialog (some reactivate it at
    // once, others never: the other window makes it so on every platform).
    QWidget elsewhere;
    elsewhere.setWindowTitle("elsewhere");
    form->SetSavePathChooser([&](const QString&, const QString&, const QString&) {
      QDialog dialog(form.get());
      QTimer::singleShot(50, &dialog, &QDialog::accept);
      dialog.exec();
      elsewhere.show();
      elsewhere.activateWindow();
      if (!QTest::qWaitForWindowActive(&elsewhere)) return QString();
      return target;
    });
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(elsewhere.isActiveWindow(), "another window could not be made the active one");
    QVERIFY(!form->isActiveWindow());
    auto* box = form->findChild<QMessageBox*>(QStringLiteral("SaveErrorBox"));
    QVERIFY(box);
    QTest::qWait(300);
    QVERIFY2(!box->isVisible(), "the box opened while its window was inactive");
    if (reactivated) QVERIFY(Reactivated(form.get()));
    QTRY_VERIFY_WITH_TIMEOUT(box->isVisible(), reactivated ? 1000 : 5000);
    QVERIFY(box->text().startsWith("Could not save " + QDir::toNativeSeparators(target) + ": "));
    // Closed, the box gives the keyboard back to the window, whatever was
    // active before it.
    box->close();
    QTRY_VERIFY(form->isActiveWindow());
  }

  // A name that looks like markup is shown as written, in a box whose text
  // is plain; the save fails since nobody may write into the folder.
  void aNameWithMarkupIsShownAsWritten() {
    auto form = StartedWindow();
    QVERIFY(form);
    QTemporaryDir temporary;
    const QString folder = UnwritableFolder(temporary);
    QVERIFY(!folder.isEmpty());
    const QString target = folder + "/<b>needles.png";
    form->SetSavePathChooser([&](const QString&, const QString&, const QString&) { return target; });
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    QMessageBox* box = SaveErrorBox(form.get());
    QVERIFY(box);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QVERIFY2(box->text().startsWith("Could not save " + QDir::toNativeSeparators(target) + ": the folder " +
                                    QDir::toNativeSeparators(folder) + " cannot be written ("),
             qPrintable(box->text()));
    box->close();
    QVERIFY(!QFile::exists(target));
  }
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::SaveDialogTest)
#include "save_dialog_test.moc"
