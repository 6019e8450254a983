/*
 * Checks a queue that takes callables from several threads and runs them on the thread that calls
 * Drain. Drain returns how many items it took, which the tests use to tell lost, repeated and
 * deferred items apart.
 */
#include "engine/core/main_thread_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/reset.h"

namespace {

TEST(MainThreadQueueTest, ItemsFromSeveralThreadsAllRunOnceInPostingOrderPerThread) {
  eng::MainThreadQueue queue;
  constexpr int kThreads = 8;
  constexpr int kItems = 500;
  std::vector<std::vector<int>> seen(kThreads);  // only the draining thread writes these
  // Holds the producers back until all threads exist, so that their posts overlap.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is copied, since the loop changes it while the threads run.
    threads.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kItems; ++i) queue.Post([&seen, t, i] { seen[t].push_back(i); });
    });
  }
  go = true;
  size_t ran = 0;
  // Drain while the producers run, then once more after they are done.
  while (ran < static_cast<size_t>(kThreads * kItems)) {
    // Ends only when 8 * 500 = 4000 items are counted; a lost item would hang the test here.
    ran += queue.Drain();
    std::this_thread::yield();
  }
  for (auto& th : threads) th.join();
  // Must add nothing: an item left over or queued twice would push the count past 4000.
  ran += queue.Drain();
  EXPECT_EQ(ran, static_cast<size_t>(kThreads * kItems));
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<size_t>(kItems));
    for (int i = 0; i < kItems; ++i) ASSERT_EQ(seen[t][i], i);
  }
}

TEST(MainThreadQueueTest, AThrowingItemIsLoggedAndTheOthersStillRun) {
  eng::MainThreadQueue queue;
  eng::LogCapture log;
  std::vector<int> order;
  queue.Post([&] { order.push_back(1); });
  queue.Post([] { throw std::runtime_error("boom"); });
  // Not a std::exception, so a handler for that type alone would miss it.
  queue.Post([] { throw 42; });
  queue.Post([&] { order.push_back(2); });
  queue.Post(nullptr);
  // Five posts, four counted: throwing items count, the null one does not.
  EXPECT_EQ(queue.Drain(), 4u);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_TRUE(log.Contains("boom", eng::LogLevel::Error));
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 2);
}

TEST(MainThreadQueueTest, ItemsPostedWhileDrainingWaitForTheNextDrain) {
  eng::MainThreadQueue queue;
  int inner = 0;
  queue.Post([&] { queue.Post([&] { ++inner; }); });
  EXPECT_EQ(queue.Drain(), 1u);
  EXPECT_EQ(inner, 0);
  EXPECT_EQ(queue.Pending(), 1u);
  EXPECT_EQ(queue.Drain(), 1u);
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(queue.Drain(), 0u);
}

TEST(MainThreadQueueTest, TheResetRegistryDropsWaitingItemsOfTheProcessQueue) {
  bool ran = false;
  // The process queue outlives this test, so an item kept past the reset would hold a dangling
  // reference to ran.
  eng::MainQueue().Post([&] { ran = true; });
  eng::ResetAll();
  EXPECT_EQ(eng::MainQueue().Drain(), 0u);
  EXPECT_FALSE(ran);
}

}  // namespace
