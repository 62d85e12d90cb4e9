// What assistive technology learns of the program's own controls beyond
// their names and descriptions: an image control is a picture, and the
// bottom line is a link whose press opens it.
#pragma once

namespace buffon {

// Has Qt's accessibility ask here for the interfaces of these controls. Each
// of them calls it when made, before anything can ask; later calls do nothing.
void InstallAccessibleControls();

}  // namespace buffon
