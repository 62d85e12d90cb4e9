// The desktop's side of the page bridge: a window of its own, real files,
// and boxes that are waited in.
#include <QDesktopServices>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "ui/page_bridge.h"

namespace buffon {

namespace {
// How long a box waits for its window to be active again before it opens
// anyway: a window the user has left for another is not reactivated.
constexpr int kActivationWaitMs = 2000;

// A box that follows a dialog (the failed save after the file dialog) opens
// once its window is active again. Opened while the window is being
// reactivated, the box's own activation comes amid the window's, and a
// screen reader reads only its button, never its text.
class OpenWhenActive : public QObject {
 public:
  OpenWhenActive(QMessageBox* box, QWidget* window) : QObject(box), box_(box), window_(window) {
    window->installEventFilter(this);
    QTimer::singleShot(kActivationWaitMs, this, [this] { OpenNow(); });
  }

 protected:
  // The window's activation is told first, the box opened right after it.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) QTimer::singleShot(0, this, [this] { OpenNow(); });
    return false;
  }

 private:
  void OpenNow() {
    if (opened_) return;
    opened_ = true;
    if (window_) window_->removeEventFilter(this);
    box_->open();
    deleteLater();
  }

  QMessageBox* box_;
  QPointer<QWidget> window_;
  bool opened_ = false;
};
}  // namespace

bool RunInTurns(QObject*, std::function<bool()>) { return false; }

void StartCountingWorkers() {}

bool CountFastOnWorkers(QObject*, const RunState&, uint32_t,
                        std::function<void(const FastDropShares&, const uint32_t*)>) {
  return false;
}

bool WindowIsThePage() { return false; }

void FitPageTo(QSize) {}

QSize PageViewport() { return {}; }

void RepaintOnPixelRatioChange() {}

void ShowInPage(const char*, const QString&) {}

bool DownloadInstead(const QByteArray&, const QString&) { return false; }

void MirrorInPage(QWidget*) {}
void ShowRunInAddress(const RunSettings&) {}

QString RepeatLink(const RunSettings&) { return {}; }

bool OpenAddress(const QUrl& address) { return QDesktopServices::openUrl(address); }

void TakePageInput(QWidget*, std::function<void(const QString&)>) {}

bool LeaveToPage(bool) { return false; }

void OpenBox(QMessageBox* box) {
  box->setAttribute(Qt::WA_DeleteOnClose);
  QWidget* window = box->parentWidget() ? box->parentWidget()->window() : nullptr;
  // Closed, the box gives the keyboard back to its window: without a window
  // manager to do so, the next key would reach no window at all.
  if (window) QObject::connect(box, &QDialog::finished, window, [window] { window->activateWindow(); });
  if (!window || !window->isVisible() || window->isActiveWindow()) {
    box->open();
    return;
  }
  new OpenWhenActive(box, window);
}

void ShowBoxAndWait(QMessageBox* box) {
  box->exec();
  delete box;
}

}  // namespace buffon
