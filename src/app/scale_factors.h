// The scale Qt is told to draw at by the environment, kept before Qt starts
// within the range at which the window and Qt's own dialogs can be shown.
#pragma once

namespace buffon {

// The range of the scale Qt draws the window and its dialogs at: below it the
// text is a pixel high; above it the window is many screens wide and the
// pictures of the window and of an open file dialog grow with the square of
// the scale, until one is more than can be allocated and Qt, painting on a
// picture it could not make, crashes.
inline constexpr double kLeastScaleFactor = 0.1, kGreatestScaleFactor = 8;

// Qt draws a screen at QT_SCALE_FACTOR times that screen's own factor: its
// entry in QT_SCREEN_SCALE_FACTORS, else QT_FONT_DPI / 96 (Qt's text follows
// QT_FONT_DPI too when its own scaling is off). Before Qt reads them, each
// value Qt would use that takes the scale outside the range is brought to the
// range's nearer end, and a QT_SCALE_FACTOR that is no positive finite number
// is dropped (Qt's own 1 then holds); one line on standard error says what was
// changed in each variable. Values within the range and values Qt ignores are
// left exactly as they are.
void KeepScaleFactorsUsable();

}  // namespace buffon
