// The desktop's side of the page bridge: a window of its own, real files,
// and boxes that are waited in.
#include <QDesktopServices>
#include <QMessageBox>

#include "ui/page_bridge.h"

namespace buffon {

void BrowserTurns::Give() {}

bool WindowIsThePage() { return false; }

void ShowInPage(const char*, const QString&) {}

bool DownloadInstead(const QByteArray&, const QString&) { return false; }

void ShowRunInAddress(const RunSettings&) {}

QString RepeatLink(const RunSettings&) { return {}; }

bool OpenAddress(const QUrl& address) { return QDesktopServices::openUrl(address); }

void TakePageInput(QWidget*, std::function<void(const QString&)>) {}

bool LeaveToPage(bool) { return false; }

void OpenBox(QMessageBox* box) {
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

void ShowBoxAndWait(QMessageBox* box) {
  box->exec();
  delete box;
}

}  // namespace buffon
