#include "sim/counting_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "tests/refusing_threads.h"

namespace buffon {
namespace {

// Refused from the k-th worker on, the pool counts on the k threads it has,
// the caller's among them, and stops them all when it goes.
TEST(CountingThreadsTest, RunsOnTheThreadsTheSystemGives) {
  for (const int k : {1, 2, 5}) {
    auto log = std::make_shared<test::ThreadLog>();
    {
      CountingThreads pool(8, test::RefusingFrom(k, log));
      EXPECT_EQ(log->Asked, k);
      ASSERT_EQ(pool.Count(), static_cast<unsigned>(k));
      std::vector<int> runs(8, 0);
      for (int round = 0; round < 3; ++round) pool.Run([&](unsigned part) { ++runs[part]; });
      for (int part = 0; part < 8; ++part) EXPECT_EQ(runs[part], part < k ? 3 : 0) << "k " << k << " part " << part;
    }
    EXPECT_EQ(log->Ended, k - 1);
  }
}

// Any other error while the workers start leaves the pool, with the workers
// that had started stopped and joined.
TEST(CountingThreadsTest, AnotherErrorAtAStartLeavesNoWorkerBehind) {
  for (const int k : {1, 2, 5}) {
    auto log = std::make_shared<test::ThreadLog>();
    EXPECT_THROW(CountingThreads(8, test::RefusingFrom(k, log, true)), std::runtime_error);
    EXPECT_EQ(log->Started, k - 1);
    EXPECT_EQ(log->Ended, k - 1);
  }
}

// A job for fewer threads runs on exactly those, and the pool's later jobs,
// on all of its threads or fewer, run each part once: a worker left out of
// one job neither runs it nor misses the next.
TEST(CountingThreadsTest, EachJobRunsOnItsOwnThreadsOnce) {
  CountingThreads pool(6);
  ASSERT_EQ(pool.Count(), 6u);
  std::vector<std::atomic<int>> runs(6);
  int expected[6] = {};
  for (int round = 0; round < 200; ++round) {
    const unsigned parts = round % 7;  // 0 .. 6 threads, 0 running none
    pool.Run([&](unsigned part) { runs[part].fetch_add(1); }, parts);
    for (unsigned part = 0; part < parts; ++part) ++expected[part];
  }
  for (int part = 0; part < 6; ++part) EXPECT_EQ(runs[part].load(), expected[part]) << part;
}

}  // namespace
}  // namespace buffon
