#include "sim/counting_threads.h"

#include <algorithm>
#include <system_error>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace buffon {

namespace {

// How long a thread looks for its next job or its workers' end before it
// sleeps: about half a millisecond on x86, longer than a sleeping thread
// takes to wake on a busy machine, short beside a drop's counting.
constexpr int kSpins = 20000;

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#endif
}

// True once ready() holds, false if it did not within kSpins looks.
template <class Ready>
bool SpinUntil(Ready ready) {
  for (int i = 0; i < kSpins; ++i) {
    if (ready()) return true;
    Pause();
  }
  return false;
}

}  // namespace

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
#ifdef __EMSCRIPTEN__
  // WebAssembly starts a thread only on a worker made before main() (24 of
  // them) while the main thread waits: the fast drop's kept threads and a
  // pool of as many again beside them must fit.
  constexpr unsigned kMostWebCores = 8;
  return std::clamp(n, 1u, kMostWebCores);
#else
  return n == 0 ? 1 : n;
#endif
}

void CountingThreads::Run(const std::function<void(unsigned)>& work) { Run(work, Count()); }

void CountingThreads::Run(const std::function<void(unsigned)>& work, unsigned parts) {
  parts = std::min(parts, Count());
  if (parts <= 1) {
    if (parts == 1) work(0);
    return;
  }
  {
    // Under the lock, so that a worker going to sleep sees the new job or
    // is woken by the notification.
    std::lock_guard lock(mutex_);
    work_ = &work;
    running_.store(parts - 1, std::memory_order_relaxed);
    const uint64_t generation = (job_.load(std::memory_order_relaxed) >> 32) + 1;
    job_.store(generation << 32 | parts, std::memory_order_release);
  }
  start_.notify_all();
  work(0);
  AwaitWorkers();
  work_ = nullptr;
}

void CountingThreads::AwaitWorkers() {
  if (SpinUntil([this] { return running_.load(std::memory_order_acquire) == 0; })) return;
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return running_.load(std::memory_order_acquire) == 0; });
}

// False when the pool stops.
bool CountingThreads::AwaitJob(uint64_t& seen) {
  const auto ready = [&] {
    return stopping_.load(std::memory_order_acquire) || job_.load(std::memory_order_acquire) != seen;
  };
  if (!SpinUntil(ready)) {
    std::unique_lock lock(mutex_);
    start_.wait(lock, ready);
  }
  if (stopping_.load(std::memory_order_acquire)) return false;
  seen = job_.load(std::memory_order_acquire);
  return true;
}

void CountingThreads::Serve(unsigned index) {
  uint64_t seen = 0;
  while (AwaitJob(seen)) {
    // A job for fewer threads leaves this one waiting for the next.
    if (index >= (seen & 0xFFFFFFFFu)) continue;
    (*work_)(index);
    if (running_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      std::lock_guard lock(mutex_);
      done_.notify_one();
    }
  }
}

}  // namespace buffon
