#include "ui/tab_sheet.h"

#include "ui/accessible.h"

namespace buffon {

TTabSheet::TTabSheet(QWidget* parent) : QWidget(parent) { InstallAccessibleControls(); }

}  // namespace buffon
