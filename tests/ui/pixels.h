// Reading pictures back in the window's tests.
#pragma once

#include <QImage>

namespace buffon::test {

// How many pixels of image have exactly the colour rgb.
inline int CountPixels(const QImage& image, QRgb rgb) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == rgb;
  return n;
}

}  // namespace buffon::test
