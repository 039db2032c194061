/*
 * Checks a first-in first-out queue of caption byte pairs, each stored with a valid flag. The
 * tests fill it to its limit of nine pairs, run it through repeated fills and drains, and read it
 * while empty. They also pin the printed error and the field names it is built from.
 */
#include "caption/708/CQRX8Caption608DataQueue.h"

#include <gtest/gtest.h>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

TEST(Caption608DataQueue, HoldsNinePairsThenRefuses) {
  CQRX8Caption608DataQueue q;
  q.SetField(2);
  EXPECT_TRUE(q.IsEmpty());
  for (int i = 0; i < 9; ++i) ASSERT_EQ(q.Add608DataToQueue(0x10 + i, 0x20 + i, 1), 1) << i;
  EXPECT_TRUE(q.IsFull());  // writeIndex 9, readIndex 0
  EXPECT_FALSE(q.IsEmpty());
  CaptureStdout();
  EXPECT_EQ(q.Add608DataToQueue(0x94, 0x2C, 1), 0);
  EXPECT_EQ(GetCapturedStdout(), "Add608DataToQueue: ERROR - [Field 2] Queue Full!\n");
  uint8_t b1 = 0, b2 = 0;
  int valid = 0;
  ASSERT_EQ(q.Get608DataFromQueue(&b1, &b2, &valid), 1);
  EXPECT_EQ(b1, 0x10);  // the refused pair did not replace anything
  EXPECT_FALSE(q.IsFull());
}

TEST(Caption608DataQueue, FirstInFirstOutAcrossTheWrap) {
  CQRX8Caption608DataQueue q;
  // n numbers the pairs added and m the pairs taken, so each pair carries its own place in the
  // sequence. The rounds add 5 + 9 + 7 + 9 = 30 pairs, far more than fit at once, so storage has
  // to be reused.
  int n = 0, m = 0;
  for (int round : {5, 9, 7, 9}) {
    for (int i = 0; i < round; ++i, ++n) ASSERT_EQ(q.Add608DataToQueue(n, 0xFF - n, n & 1), 1);
    for (int i = 0; i < round; ++i, ++m) {
      uint8_t b1 = 0, b2 = 0;
      int valid = -1;
      ASSERT_EQ(q.Get608DataFromQueue(&b1, &b2, &valid), 1);
      EXPECT_EQ(b1, m);
      EXPECT_EQ(b2, 0xFF - m);
      EXPECT_EQ(valid, m & 1);
    }
    EXPECT_TRUE(q.IsEmpty());
  }
}

TEST(Caption608DataQueue, EmptyGetGivesAnEmptyPair) {
  CQRX8Caption608DataQueue q;
  uint8_t b1 = 0, b2 = 0;
  // Starts at 7 so that the 0 expected below can only have been written by the call.
  int valid = 7;
  EXPECT_EQ(q.Get608DataFromQueue(&b1, &b2, &valid), 0);
  EXPECT_EQ(b1, 0x80);
  EXPECT_EQ(b2, 0x80);
  EXPECT_EQ(valid, 0);
  EXPECT_EQ(q.Get608DataFromQueue(nullptr, nullptr, nullptr), 0);
  q.Add608DataToQueue(1, 2, 1);
  EXPECT_EQ(q.Get608DataFromQueue(nullptr, nullptr, nullptr), 1);  // taken, outputs unwanted
  EXPECT_TRUE(q.IsEmpty());
  q.Add608DataToQueue(1, 2, 1);
  q.Clear();
  EXPECT_TRUE(q.IsEmpty());
}

TEST(Caption608DataQueue, FieldNames) {
  CQRX8Caption608DataQueue q;
  EXPECT_STREQ(q.GetFieldName(), "??");
  q.SetField(3);
  EXPECT_STREQ(q.GetFieldName(), "??");
  q.SetField(1);
  EXPECT_STREQ(q.GetFieldName(), "[Field 1]");
  q.SetField(0);
  EXPECT_STREQ(q.GetFieldName(), "[Field 1]");
  q.SetField(2);
  EXPECT_STREQ(q.GetFieldName(), "[Field 2]");
}
