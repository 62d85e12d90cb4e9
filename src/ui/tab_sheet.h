// A page of the window's tab control: to assistive technology a panel named
// by its tab, so that a screen reader says which page the focus came to.
#pragma once

#include <QWidget>

namespace buffon {

class TTabSheet : public QWidget {
  Q_OBJECT
 public:
  explicit TTabSheet(QWidget* parent = nullptr);
};

}  // namespace buffon
