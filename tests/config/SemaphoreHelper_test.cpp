// The exchange guard: a signal that interrupts the wait does not let the
// guarded exchange run unguarded, nor lift the count above 1.
#include "classes/config/SemaphoreHelper.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

void OnSignal(int) {}

TEST(SemaphoreHelperTest, AnInterruptedWaitKeepsWaiting) {
  struct sigaction sa {};
  sa.sa_handler = OnSignal;  // no SA_RESTART: sem_wait returns EINTR
  struct sigaction old {};
  ASSERT_EQ(0, sigaction(SIGUSR1, &sa, &old));

  sem_t s;
  SemaphoreHelper::Init(&s);
  std::atomic<bool> entered{false};
  std::thread waiter;
  {
    SemaphoreHelper held(&s);
    waiter = std::thread([&] {
      SemaphoreHelper guard(&s);
      entered = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    for (int i = 0; i < 3; ++i) {
      pthread_kill(waiter.native_handle(), SIGUSR1);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(entered);  // still shut out while the holder runs
  }
  waiter.join();
  EXPECT_TRUE(entered);
  int value = -1;
  sem_getvalue(&s, &value);
  EXPECT_EQ(1, value);
  sem_destroy(&s);
  sigaction(SIGUSR1, &old, nullptr);
}

TEST(SemaphoreHelperTest, NoSemaphoreNoGuard) {
  SemaphoreHelper guard(nullptr);  // clients without a factory: nothing to take or post
}

}  // namespace
