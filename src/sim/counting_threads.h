// Worker threads kept alive through one drop, so that each stretch of
// counting between two yields does not pay for starting threads again.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace buffon {

class CountingThreads {
 public:
  // Runs with `count` threads in all: the caller's and count - 1 workers.
  explicit CountingThreads(unsigned count);
  ~CountingThreads();
  CountingThreads(const CountingThreads&) = delete;
  CountingThreads& operator=(const CountingThreads&) = delete;

  unsigned Count() const { return static_cast<unsigned>(workers_.size()) + 1; }

  // Calls work(i) for i = 0 .. Count() - 1, i = 0 on the calling thread, and
  // returns when all have returned.
  void Run(const std::function<void(unsigned)>& work);

  // The machine's cores, at least 1.
  static unsigned Cores();

 private:
  void Serve(unsigned index);

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable start_, done_;
  const std::function<void(unsigned)>* work_ = nullptr;
  unsigned generation_ = 0, running_ = 0;
  bool stopping_ = false;
};

}  // namespace buffon
