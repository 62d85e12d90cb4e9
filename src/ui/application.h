// What the application object gets before the window is built: its name,
// shown as the error box's caption, its icon, the built-in font that stands
// in for the one the layout was drawn with, and the accessible interfaces of
// the program's own controls. And the program's boxes.
#pragma once

#include <QMessageBox>

namespace buffon {

void SetUpApplication();

// A new box with an OK button whose text is shown as written, never read as
// markup: its texts carry names from outside the program (a file's, a
// setting's) that may look like tags.
QMessageBox* PlainTextBox(QMessageBox::Icon icon, const QString& caption, const QString& text, QWidget* parent);

}  // namespace buffon
