// Runs every Qt Test class of the window, headless; with --only NAME, the
// class of that name alone.
#include <QApplication>
#include <QTest>
#include <cstring>

#include "tests/ui/test_classes.h"
#include "ui/application.h"

// Runs the chosen test classes one after another under a single application object and sums what
// qExec returns; the exit code is 0 only if that sum is 0.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const char* only = nullptr;
  if (argc >= 3 && std::strcmp(argv[1], "--only") == 0) {
    only = argv[2];
    // The program name moves up, so Qt sees prog -v2 for prog --only X -v2.
    argv[2] = argv[0];
    argv += 2;
    argc -= 2;
  }
  QApplication app(argc, argv);
  buffon::SetUpApplication();
  int failed = 0, ran = 0;
  for (const auto& testClass : buffon::test::TestClasses()) {
    const std::unique_ptr<QObject> test = testClass.Make();
    const QByteArray name(test->metaObject()->className());
    // className() includes namespaces, so MemoTest must also match buffon::test::MemoTest.
    const bool named = only && (name == only || name.endsWith(QByteArray("::") + only));
    if (only ? !named : !testClass.RunsByDefault) continue;
    ++ran;
    failed += QTest::qExec(test.get(), argc, argv);
  }
  if (ran == 0) qFatal("no test class named %s", only);
  return failed == 0 ? 0 : 1;
}
