// Any sequence of edits of the two spin edits of the real window: texts
// pasted or typed into either field, arrow steps, and the focus moving
// between the fields and a button. No change of a field runs more than three
// handlers in a row, and after every focus change the needle length is at
// most twice the spacing.
#include <fuzzer/FuzzedDataProvider.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>
#include <memory>

#include "ui/application.h"
#include "ui/form1.h"
#include "ui/spin_edit.h"

namespace {

struct Window {
  std::unique_ptr<QApplication> app;
  std::unique_ptr<buffon::TForm1> form;
  buffon::TSpinEdit* fields[2] = {};
  QWidget* button = nullptr;
  int changes = 0;
};

// Never destroyed: the process ends with the window still up, as tearing
// Qt down after its own statics have gone would crash.
Window& TheWindow() {
  static Window* w = new Window;
  return *w;
}

int argc = 1;
char arg0[] = "coupling_fuzz";
char* argv[] = {arg0, nullptr};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  Window& w = TheWindow();
  w.app = std::make_unique<QApplication>(argc, argv);
  buffon::SetUpApplication();
  w.form = std::make_unique<buffon::TForm1>();
  w.fields[0] = w.form->findChild<buffon::TSpinEdit*>("SpacingEdt");
  w.fields[1] = w.form->findChild<buffon::TSpinEdit*>("NeedleEdt");
  w.button = w.form->findChild<QPushButton*>("GraphitBtn");
  for (auto* field : w.fields) QObject::connect(field, &buffon::TSpinEdit::Change, [&w] { ++w.changes; });
  // Shown and active, so that the focus can move; the first drop runs once here.
  w.form->show();
  w.form->activateWindow();
  for (int i = 0; i < 100 && !w.form->Activated(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Window& w = TheWindow();
  FuzzedDataProvider input(data, size);
  w.button->setFocus(Qt::TabFocusReason);
  w.fields[0]->SetValue(20);
  w.fields[1]->SetValue(20);
  // The focus moves to next; leaving a field brings its number within
  // bounds, after which the rule holds.
  const auto moveFocus = [&w](QWidget* next) {
    if (next->hasFocus()) return;
    next->setFocus(Qt::TabFocusReason);
    if (int64_t{w.fields[1]->Value()} > 2 * int64_t{w.fields[0]->Value()}) std::abort();
  };
  while (input.remaining_bytes() > 0) {
    buffon::TSpinEdit* field = w.fields[input.ConsumeBool()];
    auto* line = field->findChild<QLineEdit*>();
    const int op = input.ConsumeIntegralInRange(0, 4);
    // A field is typed into once it has the focus.
    if (op < 4 && !field->hasFocus()) moveFocus(field);
    w.changes = 0;
    switch (op) {
      case 0: {  // a paste over the whole text
        const std::string text = input.ConsumeRandomLengthString(12);
        line->selectAll();
        line->insert(QString::fromLatin1(text));
        break;
      }
      case 1:  // one character typed at the end
        line->end(false);
        line->insert(QString(QChar(input.ConsumeIntegralInRange<int>(32, 126))));
        break;
      case 2:
        line->backspace();
        break;
      case 3:
        field->stepBy(input.ConsumeBool() ? 1 : -1);
        break;
      default:  // the focus moves to a field or to the button
        moveFocus(input.ConsumeBool() ? static_cast<QWidget*>(w.fields[input.ConsumeBool()]) : w.button);
        break;
    }
    if (w.changes > 3) std::abort();  // a cascade of more than three handlers
  }
  return 0;
}
