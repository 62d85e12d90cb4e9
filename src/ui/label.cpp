/*
 * Shows a caption in one of two layouts: flowing, as QLabel does it, or with each run of
 * non-blanks centred on an x of its own. RunLefts decides which one holds, and painting, size hint
 * and character geometry all ask it, so they agree on where the text stands. An empty answer from
 * it means the flowing layout. Character offsets count through AccessibleText, the shown text
 * first and then the spoken line.
 */
#include "ui/label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>

namespace buffon {

// Plain text keeps a caption with markup characters literal. The top left alignment is what LayOut
// and the run baseline assume.
TLabel::TLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// Undoes SetCaption's exchange: "a\rb" is held as "a\nb" and comes back as "a\rb".
QString TLabel::Caption() const {
  QString caption = text();
  return caption.replace(QChar('\n'), QChar('\r'));
}

// The fit comes after setText because the size hint is worked out from the new text.
void TLabel::SetCaption(const QString& caption) {
  QString shown = caption;
  shown.replace(QChar('\r'), QChar('\n'));
  setText(shown);
  FitToText();
}

void TLabel::FitToText() {
  if (autoSize_) resize(sizeHint());
}

// A label without an accessible name is read by its text and tells
// assistive technology of every new text; with one, of the name alone.
void TLabel::AnnounceCaption() { setAccessibleName(text().trimmed()); }

// The spoken line goes last, so offsets into the shown text stay the same with or without it. With
// 5 shown characters, offset 5 is the line break and 6 the first spoken character.
QString TLabel::AccessibleText() const {
  const QString shown = text();
  return spokenLine_.isEmpty() ? shown : shown + QChar('\n') + spokenLine_;
}

namespace {
// The text's runs of non-blanks, in order.
QList<QRegularExpressionMatch> Runs(const QString& text) {
  static const QRegularExpression runs(QStringLiteral("\\S+"));
  QList<QRegularExpressionMatch> found;
  for (const QRegularExpressionMatch& run : runs.globalMatch(text)) found << run;
  return found;
}
}  // namespace

void TLabel::SetRunCentres(std::vector<double> centres) {
  runCentres_ = std::move(centres);
  updateGeometry();
  update();
}

// Left edge of each run, half its width before its centre but never below 0: a run 30 wide centred
// on 50 starts at 35, one centred on 10 at 0 instead of -5.
std::vector<double> TLabel::RunLefts() const {
  const QString shown = text();
  const QList<QRegularExpressionMatch> runs = Runs(shown);
  // Text without runs also ends here, as 0 differs from the number of centres. A non-empty result
  // therefore means at least one run, which the callers' back() relies on.
  if (runCentres_.empty() || shown.contains(QChar('\n')) || static_cast<size_t>(runs.size()) != runCentres_.size())
    return {};
  const QFontMetricsF metrics(font());
  std::vector<double> lefts;
  for (int i = 0; i < runs.size(); ++i)
    lefts.push_back(std::max(0.0, runCentres_[i] - metrics.horizontalAdvance(runs[i].captured()) / 2));
  return lefts;
}

void TLabel::paintEvent(QPaintEvent* event) {
  const std::vector<double> lefts = RunLefts();
  if (lefts.empty()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
  // drawText takes the baseline, not the top, of the text.
  const double baseline = contentsRect().top() + QFontMetricsF(font()).ascent();
  const QList<QRegularExpressionMatch> runs = Runs(text());
  for (int i = 0; i < runs.size(); ++i) painter.drawText(QPointF(lefts[i], baseline), runs[i].captured());
}

QSize TLabel::sizeHint() const {
  const std::vector<double> lefts = RunLefts();
  const QSize flowing = QLabel::sizeHint();
  if (lefts.empty()) return flowing;
  const double right = lefts.back() + QFontMetricsF(font()).horizontalAdvance(Runs(text()).back().captured());
  return {std::max(flowing.width(), static_cast<int>(std::ceil(right)) + contentsMargins().right()), flowing.height()};
}

namespace {
// The label's text laid out as it paints it: from the top left of its
// contents, wrapped at word boundaries when it wraps, each line break a line.
std::unique_ptr<QTextLayout> LayOut(const TLabel& label, const QString& text) {
  QString laidOut = text;
  // QTextLayout breaks lines at the separator character, not at '\n'. One character replaces one,
  // so offsets still match the text.
  laidOut.replace(QChar('\n'), QChar::LineSeparator);
  auto layout = std::make_unique<QTextLayout>(laidOut, label.font());
  QTextOption option(Qt::AlignLeft);
  option.setWrapMode(label.wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
  layout->setTextOption(option);
  const QRect contents = label.contentsRect();
  const qreal width = label.wordWrap() ? contents.width() : 1e6;
  qreal y = contents.top();
  layout->beginLayout();
  for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(contents.left(), y));
    y += line.height();
  }
  layout->endLayout();
  return layout;
}
}  // namespace

QRect TLabel::CharacterRect(int offset) const {
  const QString all = AccessibleText();
  if (offset < 0 || offset >= all.size()) return {};
  if (const std::vector<double> lefts = RunLefts(); !lefts.empty() && offset < text().size()) {
    const QFontMetricsF metrics(font());
    const QString shown = text();
    const QList<QRegularExpressionMatch> runs = Runs(shown);
    const double top = contentsRect().top(), height = metrics.height();
    double from = contentsRect().left();
    for (int i = 0; i < runs.size(); ++i) {
      const QRegularExpressionMatch& run = runs[i];
      if (offset < run.capturedStart()) {
        // A blank before run i: the gap from the previous run to it, shared out.
        const int before = i == 0 ? 0 : runs[i - 1].capturedEnd();
        // The divisor is at least 1, since offset lies from before up to the run's start. With the
        // previous run ending at offset 3 and x 40, and this one starting at offset 5 and x 60,
        // each blank gets 10 and offset 4 starts at 50.
        const double share = (lefts[i] - from) / (run.capturedStart() - before);
        return QRectF(from + share * (offset - before), top, std::max(share, 1.0), height).toAlignedRect();
      }
      if (offset < run.capturedEnd()) {
        const QString word = run.captured();
        const int k = offset - run.capturedStart();
        const double x = lefts[i] + metrics.horizontalAdvance(word.left(k));
        return QRectF(x, top, std::max(metrics.horizontalAdvance(word.at(k)), 1.0), height).toAlignedRect();
      }
      from = lefts[i] + metrics.horizontalAdvance(run.captured());
    }
    // Blanks after the last run.
    const double space = metrics.horizontalAdvance(QChar(' '));
    return QRectF(from + space * (offset - runs.back().capturedEnd()), top, space, height).toAlignedRect();
  }
  const auto layout = LayOut(*this, all);
  const QTextLine line = layout->lineForTextPosition(offset);
  if (!line.isValid()) return {};
  // In right-to-left text the next cursor position lies to the left, hence the minimum and the
  // absolute width.
  const qreal left = line.cursorToX(offset), right = line.cursorToX(offset + 1);
  const qreal x = std::min(left, right), width = std::abs(right - left);
  return QRectF(x, line.y(), std::max<qreal>(width, 1), line.height()).toAlignedRect();
}

int TLabel::OffsetAt(QPoint point) const {
  if (!RunLefts().empty()) {
    // Rectangles are rounded outward and may overlap by a pixel; the earlier character then wins.
    for (int offset = 0; offset < text().size(); ++offset)
      if (CharacterRect(offset).contains(point)) return offset;
    return -1;
  }
  const auto layout = LayOut(*this, AccessibleText());
  for (int i = 0; i < layout->lineCount(); ++i) {
    const QTextLine line = layout->lineAt(i);
    if (point.y() < line.y() || point.y() >= line.y() + line.height()) continue;
    if (point.x() < line.x() || point.x() >= line.x() + line.naturalTextWidth()) return -1;
    // Gives the character under the point, not the nearest gap between two.
    return line.xToCursor(point.x(), QTextLine::CursorOnCharacter);
  }
  return -1;
}

// The program's texts are UTF-8: the separators may be any Unicode character.
void TLabel::SetCaption(const std::string& caption) { SetCaption(QString::fromUtf8(caption)); }

}  // namespace buffon
