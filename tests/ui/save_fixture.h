// What the tests of saving share: the keys that save, the box a failed save
// shows, and what a folder and a file hold after a save.
#pragma once

#include <QDir>
#include <QFile>
#include <QKeyCombination>
#include <QMessageBox>
#include <QTest>

#include "ui/form1.h"

namespace buffon::test {

// The keys that save, the page they act on and the name they suggest.
struct SaveKey {
  const char* what;
  int page;
  QKeyCombination key;
  const char* fileName;
  const char* typed;  // the name typed into the dialog, without its suffix
};
inline const SaveKey kSaveKeys[] = {
    {"picture", 0, Qt::CTRL | Qt::Key_S, "needles.png", "needles"},
    {"table", 1, Qt::CTRL | Qt::SHIFT | Qt::Key_S, "distribution.csv", "distribution"},
};

// The box a failed save shows, once it has been shown.
inline QMessageBox* SaveErrorBox(TForm1* form) {
  auto* box = form->findChild<QMessageBox*>(QStringLiteral("SaveErrorBox"));
  return box && QTest::qWaitFor([box] { return box->isVisible(); }) ? box : nullptr;
}

inline QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

inline QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name);
}

}  // namespace buffon::test
