// A page of the window's tab control: to assistive technology a panel named
// by its tab, so that a screen reader says which page the focus came to, and
// whose controls it reviews as visible as soon as the page is turned to.
#pragma once

#include <QWidget>

namespace buffon {

class TTabSheet : public QWidget {
  Q_OBJECT
 public:
  explicit TTabSheet(QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace buffon
