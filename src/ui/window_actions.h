// Every key of the window and every context menu, in one table: what each
// action is called, its keys and hint, and the controls whose menus hold it.
// The window says what each action does; this class owns the keys and menus.
#pragma once

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "report/data_table.h"
#include "report/format.h"

class QPlainTextEdit;
class QTabWidget;

namespace buffon {

class TImage;
class TLabel;
class TStaticText;

enum class WindowAction {
  Stop,          // Escape: presses STOP while it is shown
  OpenHomePage,  // F1: the bottom line's link
  ZoomIn,
  ZoomOut,
  ZoomReset,
  FullScreen,
  CopyPicture,
  SavePicture,
  CopyTable,
  SaveTable,
  CopyResult,
  CopyData,
  SaveData,
  // The third page's own keys, taken only while it is shown.
  WatchPlay,
  WatchStep,
  WatchStep10,
  WatchStep100,
  WatchNewRun,
  // Shift+F10: the context menu of the control with the focus, as the Menu
  // key opens it; a control without one opens its page's menu.
  ContextMenu,
  // A page's keys for the tabs, whose own keys a browser keeps.
  NextPage,
  PreviousPage,
};

class TWindowActions : public QObject {
  Q_OBJECT
 public:
  // The controls the menus and keys belong to.
  struct Controls {
    QWidget* Window;
    TImage* Pictures[2];
    TLabel* Result;
    QPlainTextEdit* Table;
    TStaticText* Link;
    QTabWidget* Pages;
  };
  explicit TWindowActions(const Controls& controls);

  // The action's keys on a desktop, or in a browser page (inPage).
  static std::vector<QKeySequence> KeysOf(WindowAction action, bool inPage);
  // The action's menu item there: its name, then the first of those keys.
  static QString MenuText(WindowAction action, bool inPage);

  // What a picture with data behind it is saved as: its menu offers the
  // data beside the picture.
  struct PictureExports {
    QString PictureName;  // the saved picture's suggested name
    QString DataName;     // the saved data's suggested name
    // The data as a table in these separators; no rows while there is none.
    std::function<DataTable(const FormatSettings&)> Data;
  };
  // Gives the picture its menu, with "Copy data" and "Save data as…".
  void AddPicture(TImage* picture, PictureExports exports);
  // What the picture is saved as, if it was added.
  const PictureExports* ExportsOf(TImage* picture) const;

  // What the action does when its key is pressed or its menu item chosen;
  // OpenHomePage is the link's own click.
  void On(WindowAction action, std::function<void()> handler);
  // Whether the actions that take out a run are offered: asked each time a
  // menu opens.
  void SetRunTaken(std::function<bool()> ran) { ran_ = std::move(ran); }
  // Whether the third page's keys are taken: only while it is shown, so
  // that the first page's spin edits keep their arrow and Home keys.
  void EnablePageKeys(bool on);
  // The page's buttons and sliders keep their own keys while they have the
  // focus: Space presses the button, the slider takes its arrows, Home and
  // End; the page's keys act everywhere else on it.
  void KeepOwnKeys(QWidget* page);
  // The picture whose menu is open, else none.
  TImage* MenuPicture() const { return pictureMenu_ ? menuPicture_ : nullptr; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetUpMenu(QWidget* control);
  void PressedInPage(const QString& name);
  void LeaveOnWrap(QWidget* old, QWidget* now);
  void ShowContextMenu(QWidget* control, QPoint at);
  void ShowPageMenu(QPoint at);
  // A new menu for the control, or the one made for it, deleted once closed.
  QMenu* NewMenu(QWidget* control, QMenu* made = nullptr);
  void OfferRunActions();
  void AddPictureItems(QMenu* menu, TImage* picture);
  void AddRunItems(QMenu* menu, std::initializer_list<WindowAction> items);
  void Open(QMenu* menu, QPoint at);
  void OpenFocusedMenu();

  Controls controls_;
  std::map<WindowAction, QAction*> actions_;
  std::map<TImage*, PictureExports> exports_;
  std::vector<TImage*> pictures_;  // in the order they were given, for a page's menu
  std::map<WindowAction, std::function<void()>> handlers_;
  std::function<bool()> ran_;
  QPointer<QMenu> pictureMenu_;    // a picture's menu, until it is deleted
  TImage* menuPicture_ = nullptr;  // that menu's picture
  std::optional<bool> tabbing_;    // a Tab (true) or Shift+Tab on its way, in a page
};

}  // namespace buffon
