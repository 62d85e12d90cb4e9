#include "ui/tab_sheet.h"

#include <QWindow>

#include "ui/shown_states.h"

namespace buffon {

TTabSheet::TTabSheet(QWidget* parent) : QWidget(parent) {}

// A page turned to in a window on the screen. The first page, shown with
// the window, is new to every screen reader and read as it is.
void TTabSheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (const QWindow* window = this->window()->windowHandle(); window && window->isExposed()) TellShownVisible(this);
}

}  // namespace buffon
