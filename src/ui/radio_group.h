// A framed group of radio buttons built from a list of item texts, one
// column; ItemIndex is the selected item counted from 0, -1 for none.
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>
#include <memory>

#include "ui/scaled_style.h"

namespace buffon {

class TRadioGroup : public QGroupBox {
  Q_OBJECT
  Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
  Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
  // The layout's text height, which the circles grow with as the texts do.
  Q_PROPERTY(int TextHeight READ TextHeight WRITE SetTextHeight)
 public:
  explicit TRadioGroup(QWidget* parent = nullptr);
  ~TRadioGroup() override;

  QStringList Items() const { return items_; }
  void SetItems(const QStringList& items);
  int ItemIndex() const { return buttons_.checkedId(); }
  void SetItemIndex(int index);
  QAbstractButton* Button(int index) const { return buttons_.button(index); }
  int TextHeight() const { return textHeight_; }
  void SetTextHeight(int textHeight);

 private:
  void UpdateTabStop();

  // Before the buttons: they draw with it until they are gone.
  std::unique_ptr<TScaledStyle> style_;
  int textHeight_ = 0;
  QStringList items_;
  QButtonGroup buttons_;
  int initialIndex_ = -1;  // an index set before the items, taken when they come
};

}  // namespace buffon
