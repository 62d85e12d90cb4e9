/*
 * Holds the one list Register appends to.
 */
#include "tests/ui/test_classes.h"

namespace buffon::test {

std::vector<TestClass>& TestClasses() {
  // Built on first call, so start-up registrations work in any order.
  static std::vector<TestClass> classes;
  return classes;
}

}  // namespace buffon::test
