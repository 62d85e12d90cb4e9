#include "sim/counting_threads.h"

#include <system_error>

namespace buffon {

// A system short of threads (a process limit, a sandbox) may refuse some:
// the pool then counts with the workers it got, or on the caller alone. Any
// other error leaves with the workers started so far stopped.
CountingThreads::CountingThreads(unsigned count, const ThreadStarter& startThread) {
  workers_.reserve(count > 1 ? count - 1 : 0);
  try {
    for (unsigned i = 1; i < count; ++i) {
      std::function<void()> serve = [this, i] { Serve(i); };
      try {
        workers_.push_back(startThread ? startThread(std::move(serve)) : std::thread(std::move(serve)));
      } catch (const std::system_error&) {
        break;
      }
    }
  } catch (...) {
    StopWorkers();
    throw;
  }
}

CountingThreads::~CountingThreads() { StopWorkers(); }

void CountingThreads::StopWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  start_.notify_all();
  for (std::thread& t : workers_) t.join();
}

unsigned CountingThreads::Cores() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
}

void CountingThreads::Run(const std::function<void(unsigned)>& work) {
  if (workers_.empty()) {
    work(0);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    work_ = &work;
    running_ = static_cast<unsigned>(workers_.size());
    ++generation_;
  }
  start_.notify_all();
  work(0);
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return running_ == 0; });
  work_ = nullptr;
}

void CountingThreads::Serve(unsigned index) {
  unsigned seen = 0;
  for (;;) {
    const std::function<void(unsigned)>* work;
    {
      std::unique_lock lock(mutex_);
      start_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
      work = work_;
    }
    (*work)(index);
    {
      std::lock_guard lock(mutex_);
      --running_;
    }
    done_.notify_one();
  }
}

}  // namespace buffon
