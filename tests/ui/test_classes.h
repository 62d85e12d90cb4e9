// The Qt Test classes of the window's tests, each made fresh by the runner.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace buffon::test {

using TestFactory = std::function<std::unique_ptr<QObject>()>;

std::vector<TestFactory>& TestClasses();

// Registers a test class at start-up: static const bool r = Register<MyTest>();
template <class T>
bool Register() {
  TestClasses().push_back([] { return std::make_unique<T>(); });
  return true;
}

}  // namespace buffon::test
