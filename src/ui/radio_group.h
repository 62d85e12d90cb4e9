// A framed group of radio buttons built from a list of item texts, one
// column; ItemIndex is the selected item counted from 0, -1 for none.
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

namespace buffon {

class TRadioGroup : public QGroupBox {
  Q_OBJECT
  Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
  Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
 public:
  explicit TRadioGroup(QWidget* parent = nullptr);

  QStringList Items() const { return items_; }
  void SetItems(const QStringList& items);
  int ItemIndex() const { return buttons_.checkedId(); }
  void SetItemIndex(int index);
  QAbstractButton* Button(int index) const { return buttons_.button(index); }

 private:
  void UpdateTabStop();

  QStringList items_;
  QButtonGroup buttons_;
  int initialIndex_ = -1;  // an index set before the items, taken when they come
};

}  // namespace buffon
