// A thread starter for tests that refuses threads the way a system at its
// process limit does, from the k-th one asked for on, or fails there with
// another error; it keeps count of the threads it started and that ended.
#pragma once

#include <atomic>
#include <cerrno>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "sim/counting_threads.h"

namespace buffon::test {

struct ThreadLog {
  int Asked = 0, Started = 0;
  std::atomic<int> Ended = 0;
};

// The text of the other error.
inline constexpr const char* kThreadStartError = "The thread could not be started";

inline ThreadStarter RefusingFrom(int k, const std::shared_ptr<ThreadLog>& log, bool otherError = false) {
  return [k, log, otherError](std::function<void()> work) {
    if (++log->Asked >= k) {
      if (otherError) throw std::runtime_error(kThreadStartError);
      throw std::system_error(EAGAIN, std::generic_category());
    }
    ++log->Started;
    return std::thread([log, work = std::move(work)] {
      work();
      ++log->Ended;
    });
  };
}

}  // namespace buffon::test
