// What assistive technology learns of the program's own controls beyond
// their names and descriptions: an image control is a picture, and the
// bottom line is a link whose press opens it, the distribution table a
// table, and the window a frame.
#pragma once

namespace buffon {

// Has Qt's accessibility ask here for the interfaces of these controls.
// SetUpApplication calls it, before any control is made; later calls do nothing.
void InstallAccessibleControls();

}  // namespace buffon
