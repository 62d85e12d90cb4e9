// Saving a picture or the table through the real file dialog: where it
// starts, a file never replaced unasked, and a failure's box showing names
// as they are written.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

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

// The working folder, which a dialog opened on no folder of its own would
// start in.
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

// Once the file dialog opens, goes to folder in it and types name into its
// file-name field as a user does, over the name it suggests, and presses Enter;
// a question whether to replace a file is answered with answer. A dialog
// still open then is cancelled with Escape.
void TypeIntoSaveDialog(QObject* owner, const QString& folder, const char* name, QMessageBox::StandardButton answer,
                        DialogRun& run) {
  WhenModal<QFileDialog>(owner, [folder, name, answer, &run](QFileDialog* dialog) {
    run.shown = true;
    dialog->setDirectory(folder);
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

// Where a save's dialog opened and the name it suggested.
struct DialogStart {
  QString folder, name;
};

// Saves with save's key through the dialog, as a user does: once it opens,
// where it starts and the name it suggests are noted; given a folder, the
// user goes to it in the dialog, types the name and presses Enter. Without
// one, or with a dialog still open then, it is cancelled.
DialogStart SaveThroughDialog(TForm1* form, const SaveKey& save, const QString& folder = {}, const char* name = "") {
  DialogStart start;
  Child<QTabWidget>(form, "PageControl1")->setCurrentIndex(save.page);
  if (!Reactivated(form)) return {QStringLiteral("(the window was not active again)"), {}};
  WhenModal<QFileDialog>(form, [&start, folder, name](QFileDialog* dialog) {
    start.folder = dialog->directory().absolutePath();
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!field) return dialog->reject();
    start.name = field->text();
    if (folder.isEmpty()) return dialog->reject();
    dialog->setDirectory(folder);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, name);
    QTest::keyClick(field, Qt::Key_Return);
    if (dialog->isVisible()) dialog->reject();
  });
  QTest::keyClick(form, save.key.key(), save.key.keyboardModifiers());
  return start;
}

// The same folder, however it is written: Wine's folders of a profile may
// be links, and Windows' names ignore case.
bool SameFolder(const QString& a, const QString& b) {
  const QString first = QFileInfo(a).canonicalFilePath(), second = QFileInfo(b).canonicalFilePath();
#ifdef Q_OS_WIN
  return !first.isEmpty() && first.compare(second, Qt::CaseInsensitive) == 0;
#else
  return !first.isEmpty() && first == second;
#endif
}

#define COMPARE_FOLDER(actual, expected) \
  QVERIFY2(SameFolder(actual, expected), qPrintable(QString("started in %1, not %2").arg(actual, expected)))

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class SaveDialogTest : public QObject {
  Q_OBJECT
 private slots:
  // Qt's own dialog on every platform: a native one has no field to type
  // into. On Linux the user's folders are those a home of the test's own
  // names, in other words than Pictures and Documents, as a desktop in
  // another language names them; Windows names them by the profile, and
  // Wine's prefix has them.
  void initTestCase() {
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
#ifndef Q_OS_WIN
    QVERIFY(home_.isValid());
    qputenv("HOME", QFile::encodeName(home_.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.filePath(".config")));
    QVERIFY(QDir(home_.path()).mkpath(".config") && QDir(home_.path()).mkpath("Bilder") &&
            QDir(home_.path()).mkpath("Dokumente"));
    QVERIFY(WriteFile(home_.filePath(".config/user-dirs.dirs"),
                      "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"));
#endif
  }
  void cleanupTestCase() { QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false); }

  // The first save of each kind starts in the user's folder for it,
  // pictures in Pictures and tables in Documents, never in the working
  // folder (the program's own, from a shortcut), with the name it suggests.
  void theFirstSaveStartsInTheUsersFolderForItsKind() {
    auto form = StartedWindow();
    QVERIFY(form);
    QTemporaryDir working;
    const WorkingFolder inIt(working.path());
    for (const SaveKey& save : kSaveKeys) {
      const DialogStart start = SaveThroughDialog(form.get(), save);
      COMPARE_FOLDER(start.folder, UsersFolder(save));
      QCOMPARE(start.name, QString(save.fileName));
    }
    QCOMPARE(Entries(working.path()), QStringList{});
  }

  // A folder a file was saved in is where the next save of that kind
  // starts, the other kind keeping its own; a folder removed since gives
  // way to the user's folder again.
  void theNextSaveStartsWhereItsKindWasSaved() {
    auto form = StartedWindow();
    QVERIFY(form);
    QTemporaryDir temporary;
    const SaveKey &picture = kSaveKeys[0], &table = kSaveKeys[1];
    const QString pictures = temporary.filePath("my pictures"), tables = temporary.filePath("tables");
    QVERIFY(QDir().mkpath(pictures) && QDir().mkpath(tables));

    SaveThroughDialog(form.get(), picture, pictures, "mine");
    QVERIFY(QFile::exists(pictures + "/mine.png"));
    DialogStart start = SaveThroughDialog(form.get(), picture);
    COMPARE_FOLDER(start.folder, pictures);
    QCOMPARE(start.name, QString(picture.fileName));
    COMPARE_FOLDER(SaveThroughDialog(form.get(), table).folder, UsersFolder(table));

    SaveThroughDialog(form.get(), table, tables, "counts");
    QVERIFY(QFile::exists(tables + "/counts.csv"));
    COMPARE_FOLDER(SaveThroughDialog(form.get(), table).folder, tables);
    COMPARE_FOLDER(SaveThroughDialog(form.get(), picture).folder, pictures);

    QVERIFY(QDir(pictures).removeRecursively());
    start = SaveThroughDialog(form.get(), picture);
    COMPARE_FOLDER(start.folder, UsersFolder(picture));
    QCOMPARE(start.name, QString(picture.fileName));
    COMPARE_FOLDER(SaveThroughDialog(form.get(), table).folder, tables);
  }

  // A save that failed leaves the next one starting where it did: a folder
  // that refused the file is no place to start again. (The path is given
  // without the dialog, which would list all of the system's folder that
  // refuses it.)
  void aFailedSaveDoesNotMoveTheStart() {
    auto form = StartedWindow();
    QVERIFY(form);
    QTemporaryDir temporary;
    const QString folder = UnwritableFolder(temporary);
    QVERIFY(!folder.isEmpty());
    QStringList suggested;
    form->SetSavePathChooser([&](const QString&, const QString& path, const QString&) {
      suggested << path;
      return folder + "/refused.png";
    });
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    QMessageBox* box = SaveErrorBox(form.get());
    QVERIFY(box);
    box->close();
    QVERIFY(Reactivated(form.get()));
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(suggested.size(), 2);
    for (const QString& path : suggested) {
      QCOMPARE(QFileInfo(path).fileName(), QString("needles.png"));
      COMPARE_FOLDER(QFileInfo(path).absolutePath(), UsersFolder(kSaveKeys[0]));
    }
  }

#ifndef Q_OS_WIN
  // A user's folder that does not exist gives the home folder. (A test on
  // Windows would have to remove the profile's own folder.)
  void aMissingUsersFolderGivesTheHomeFolder() {
    for (const SaveKey& save : kSaveKeys) {
      const QString folder = UsersFolder(save);
      QVERIFY(QDir(folder).removeRecursively());
      auto form = StartedWindow();
      QVERIFY(form);
      const DialogStart start = SaveThroughDialog(form.get(), save);
      QVERIFY(QDir().mkpath(folder));
      COMPARE_FOLDER(start.folder, home_.path());
      QCOMPARE(start.name, QString(save.fileName));
    }
  }
#endif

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
      Child<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(save.page);
      QVERIFY(Reactivated(form.get()));

      DialogRun run;
      TypeIntoSaveDialog(form.get(), temporary.path(), save.typed, QMessageBox::No, run);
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
    DialogRun run;
    TypeIntoSaveDialog(form.get(), temporary.path(), "needles", QMessageBox::Yes, run);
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

 private:
  // The folder the user keeps a kind of file in, as the test expects it.
  QString UsersFolder(const SaveKey& save) const {
    const bool picture = QString(save.fileName).endsWith(".png");
#ifdef Q_OS_WIN
    return QDir(qEnvironmentVariable("USERPROFILE")).filePath(picture ? "Pictures" : "Documents");
#else
    return home_.filePath(picture ? "Bilder" : "Dokumente");
#endif
  }

#ifndef Q_OS_WIN
  QTemporaryDir home_;
#endif
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::SaveDialogTest)
#include "save_dialog_test.moc"
