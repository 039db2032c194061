/*
 * Drives the debug printer through its public fields: each case sets flags, shift and print
 * function, then checks that Print delivers a line exactly when IsOn says so. With no print
 * function set, lines go to standard output instead. Emit skips the flag test.
 */
#include "caption/708/CQRX8CaptionDebug.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/CaptureLines.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// A line of category c is printed when (c << shift) & flags is nonzero; a
// shift of 32 or more selects nothing.
TEST(CaptionDebug, GatingRule) {
  const struct {
    uint32_t flags, shift, category;
    bool on;
  } cases[] = {
      {0x04, 0, 0x04, true},       {0x04, 0, 0x02, false},      {0x0400, 8, 0x04, true},
      {0x04, 8, 0x04, false},      {0x80000000u, 31, 0x01, true}, {0xFFFFFFFFu, 32, 0x01, false},
      {0xFFFFFFFFu, 40, 0x40, false}, {0x06, 0, 0x03, true},     {0, 0, 0x7F, false},
  };
  for (const auto& c : cases) {
    CQRX8CaptionDebug d;
    d.debugFlags = c.flags;
    d.debugFlagShift = c.shift;
    d.debugPrintFunction = testlines::Capture;
    // The captured list is shared between cases, so a line left from the one before would spoil
    // the count below.
    testlines::Lines().clear();
    EXPECT_EQ(d.IsOn(c.category), c.on) << c.flags << " " << c.shift << " " << c.category;
    d.Print(c.category, "x %d\n", 7);
    ASSERT_EQ(testlines::Lines().size(), c.on ? 1u : 0u);
    if (c.on) {
      // The print function receives the shifted category: 0x04 with shift 8 arrives as 0x0400.
      EXPECT_EQ(testlines::Lines()[0].category, c.category << c.shift);
      EXPECT_EQ(testlines::Lines()[0].text, "x 7\n");
    }
  }
}

TEST(CaptionDebug, StandardOutputWithoutAPrintFunction) {
  CQRX8CaptionDebug d;
  d.debugFlags = 0x10;
  CaptureStdout();
  d.Print(0x10, "%s-%02x\n", "pair", 0x94);
  d.Print(0x08, "not this\n");
  d.Emit(0x08, "always %d\n", 1);  // unconditional
  EXPECT_EQ(GetCapturedStdout(), "pair-94\nalways 1\n");
}
