// Worker threads kept alive between counting jobs, so that a job does not
// pay for starting threads again, and woken without a system call while
// they are still looking for work.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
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
  // The same on the first `parts` threads only (at most Count()).
  void Run(const std::function<void(unsigned)>& work, unsigned parts);

  // The machine's cores, at least 1.
  static unsigned Cores();

 private:
  void Serve(unsigned index);
  bool AwaitJob(uint64_t& seen);
  void AwaitWorkers();
  void StopWorkers();

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable start_, done_;
  const std::function<void(unsigned)>* work_ = nullptr;
  // A job's generation in the upper half, its threads in the lower one: read
  // at once, so that a worker never pairs one job's generation with another's
  // threads. The workers of a job count running_ down.
  std::atomic<uint64_t> job_ = 0;
  std::atomic<unsigned> running_ = 0;
  std::atomic<bool> stopping_ = false;
};

}  // namespace buffon
