#include "ui/window_actions.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <iterator>
#include <vector>

#include "ui/image.h"
#include "ui/label.h"
#include "ui/page_bridge.h"
#include "ui/static_text.h"

namespace buffon {

namespace {
struct ActionEntry {
  WindowAction Action;
  const char* Text;  // in a menu
  std::vector<QKeySequence> Keys;
  const char* Hint;  // the menu item's tool tip
  // In a browser page, where the browser keeps some keys for itself before
  // the page sees them (developer tools, reload, reopened tabs), the keys
  // used instead; none: the same as on a desktop.
  std::vector<QKeySequence> PageKeys = {};
  // On a desktop, keys that a control of the window takes itself (the
  // tabs' Ctrl+Tab): named in the menus, left to that control.
  std::vector<QKeySequence> ControlsKeys = {};
};

// Zoom: Ctrl+plus (Ctrl+= too, where plus is a shifted key), Ctrl+minus,
// Ctrl+0; F11 full screen and back. During a drop the table and the result are those of the needles
// dropped so far. F1 is the bottom line's own shortcut: assistive technology
// names it as the link's key.
const std::vector<ActionEntry>& ActionTable() {
  static const std::vector<ActionEntry> table = {
      {WindowAction::Stop, "Stop", {QKeySequence(Qt::Key_Escape)}, ""},
      {WindowAction::OpenHomePage, "Open the home page", {QKeySequence(Qt::Key_F1)}, ""},
      {WindowAction::ZoomIn,
       "Zoom in",
       {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
       ""},
      {WindowAction::ZoomOut, "Zoom out", {QKeySequence(QKeySequence::ZoomOut)}, ""},
      {WindowAction::ZoomReset, "Actual size", {QKeySequence(Qt::CTRL | Qt::Key_0)}, ""},
      {WindowAction::FullScreen,
       "Full screen",
       {QKeySequence(Qt::Key_F11)},
       "The window full screen, at the largest scale the screen holds; F11 again goes back to the zoom before"},
      {WindowAction::CopyPicture,
       "Copy picture",
       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
       "The picture as an image, at its own pixel size",
       {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)}},
      {WindowAction::SavePicture,
       "Save picture as\u2026",
       {QKeySequence(QKeySequence::Save)},
       "The picture as a PNG file"},
      {WindowAction::CopyTable,
       "Copy table",
       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)},
       "The table as tab-separated values, with the column letters A to G first; during a drop, of the needles "
       "dropped so far",
       {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B)}},
      {WindowAction::SaveTable,
       "Save table as\u2026",
       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
       "The table as CSV, with the decimal point and no grouping, so that every spreadsheet reads it whatever its "
       "regional settings; during a drop, of the needles dropped so far",
       {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S)}},
      {WindowAction::CopyResult,
       "Copy result",
       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)},
       "The result, the run time, the 95% interval and the settings and seed of the run; during a drop, of the "
       "needles dropped so far",
       {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R)}},
      {WindowAction::CopyData,
       "Copy data",
       {},
       "The numbers behind the picture as tab-separated values, with a header row, in your regional settings"},
      {WindowAction::SaveData,
       "Save data as\u2026",
       {},
       "The numbers behind the picture as CSV, with a header row, the decimal point and no grouping"},
      {WindowAction::WatchPlay, "Start or pause", {QKeySequence(Qt::Key_Space)}, ""},
      {WindowAction::WatchStep, "One needle", {QKeySequence(Qt::Key_Right)}, ""},
      {WindowAction::WatchStep10, "Ten needles", {QKeySequence(Qt::SHIFT | Qt::Key_Right)}, ""},
      {WindowAction::WatchStep100, "A hundred needles", {QKeySequence(Qt::CTRL | Qt::Key_Right)}, ""},
      {WindowAction::WatchNewRun, "New run", {QKeySequence(Qt::Key_Home)}, ""},
      // A desktop's window system turns the Menu key into a context menu
      // itself; a page gets the bare key, and takes it as Shift+F10.
      {WindowAction::ContextMenu,
       "Context menu",
       {QKeySequence(Qt::SHIFT | Qt::Key_F10)},
       "",
       {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)}},
      // The tabs' own Ctrl+Tab and Ctrl+Page Down switch the browser's tabs
      // in a page: there the pages have keys of their own.
      {WindowAction::NextPage,
       "Next page",
       {},
       "",
       {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_PageDown)},
       {QKeySequence(Qt::CTRL | Qt::Key_Tab)}},
      {WindowAction::PreviousPage,
       "Previous page",
       {},
       "",
       {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_PageUp)},
       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)}},
  };
  return table;
}

// Whether a key presses the button with the focus, as Space does.
bool PressesButton(const QKeyEvent& key) {
  return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
         (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool IsPageKey(WindowAction action) {
  return action == WindowAction::WatchPlay || action == WindowAction::WatchStep ||
         action == WindowAction::WatchStep10 || action == WindowAction::WatchStep100 ||
         action == WindowAction::WatchNewRun;
}

// Whether a control uses a key itself, before the page may take it: a
// button presses on Space, a slider moves on its arrows, Home and End with
// any modifier.
bool UsesKey(const QObject* control, const QKeyEvent& key) {
  if (qobject_cast<const QAbstractButton*>(control))
    return key.key() == Qt::Key_Space && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (qobject_cast<const QAbstractSlider*>(control)) {
    static constexpr int kSliderKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down,
                                          Qt::Key_Home, Qt::Key_End,   Qt::Key_PageUp, Qt::Key_PageDown};
    return std::find(std::begin(kSliderKeys), std::end(kSliderKeys), key.key()) != std::end(kSliderKeys);
  }
  return false;
}

// The actions that take a run out of the window, offered only once there is one.
bool TakesOutARun(WindowAction action) {
  return action == WindowAction::CopyTable || action == WindowAction::SaveTable || action == WindowAction::CopyResult;
}
}  // namespace

std::vector<QKeySequence> TWindowActions::KeysOf(WindowAction action, bool inPage) {
  for (const ActionEntry& entry : ActionTable())
    if (entry.Action == action) return inPage && !entry.PageKeys.empty() ? entry.PageKeys : entry.Keys;
  return {};
}

// A menu item's name as a screen reader reads it: its text, then its key
// after a tab, as Qt's own edit menus give theirs. The key given apart, as
// the item's shortcut, is one a screen reader does not read.
QString TWindowActions::MenuText(WindowAction action, bool inPage) {
  for (const ActionEntry& entry : ActionTable()) {
    if (entry.Action != action) continue;
    QString text = QString::fromUtf8(entry.Text);
    std::vector<QKeySequence> keys = KeysOf(action, inPage);
    if (keys.empty() && !inPage) keys = entry.ControlsKeys;
    if (!keys.empty()) text += QChar('\t') + keys.front().toString(QKeySequence::NativeText);
    return text;
  }
  return {};
}

TWindowActions::TWindowActions(const Controls& controls) : QObject(controls.Window), controls_(controls) {
  for (const ActionEntry& entry : ActionTable()) {
    if (entry.Action == WindowAction::OpenHomePage) continue;
    const std::vector<QKeySequence> keys = KeysOf(entry.Action, WindowIsThePage());
    auto* action = new QAction(MenuText(entry.Action, WindowIsThePage()), controls.Window);
    action->setShortcuts(QList<QKeySequence>(keys.begin(), keys.end()));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setToolTip(QString::fromUtf8(entry.Hint));
    action->setStatusTip(QString::fromUtf8(entry.Hint));
    controls.Window->addAction(action);
    action->setEnabled(!IsPageKey(entry.Action));
    actions_[entry.Action] = action;
  }
  for (const ActionEntry& entry : ActionTable())
    if (entry.Action == WindowAction::OpenHomePage) controls.Link->SetShortcut(entry.Keys.front());
  for (QWidget* control :
       std::initializer_list<QWidget*>{controls.Pictures[0], controls.Pictures[1], controls.Result, controls.Table})
    SetUpMenu(control);
  pictures_ = {controls.Pictures[0], controls.Pictures[1]};
  connect(actions_.at(WindowAction::ContextMenu), &QAction::triggered, this, &TWindowActions::OpenFocusedMenu);
  // A context menu asked for on a control without one of its own (a
  // button, the page tabs, a page's background) reaches the window: it
  // opens the page's menu.
  controls.Window->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(controls.Window, &QWidget::customContextMenuRequested, this, &TWindowActions::ShowPageMenu);
  for (QAbstractButton* button : controls.Window->findChildren<QPushButton*>()) button->installEventFilter(this);
  TakePageInput(controls.Window, [this](const QString& name) { PressedInPage(name); });
  // In a page Tab goes on from the window's last control to the page's
  // next element, as from any element of a page, instead of round the window.
  if (WindowIsThePage()) {
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) { LeaveOnWrap(old, now); });
  }
}

// Whether the focus went round the window's end: to a control before the
// one it came from (forward), or after it (backward).
void TWindowActions::LeaveOnWrap(QWidget* old, QWidget* now) {
  if (!tabbing_ || !old || !now) return;
  const bool forward = *tabbing_;
  tabbing_.reset();
  QWidget* const window = controls_.Window;
  const auto place = [window](const QWidget* control) {
    int i = 0;
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain(), ++i)
      if (w == control) return i;
    return -1;
  };
  const int from = place(old), to = place(now);
  if (from < 0 || to < 0) return;
  if (forward ? to <= from : to >= from) LeaveToPage(forward);
}

// The page's buttons beside the window, by their data-action names.
void TWindowActions::PressedInPage(const QString& name) {
  static const std::pair<const char*, WindowAction> kButtons[] = {{"copy-picture", WindowAction::CopyPicture},
                                                                  {"save-picture", WindowAction::SavePicture},
                                                                  {"copy-table", WindowAction::CopyTable},
                                                                  {"save-table", WindowAction::SaveTable},
                                                                  {"copy-result", WindowAction::CopyResult}};
  for (const auto& [button, action] : kButtons) {
    if (name != QLatin1String(button)) continue;
    // Offered as the menus offer them: the run's texts once there is a run.
    const bool ran = ran_ && ran_();
    if (TakesOutARun(action) && !ran) return;
    QAction* const qaction = actions_.at(action);
    qaction->setEnabled(true);
    qaction->trigger();
  }
}

void TWindowActions::AddPicture(TImage* picture, PictureExports exports) {
  exports_[picture] = std::move(exports);
  pictures_.push_back(picture);
  SetUpMenu(picture);
}

const TWindowActions::PictureExports* TWindowActions::ExportsOf(TImage* picture) const {
  const auto found = exports_.find(picture);
  return found == exports_.end() ? nullptr : &found->second;
}

void TWindowActions::EnablePageKeys(bool on) {
  for (const auto& [action, qaction] : actions_)
    if (IsPageKey(action)) qaction->setEnabled(on);
}

void TWindowActions::KeepOwnKeys(QWidget* page) {
  for (QWidget* control : page->findChildren<QWidget*>())
    if (control->focusPolicy() & Qt::TabFocus) control->installEventFilter(this);
}

// A shortcut override taken by the control with the focus gives it the key
// instead of the window's shortcut.
// Enter on a button presses it, as Space does: a page's visitors and
// Windows' users expect it of every button, not only of a box's default.
bool TWindowActions::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && UsesKey(watched, *static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget() &&
      controls_.Window->isAncestorOf(QApplication::focusWidget())) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier)))
      tabbing_ = false;
    else if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
      tabbing_ = true;
  }
  // A Tab that moved nothing (a control that keeps it) leaves nothing behind.
  if (event->type() == QEvent::KeyRelease) tabbing_.reset();
  if (event->type() == QEvent::KeyPress && PressesButton(*static_cast<QKeyEvent*>(event))) {
    auto* button = qobject_cast<QPushButton*>(watched);
    if (button && button->isEnabled() && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
      button->click();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void TWindowActions::On(WindowAction action, std::function<void()> handler) {
  handlers_[action] = handler;
  connect(actions_.at(action), &QAction::triggered, this, std::move(handler));
}

// The pictures take the focus when clicked, without entering the Tab
// order. The result label takes none: a label with the focus tells
// assistive technology of every new text, and the plotted drop writes one
// for each needle. From the keyboard, their actions are in their page's
// menu, which Shift+F10 and the Menu key open from any control of the page
// without a menu of its own; the Copy result key copies the result.
void TWindowActions::SetUpMenu(QWidget* control) {
  control->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(control, &QWidget::customContextMenuRequested, this,
          [this, control](const QPoint& at) { ShowContextMenu(control, at); });
  if (control != controls_.Result && control != controls_.Table) control->setFocusPolicy(Qt::ClickFocus);
}

// Shift+F10 asks the control with the focus for its context menu as the
// Menu key does: a control with none passes the request on to its parents,
// up to the window and its page's menu.
void TWindowActions::OpenFocusedMenu() {
  QWidget* focused = QApplication::focusWidget();
  if (!focused || focused->window() != controls_.Window) focused = controls_.Window;
  const QPoint at = focused->rect().center();
  QContextMenuEvent event(QContextMenuEvent::Keyboard, at, focused->mapToGlobal(at));
  QApplication::sendEvent(focused, &event);
}

QMenu* TWindowActions::NewMenu(QWidget* control, QMenu* made) {
  QMenu* menu = made ? made : new QMenu(controls_.Window);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setToolTipsVisible(true);
  menu->setObjectName(control->objectName() + QStringLiteral("Menu"));
  return menu;
}

// The picture's items act on it, whichever menu holds them: the handlers
// ask MenuPicture() which picture that is.
void TWindowActions::AddPictureItems(QMenu* menu, TImage* picture) {
  const PictureExports* exports = ExportsOf(picture);
  const bool hasData = exports && !exports->Data(FormatSettings{}).empty();
  std::vector<WindowAction> items = {WindowAction::CopyPicture, WindowAction::SavePicture};
  if (exports) items.insert(items.end(), {WindowAction::CopyData, WindowAction::SaveData});
  for (const WindowAction item : items) {
    const QAction* shared = actions_.at(item);
    QAction* action = menu->addAction(shared->text());
    action->setToolTip(shared->toolTip());
    action->setStatusTip(shared->statusTip());
    action->setEnabled(item == WindowAction::CopyPicture || item == WindowAction::SavePicture || hasData);
    connect(action, &QAction::triggered, this, [this, picture, item] {
      menuPicture_ = picture;
      if (const auto handler = handlers_.find(item); handler != handlers_.end()) handler->second();
    });
  }
}

// The actions that take out a run are offered once there is one: asked
// each time a menu opens.
void TWindowActions::OfferRunActions() {
  const bool ran = ran_ && ran_();
  for (const auto& [action, qaction] : actions_)
    if (TakesOutARun(action)) qaction->setEnabled(ran);
}

void TWindowActions::AddRunItems(QMenu* menu, std::initializer_list<WindowAction> items) {
  for (const WindowAction item : items) menu->addAction(actions_.at(item));
}

// A menu opened from the keyboard comes at the mouse pointer, which may be
// anywhere: outside the control it opens at the control's centre.
void TWindowActions::ShowContextMenu(QWidget* control, QPoint at) {
  if (!control->rect().contains(at)) at = control->rect().center();
  OfferRunActions();
  QMenu* menu = NewMenu(control, control == controls_.Table ? controls_.Table->createStandardContextMenu(at) : nullptr);
  if (control == controls_.Table) {
    menu->addSeparator();
    AddRunItems(menu, {WindowAction::CopyTable, WindowAction::SaveTable});
  } else if (control == controls_.Result) {
    AddRunItems(menu, {WindowAction::CopyResult});
  } else {
    // The menu's items act on its picture while the menu lives; it is
    // deleted once closed.
    pictureMenu_ = menu;
    menuPicture_ = static_cast<TImage*>(control);
    AddPictureItems(menu, menuPicture_);
  }
  menu->setTitle(control->accessibleName());
  Open(menu, control->mapToGlobal(at));
}

// The page's menu holds what its pictures, its result and its table offer,
// each picture's items under its name where the page has several, then the
// turns to the next and the previous page, whose keys few know.
void TWindowActions::ShowPageMenu(QPoint at) {
  QWidget* page = controls_.Pages->currentWidget();
  if (!page) return;
  OfferRunActions();
  QMenu* menu = NewMenu(page);
  std::vector<TImage*> shown;
  for (TImage* picture : pictures_)
    if (page->isAncestorOf(picture)) shown.push_back(picture);
  pictureMenu_ = menu;
  menuPicture_ = shown.empty() ? nullptr : shown.front();
  for (TImage* picture : shown)
    AddPictureItems(shown.size() == 1 ? menu : menu->addMenu(picture->accessibleName()), picture);
  if (page->isAncestorOf(controls_.Result)) AddRunItems(menu, {WindowAction::CopyResult});
  if (page->isAncestorOf(controls_.Table)) AddRunItems(menu, {WindowAction::CopyTable, WindowAction::SaveTable});
  menu->addSeparator();
  AddRunItems(menu, {WindowAction::NextPage, WindowAction::PreviousPage});
  menu->setTitle(controls_.Pages->tabText(controls_.Pages->currentIndex()).remove(QChar('&')));
  if (QWidget* focused = QApplication::focusWidget(); focused && controls_.Window->isAncestorOf(focused))
    at = focused->mapTo(controls_.Window, focused->rect().center());
  Open(menu, controls_.Window->mapToGlobal(at));
}

// The menu opens with its first item chosen: a screen reader is told of
// the menu and reads that item, where a menu with none chosen opens in
// silence.
void TWindowActions::Open(QMenu* menu, QPoint at) {
  menu->setWindowTitle(menu->title());
  menu->popup(at);
  for (QAction* action : menu->actions())
    if (action->isEnabled() && !action->isSeparator()) {
      menu->setActiveAction(action);
      break;
    }
}

}  // namespace buffon
