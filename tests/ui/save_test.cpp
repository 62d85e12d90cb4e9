// Saving a picture or the table through the real file dialog, and the boxes
// of saves that fail: a file is never replaced unasked, and a failure says
// what the system gives as its cause, with names shown as they are written.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QStorageInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <functional>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "tests/ui/test_classes.h"
#include "ui/form1.h"
#include "ui/image.h"

namespace buffon::test {
namespace {

// A started window whose first drop is plotted from seed 1: 1,000 needles
// unless another item of the count is given.
std::unique_ptr<TForm1> StartedWindow(int countItem = 0) {
  auto form = std::make_unique<TForm1>();
  RunSettings run;
  run.Seed = 1;
  run.Count = NeedleCountForItem(countItem);
  form->SetFirstRun(run, true);
  form->show();
  if (!QTest::qWaitForWindowExposed(form.get())) return nullptr;
  if (!QTest::qWaitFor([&] { return form->Activated(); }, 10000)) return nullptr;
  return form;
}

template <class T>
T* Child(QObject* form, const char* name) {
  return form->findChild<T*>(QString::fromLatin1(name));
}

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

// The window's keys reach it while it is the active window, which the
// offscreen platform leaves to nobody once a dialog or box has closed.
bool Reactivated(QWidget* window) {
  window->activateWindow();
  return QTest::qWaitForWindowActive(window);
}

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name);
}

// The box a failed save shows, and its text, once it has been shown.
QMessageBox* SaveErrorBox(TForm1* form) {
  auto* box = form->findChild<QMessageBox*>(QStringLiteral("SaveErrorBox"));
  return box && QTest::qWaitFor([box] { return box->isVisible(); }) ? box : nullptr;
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

// The keys that save, the page they act on and the name they suggest.
struct SaveKey {
  const char* what;
  int page;
  QKeyCombination key;
  const char* fileName;
  const char* typed;  // the name typed into the dialog, without its suffix
};
const SaveKey kSaveKeys[] = {
    {"picture", 0, Qt::CTRL | Qt::Key_S, "needles.png", "needles"},
    {"table", 1, Qt::CTRL | Qt::SHIFT | Qt::Key_S, "distribution.csv", "distribution"},
};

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

  // A name that looks like markup is shown as written, in a box whose text
  // is plain; the save fails since nobody may write into the folder.
  void aNameWithMarkupIsShownAsWritten() {
    auto form = StartedWindow();
    QVERIFY(form);
    QTemporaryDir temporary;
#ifdef _WIN32
    const QString folder = "Z:/proc";
#else
    QString folder = "/proc";
    if (geteuid() != 0) {
      folder = temporary.filePath("read-only");
      QVERIFY(QDir().mkdir(folder));
      QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
#endif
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
const bool registeredDialog = Register<SaveDialogTest>();

#ifndef _WIN32
QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The folders tests/ui/save_failures.sh mounts for these tests.
QString MountedFolder(const char* variable) { return qEnvironmentVariable(variable); }

// Fills the disk of folder until one block is left: a save larger than that
// writes its first block and is refused the rest, the way a disk fills up.
bool FillLeavingOneBlock(const QString& folder) {
  const QStorageInfo disk(folder);
  const qint64 block = disk.blockSize();
  QFile filler(folder + "/filler");
  if (block <= 0 || !filler.open(QIODevice::WriteOnly)) return false;
  const QByteArray zeros(disk.bytesAvailable() - block, '\0');
  return filler.write(zeros) == zeros.size() && filler.flush() && QStorageInfo(folder).bytesAvailable() == block;
}

// Runs only when named, by tests/ui/save_failures.sh, which mounts a disk of
// 16 KB and a read-only folder in a mount namespace of its own.
class SaveFailureTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    QVERIFY2(!MountedFolder("BUFFON_SMALL_DISK").isEmpty() && !MountedFolder("BUFFON_READ_ONLY_FOLDER").isEmpty(),
             "run by tests/ui/save_failures.sh, which mounts the folders these tests save into");
  }

  // After a plotted drop of 1,000,000 needles the picture's PNG and the
  // table's CSV (364 lines) are each larger than the one block left.
  void aFullDiskSaysSoAndLeavesNothing() {
    const QString disk = MountedFolder("BUFFON_SMALL_DISK");
    QCOMPARE(Entries(disk), QStringList());
    auto form = StartedWindow(3);
    QVERIFY(form);
    QCOMPARE(form->Run().NeedleCount, 1000000);
    QVERIFY(FillLeavingOneBlock(disk));
    const qint64 left = QStorageInfo(disk).bytesAvailable();

    QTemporaryDir roomy;
    for (const SaveKey& save : kSaveKeys) {
      Child<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(save.page);
      QVERIFY(Reactivated(form.get()));
      QString target = roomy.filePath(save.fileName);
      form->SetSavePathChooser([&](const QString&, const QString&, const QString&) { return target; });
      QTest::keyClick(form.get(), save.key.key(), save.key.keyboardModifiers());
      QVERIFY2(
          QFileInfo(target).size() > left,
          qPrintable(
              QString("%1: %2 bytes, %3 left on the disk").arg(save.what).arg(QFileInfo(target).size()).arg(left)));
      target = disk + "/" + save.fileName;
      QTest::keyClick(form.get(), save.key.key(), save.key.keyboardModifiers());
      QMessageBox* box = SaveErrorBox(form.get());
      QVERIFY2(box, save.what);
      QCOMPARE(box->text(), "Could not save " + target + ": " + SystemReason(ENOSPC));
      box->close();
      QTRY_VERIFY(!form->findChild<QMessageBox*>(QStringLiteral("SaveErrorBox")));
      QCOMPARE(Entries(disk), QStringList{"filler"});
    }
  }

  // The file may be written, its folder may not: the temporary file the save
  // writes first cannot be made, and the box says the folder is the cause.
  void aFolderThatCannotBeWrittenIsNamed() {
    const QString folder = MountedFolder("BUFFON_READ_ONLY_FOLDER");
    const QString target = folder + "/needles.png";
    const QByteArray before = Contents(target);
    const QStringList entries = Entries(folder);
    QVERIFY2(QFileInfo(target).isWritable(), qPrintable(target));
    QVERIFY2(!QFile(folder + "/probe").open(QIODevice::WriteOnly), qPrintable(folder));

    auto form = StartedWindow();
    QVERIFY(form);
    form->SetSavePathChooser([&](const QString&, const QString&, const QString&) { return target; });
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    QMessageBox* box = SaveErrorBox(form.get());
    QVERIFY(box);
    QCOMPARE(box->text(), "Could not save " + target + ": the folder " + folder + " cannot be written (" +
                              SystemReason(EROFS) + ")");
    box->close();
    QCOMPARE(Contents(target), before);
    QCOMPARE(Entries(folder), entries);
  }
};
const bool registeredFailure = Register<SaveFailureTest>(false);
#endif

}  // namespace
}  // namespace buffon::test

#include "save_test.moc"
