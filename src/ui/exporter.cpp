#include "ui/exporter.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMessageBox>
#include <QSaveFile>
#include <QStandardPaths>
#include <stdexcept>

#include "ui/application.h"
#include "ui/page_bridge.h"

namespace buffon {

namespace {
// The file dialog is told the suffix of the suggested name: a name typed
// without it gets it before the dialog looks for the file, so the question
// whether to replace one comes whenever the save would replace it.
QString SavePathFromDialog(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter) {
  QFileDialog dialog(parent, caption, suggested, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QFileInfo(suggested).suffix());
  if (dialog.exec() != QDialog::Accepted) return QString();
  return dialog.selectedFiles().value(0);
}

// A kind of file is known by its suffix: pictures are PNG, tables CSV.
QString KindOf(const QString& name) { return QFileInfo(name).suffix().toLower(); }

// The user's own folder for a kind of file: pictures in Pictures, tables in
// Documents. A folder the system names but that does not exist (a Linux
// desktop without them, a home folder made by hand) gives the home folder,
// where a dialog opened on a missing folder would fall back on the working
// folder: the program's own, often not writable, from a shortcut.
QString UsersFolderFor(const QString& kind) {
  const QString folder = QStandardPaths::writableLocation(
      kind == QLatin1String("png") ? QStandardPaths::PicturesLocation : QStandardPaths::DocumentsLocation);
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

// A disk that is nearly full takes the part of a write that fits without a
// word; only the next write is refused, with the system's reason. So the
// writes go on until all is written or one is refused.
bool WriteAll(QSaveFile& file, const QByteArray& bytes) {
  for (qint64 done = 0; done < bytes.size();) {
    const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
    if (written <= 0) return false;
    done += written;
  }
  return true;
}

// Why a save failed, as the system gives it. The file is first written as
// a temporary file beside it; when that cannot be made, the folder is what
// stops the save, however writable the file itself is.
QString SaveFailure(const QSaveFile& file, const QString& path) {
  if (file.error() != QFileDevice::OpenError) return file.errorString();
  return QStringLiteral("the folder %1 cannot be written (%2)")
      .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()), file.errorString());
}
}  // namespace

TExporter::TExporter(QWidget* parent) : parent_(parent) {
  chooseSavePath_ = [this](const QString& caption, const QString& suggested, const QString& filter) {
    return SavePathFromDialog(parent_, caption, suggested, filter);
  };
}

void TExporter::CopyImage(const QImage& image) { QGuiApplication::clipboard()->setImage(image); }

void TExporter::CopyText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

// Made in memory, the PNG is then written as any other bytes: a disk that
// fills up is told as the system tells it, where the PNG writer writing to
// the file would say only that it failed.
void TExporter::SaveImage(const QImage& image, const QString& name) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "PNG");
  if (!writer.write(image))
    throw std::runtime_error("The picture could not be made as PNG: " + writer.errorString().toStdString());
  SaveBytes(png, QStringLiteral("Save picture as"), name, QStringLiteral("PNG image (*.png)"));
}

// In a page the browser decides where a download goes; on the desktop the
// dialog starts where this kind of file was saved last.
void TExporter::SaveBytes(const QByteArray& bytes, const QString& caption, const QString& name, const QString& filter) {
  if (DownloadInstead(bytes, name)) return;
  const QString suggested = QDir(StartFolder(name)).filePath(name);
  const QString path = chooseSavePath_ ? chooseSavePath_(caption, suggested, filter) : QString();
  if (!path.isEmpty() && SaveFile(path, bytes)) lastFolders_.insert(KindOf(name), QFileInfo(path).absolutePath());
}

// Each kind keeps a folder of its own: pictures and tables start in folders
// of their own, and a table saved among documents should not send the next
// picture there (the system's own save dialog remembers a folder a file type
// the same way). A folder removed since it was used gives way to the user's
// folder for the kind. Only a save that succeeded moves the start: a folder
// that refused the file is no place to start the next save.
QString TExporter::StartFolder(const QString& name) const {
  const QString last = lastFolders_.value(KindOf(name));
  return !last.isEmpty() && QFileInfo(last).isDir() ? last : UsersFolderFor(KindOf(name));
}

// Writes through a temporary file beside the target, which replaces the
// target only once all was written: a failed save leaves no part of a file.
bool TExporter::SaveFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  // Unbuffered, each write goes to the system at once: the write refused is
  // the one that says why.
  if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && WriteAll(file, bytes) && file.commit()) return true;
  const QString reason = SaveFailure(file, path);
  file.cancelWriting();
  QMessageBox* box =
      PlainTextBox(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
                   QStringLiteral("Could not save %1: %2").arg(QDir::toNativeSeparators(path), reason), parent_);
  box->setObjectName(QStringLiteral("SaveErrorBox"));
  OpenBox(box);
  return false;
}

}  // namespace buffon
