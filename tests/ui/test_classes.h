// The Qt Test classes of the window's tests, each made fresh by the runner.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace buffon::test {

struct TestClass {
  std::function<std::unique_ptr<QObject>()> Make;
  // A class that needs a set-up of its own runs only when named: --only NAME.
  bool RunsByDefault = true;
};

std::vector<TestClass>& TestClasses();

// Registers a test class at start-up: static const bool r = Register<MyTest>();
template <class T>
bool Register(bool runsByDefault = true) {
  TestClasses().push_back({[] { return std::make_unique<T>(); }, runsByDefault});
  return true;
}

}  // namespace buffon::test
