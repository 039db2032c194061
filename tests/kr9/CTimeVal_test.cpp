/*
 * Checks that CTimeVal counts elapsed milliseconds from construction, through a 20 ms sleep, and
 * afresh after start().
 */
#include "platform/kr9/CTimeVal.h"

#include <gtest/gtest.h>
#include <time.h>

namespace {

TEST(CTimeValTest, CountsMillisecondsFromStart) {
  CTimeVal t;
  EXPECT_GE(t.get_elapsed_ms(), 0);
  timespec pause{0, 20 * 1000 * 1000};
  nanosleep(&pause, nullptr);
  EXPECT_GE(t.get_elapsed_ms(), 20);
  t.start();
  EXPECT_LT(t.get_elapsed_ms(), 20);
}

}  // namespace
