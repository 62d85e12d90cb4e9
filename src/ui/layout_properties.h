// Carries out the layout's settings that Designer has no property for: font
// heights in pixels (negative: the em height) and the platform's colour
// numbers (65536 x blue + 256 x green + red).
#pragma once

#include <QColor>
#include <QWidget>

namespace buffon {

QColor ColorFromNumber(int number);

// Applies FontHeight, Color and FontColor of root and every widget below it.
void ApplyLayoutProperties(QWidget* root);

}  // namespace buffon
