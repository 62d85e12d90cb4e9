#include "tests/ui/test_classes.h"

namespace buffon::test {

std::vector<TestFactory>& TestClasses() {
  static std::vector<TestFactory> classes;
  return classes;
}

}  // namespace buffon::test
