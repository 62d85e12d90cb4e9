// What takes a picture, a table or a result out of the program: the
// clipboard, or a file written whole or not at all (in a browser, a
// download). Needs no window: a window given is the parent of its dialog
// and of the box that says why a save failed.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <functional>

class QWidget;

namespace buffon {

class TExporter {
 public:
  // Given the caption, the suggested path (the folder the save starts in and
  // the suggested name) and the filter; the whole name of the file, suffix
  // and all, or empty to cancel.
  using SavePathChooser = std::function<QString(const QString&, const QString&, const QString&)>;

  // Saves ask Qt's file dialog for their path unless told otherwise.
  explicit TExporter(QWidget* parent);
  void SetSavePathChooser(SavePathChooser chooser) { chooseSavePath_ = std::move(chooser); }

  static void CopyImage(const QImage& image);
  static void CopyText(const QString& text);
  // The image as a PNG file, suggested under this name.
  void SaveImage(const QImage& image, const QString& name);
  // The bytes as a file, suggested under this name, asked for with this caption and filter.
  void SaveBytes(const QByteArray& bytes, const QString& caption, const QString& name, const QString& filter);

 private:
  bool SaveFile(const QString& path, const QByteArray& bytes);
  QString StartFolder(const QString& name) const;

  QWidget* parent_;
  SavePathChooser chooseSavePath_;
  // The folder each kind of file was last saved in this session, by its
  // suffix; kept in memory only, since the program writes no settings.
  QHash<QString, QString> lastFolders_;
};

}  // namespace buffon
