#include "ui/radio_group.h"

#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/layout_properties.h"

namespace buffon {

namespace {
// The items' margins within the frame at the design's text height.
constexpr int kLeft = 8, kTop = 2, kRight = 4, kBottom = 4;
}  // namespace

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), style_(std::make_unique<TScaledStyle>()) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kLeft, kTop, kRight, kBottom);
  layout->setSpacing(0);
  buttons_.setExclusive(true);
  connect(&buttons_, &QButtonGroup::buttonToggled, this, &TRadioGroup::UpdateTabStop);
}

// The buttons go first: the style they draw with is the group's.
TRadioGroup::~TRadioGroup() { qDeleteAll(buttons_.buttons()); }

// Each circle, its gap to the text and the margins keep their size beside
// the text, so that every item's text stays whole within the frame.
void TRadioGroup::SetTextHeight(int textHeight) {
  textHeight_ = textHeight;
  style_->SetScale(StyleScale(textHeight, font()));
  const auto scaled = [textHeight](int v) { return ScaleToTextHeight(v, textHeight); };
  layout()->setContentsMargins(scaled(kLeft), scaled(kTop), scaled(kRight), scaled(kBottom));
  for (QAbstractButton* b : buttons_.buttons()) {
    b->updateGeometry();
    b->update();
  }
}

// The Tab key enters the group at its selected item, or at the first one
// while none is selected; the arrow keys move between the items.
void TRadioGroup::UpdateTabStop() {
  const QAbstractButton* stop = buttons_.checkedButton() ? buttons_.checkedButton() : buttons_.button(0);
  for (QAbstractButton* b : buttons_.buttons()) b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TRadioGroup::SetItems(const QStringList& items) {
  for (QAbstractButton* b : buttons_.buttons()) {
    buttons_.removeButton(b);
    delete b;
  }
  items_ = items;
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    button->setObjectName(QStringLiteral("%1Item%2").arg(objectName()).arg(i));
    button->setStyle(style_.get());
    buttons_.addButton(button, i);
    layout()->addWidget(button);
  }
  if (QAbstractButton* b = buttons_.button(initialIndex_)) b->setChecked(true);
  UpdateTabStop();
}

void TRadioGroup::SetItemIndex(int index) {
  initialIndex_ = index;
  if (QAbstractButton* b = buttons_.button(index)) {
    b->setChecked(true);
  } else if (QAbstractButton* checked = buttons_.checkedButton()) {
    buttons_.setExclusive(false);
    checked->setChecked(false);
    buttons_.setExclusive(true);
    UpdateTabStop();
  }
}

}  // namespace buffon
