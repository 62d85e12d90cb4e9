// Runs every Qt Test class of the window, headless.
#include <QApplication>
#include <QTest>

#include "tests/ui/test_classes.h"
#include "ui/application.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  buffon::SetUpApplication();
  int failed = 0;
  for (const auto& make : buffon::test::TestClasses()) {
    const std::unique_ptr<QObject> test = make();
    failed += QTest::qExec(test.get(), argc, argv);
  }
  return failed == 0 ? 0 : 1;
}
