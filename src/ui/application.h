// What the application object gets before the window is built: its name,
// shown as the error box's caption, its icon, and the built-in font that
// stands in for the one the layout was drawn with.
#pragma once

namespace buffon {

void SetUpApplication();

}  // namespace buffon
