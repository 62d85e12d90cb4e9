// Crashes on purpose with an access violation: the Windows test run checks
// that such a program ends at once with a failure.
int main() {
  volatile int* const nowhere = nullptr;
  *nowhere = 1;
  return 0;
}
