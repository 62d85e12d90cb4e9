// The main() of a window test executable, which runs its one Qt Test class.
#pragma once

#include <QApplication>
#include <QTest>

#include "ui/application.h"

// Like QTEST_MAIN, but the application is set up as the program sets up its
// own, and the screen's pixel density is left as it is (QTEST_MAIN sets
// AA_Use96Dpi, which the tests of other densities must not have). With no
// platform named the tests run offscreen, on the large screen they have
// under ctest.
#define BUFFON_TEST_MAIN(TestClass)                                                                   \
  int main(int argc, char** argv) {                                                                   \
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", BUFFON_OFFSCREEN); \
    QApplication app(argc, argv);                                                                     \
    buffon::SetUpApplication();                                                                       \
    TestClass test;                                                                                   \
    return QTest::qExec(&test, argc, argv);                                                           \
  }
