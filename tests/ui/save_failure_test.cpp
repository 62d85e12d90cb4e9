// The boxes of saves that fail on a full disk and in a folder that cannot be
// written: each says what the system gives as its cause, and leaves nothing
// behind. Run by tests/ui/save_failures.sh, which mounts the folders.
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStorageInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>

#include "tests/ui/save_fixture.h"
#include "tests/ui/test_main.h"
#include "tests/ui/window_fixture.h"

namespace buffon::test {
namespace {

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

// Run by tests/ui/save_failures.sh, which mounts a disk of 16 KB and a
// read-only folder in a mount namespace of its own.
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
    auto form = StartedWindow({.CountItem = 3});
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

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::SaveFailureTest)
#include "save_failure_test.moc"
