// Where the accessibility bridge tells a page's controls visible with their
// showing, nothing more needs telling.
#include "ui/shown_states.h"

namespace buffon {

void TellShownVisible(QWidget*) {}

}  // namespace buffon
