// What the application object gets before the window is built: its name,
// shown as the error box's caption, its icon, and the built-in font that
// stands in for the one the layout was drawn with. And the way the program
// shows a box that is not waited for.
#pragma once

class QMessageBox;

namespace buffon {

void SetUpApplication();

// Shows the box and returns at once; the box keeps input from the window
// behind it until it is closed, and is deleted then.
void OpenBox(QMessageBox* box);

}  // namespace buffon
