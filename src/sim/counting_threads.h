// Worker threads kept alive through one drop, so that each stretch of
// counting between two yields does not pay for starting threads again.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace buffon {

// Starts a thread running its work, as std::thread does, which throws
// std::system_error when the system refuses a thread.
using ThreadStarter = std::function<std::thread(std::function<void()>)>;

class CountingThreads {
 public:
  // Runs with up to `count` threads in all: the caller's and count - 1
  // workers, each started by startThread (std::thread when empty), as many
  // of them as the system lets start.
  explicit CountingThreads(unsigned count, const ThreadStarter& startThread = {});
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
  void StopWorkers();

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable start_, done_;
  const std::function<void(unsigned)>* work_ = nullptr;
  unsigned generation_ = 0, running_ = 0;
  bool stopping_ = false;
};

}  // namespace buffon
