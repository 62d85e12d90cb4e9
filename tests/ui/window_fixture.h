// What the window's tests share: a started window, its controls by their
// layout names, its context menus, the tables taken out of it, and a folder
// where saving fails.
#pragma once

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "report/run_report.h"
#include "sim/run_state.h"
#include "ui/form1.h"

namespace buffon::test {

// How StartedWindow starts its window.
struct WindowStart {
  int CountItem = 0;   // the first drop's item of the count: 1,000 needles
  int TextHeight = 0;  // the screen's text height; 0 measures it
  double Zoom = 1;
  uint32_t Seed = 1;
  int32_t Spacing = 20, Length = 20;
};

// A window shown and activated, whose first drop is the plotted one from
// its seed (1 unless given); none if it was never shown or activated.
inline std::unique_ptr<TForm1> StartedWindow(const WindowStart& start = {}) {
  auto form = std::make_unique<TForm1>(nullptr, start.TextHeight);
  RunSettings run;
  run.Seed = start.Seed;
  run.Count = NeedleCountForItem(start.CountItem);
  run.Spacing = start.Spacing;
  run.Length = start.Length;
  form->SetFirstRun(run, true);
  form->SetZoom(start.Zoom);
  form->show();
  if (!QTest::qWaitForWindowExposed(form.get())) return nullptr;
  if (!QTest::qWaitFor([&] { return form->Activated(); }, 10000)) return nullptr;
  return form;
}

// A control of the window by its layout name. A name the layout lacks ends
// the test program with the name, not with a crash somewhere after.
template <class T>
T* Child(const QObject* form, const char* name) {
  T* control = form->findChild<T*>(QString::fromLatin1(name));
  if (!control) qFatal("no control %s of that type", name);
  return control;
}

// Counts the times a widget is shown, as a screen reader is told of it.
class ShowCounter : public QObject {
 public:
  ShowCounter(QWidget* widget, int& shown) : shown_(shown) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    shown_ += event->type() == QEvent::Show;
    return false;
  }

 private:
  int& shown_;
};

// The window's keys reach it while it is the active window, which the
// offscreen platform leaves to nobody once a dialog or box has closed.
inline bool Reactivated(QWidget* window) {
  window->activateWindow();
  return QTest::qWaitForWindowActive(window);
}

// The context menu that is open, by its control's name, or none.
inline QMenu* OpenMenu(const char* control) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* menu = qobject_cast<QMenu*>(w);
        menu && menu->isVisible() && menu->objectName() == control + QString("Menu"))
      return menu;
  return nullptr;
}

// A menu's action by its text, without its mnemonic and the key shown after a tab.
inline QAction* ActionOf(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions())
    if (action->text().section('\t', 0, 0).remove('&') == text) return action;
  return nullptr;
}

// A right click as the window system delivers it, which opens a context menu.
inline void RightClick(QWidget* control, QPoint at) {
  QWidget* window = control->window();
  QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, control->mapTo(window, at));
}

// The horizontal centres of the letters label draws, in form's coordinates,
// from its pixels: each run of columns holding ink is one letter.
inline QList<double> DrawnLetterCentres(QWidget* form, QWidget* label) {
  const QImage shot = label->grab().toImage();
  const double left = label->mapTo(form, QPoint(0, 0)).x();
  QList<double> centres;
  int from = -1;
  for (int x = 0; x <= shot.width(); ++x) {
    bool ink = false;
    for (int y = 0; x < shot.width() && y < shot.height() && !ink; ++y) ink = qGray(shot.pixel(x, y)) < 128;
    if (ink && from < 0) from = x;
    if (!ink && from >= 0) {
      centres << left + (from + x) / 2.0;
      from = -1;
    }
  }
  return centres;
}

// A table copied or saved from the window, as rows of cells.
inline QList<QStringList> Parsed(const QString& text, const QString& separator, const QString& lineEnd) {
  QList<QStringList> rows;
  QStringList lines = text.split(lineEnd);
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  for (const QString& line : lines) rows << line.split(separator);
  return rows;
}

// The needles (or crossings) a run's columns add up to.
inline int64_t Sum(const std::vector<int32_t>& v) { return std::accumulate(v.begin(), v.end(), int64_t{0}); }

// Where saving must fail: a folder nobody may write into, made in temporary
// if need be; none if it could not be made. root may write into any folder
// of a disk, but not into /proc; Wine shows it as Z:/proc.
inline QString UnwritableFolder(const QTemporaryDir& temporary) {
#ifdef _WIN32
  (void)temporary;
  return "Z:/proc";
#else
  if (geteuid() == 0) return "/proc";
  const QString folder = temporary.filePath("read-only");
  if (!QDir().mkdir(folder) || !QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner)) return {};
  return folder;
#endif
}

}  // namespace buffon::test
