// A page's controls told "visible" to a screen reader as the page comes into
// view. Qt's accessibility bridge on Linux tells only "showing" when a page
// is turned to; a screen reader that first read the page's controls while
// the page was hidden keeps them as not visible, and leaves them out of its
// review of the screen. src/CMakeLists.txt builds one of two implementations:
// shown_states_atspi.cpp where the bridge is AT-SPI over D-Bus,
// shown_states_none.cpp elsewhere.
#pragma once

class QWidget;

namespace buffon {

// Tells assistive technology that page and every control within it that
// shows is visible. Nothing is told while no screen reader listens.
void TellShownVisible(QWidget* page);

}  // namespace buffon
