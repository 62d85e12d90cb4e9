#include "ui/tab_sheet.h"

namespace buffon {

TTabSheet::TTabSheet(QWidget* parent) : QWidget(parent) {}

}  // namespace buffon
