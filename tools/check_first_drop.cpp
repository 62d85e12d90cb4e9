// Checks a screenshot of the window after its first drop: the needle picture
// with its blue grid lines, evenly spaced, black needles over them, and the
// result text below the buttons, left of the picture. Prints what it found;
// exits 1 if any of it is missing. Finds the picture by its grid lines, so
// the window may sit anywhere on the screen, with or without a frame.
// With a second file name, also saves the part of the screen that is not
// black, that is the window on an empty X screen.
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// Image1 is 361 pixels wide at the layout's scale; Label1 starts 320 pixels
// left of it and 273 wide, its text a little below the picture's last line.
constexpr int kImageWidth = 361;
constexpr int kLabelLeft = -320;
constexpr int kLabelWidth = 273;

bool Dark(QRgb p) { return qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s SCREENSHOT.png [WINDOW.png]\n", argv[0]);
    return 2;
  }
  QGuiApplication app(argc, argv);
  const QImage shot = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
  if (shot.isNull()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  bool ok = true;
  auto check = [&ok](bool good, const char* what) {
    std::printf("%s: %s\n", good ? "found" : "MISSING", what);
    ok = ok && good;
  };

  // Grid lines: rows at least half covered with pure blue (needles break
  // them), all within the span that most such rows share: the picture's width.
  // This leaves out the blue underlined link at the bottom.
  const QRgb blue = qRgb(0, 0, 255), black = qRgb(0, 0, 0);
  struct Row {
    int y, first, last;
  };
  std::vector<Row> candidates;
  std::map<int, int> firsts, lasts;
  for (int y = 0; y < shot.height(); ++y) {
    int n = 0, first = -1, last = -1;
    for (int x = 0; x < shot.width(); ++x)
      if (shot.pixel(x, y) == blue) {
        ++n;
        if (first < 0) first = x;
        last = x;
      }
    if (n * 2 < kImageWidth) continue;
    candidates.push_back({y, first, last});
    ++firsts[first];
    ++lasts[last];
  }
  auto mode = [](const std::map<int, int>& counts) {
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  };
  std::vector<int> rows;
  int left = 0, right = -1;
  if (!candidates.empty()) {
    left = mode(firsts);
    right = mode(lasts);
    for (const Row& row : candidates)
      if (row.first >= left && row.last <= right) rows.push_back(row.y);
  }
  std::printf("%zu grid lines", rows.size());
  if (!rows.empty()) std::printf(" from y %d to %d, x %d to %d", rows.front(), rows.back(), left, right);
  std::printf("\n");
  bool even = rows.size() >= 10;
  for (size_t i = 2; even && i < rows.size(); ++i) even = rows[i] - rows[i - 1] == rows[1] - rows[0];
  check(even, "ten or more evenly spaced blue grid lines");
  if (!even) return 1;

  int needlePixels = 0;
  for (int y = rows.front(); y <= rows.back(); ++y)
    for (int x = left; x <= right; ++x) needlePixels += shot.pixel(x, y) == black;
  std::printf("%d black pixels between the grid lines\n", needlePixels);
  check(needlePixels >= 5000, "needles drawn over the grid");

  // The result text: lines of dark pixels separated by blank rows.
  const double scale = double(right - left + 1) / kImageWidth;
  const int x0 = std::max(0, left + int(kLabelLeft * scale)), x1 = x0 + int(kLabelWidth * scale);
  const int y0 = rows.back() + int(10 * scale), y1 = std::min(shot.height(), rows.back() + int(140 * scale));
  int textLines = 0;
  bool inLine = false;
  for (int y = y0; y < y1; ++y) {
    bool dark = false;
    for (int x = x0; x < x1 && !dark; ++x) dark = Dark(shot.pixel(x, y));
    textLines += dark && !inLine;
    inLine = dark;
  }
  std::printf("%d lines of text below the buttons\n", textLines);
  check(textLines >= 4, "the result text of the drop");

  if (argc == 3) {
    QRect window;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (shot.pixel(x, y) != black) window |= QRect(x, y, 1, 1);
    if (!shot.copy(window).save(QString::fromLocal8Bit(argv[2]))) {
      std::fprintf(stderr, "cannot write %s\n", argv[2]);
      return 2;
    }
  }
  return ok ? 0 : 1;
}
