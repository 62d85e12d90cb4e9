#include "ui/radio_group.h"

#include <QRadioButton>
#include <QVBoxLayout>

namespace buffon {

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 2, 4, 4);
  layout->setSpacing(0);
  buttons_.setExclusive(true);
  connect(&buttons_, &QButtonGroup::buttonToggled, this, &TRadioGroup::UpdateTabStop);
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
