#include "caption/708/CQRX8Caption708ServiceBlockQueue.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// A block of service 1 with size - 1 data bytes (size 1..32), data bytes
// counting up from seed.
std::vector<uint8_t> Block(int size, uint8_t seed = 0) {
  std::vector<uint8_t> b(size);
  b[0] = static_cast<uint8_t>(0x20 | (size - 1));
  for (int i = 1; i < size; ++i) b[i] = static_cast<uint8_t>(seed + i);
  return b;
}

// Moves both ring indexes to position by filling and draining the queue.
void AdvanceTo(CQRX8Caption708ServiceBlockQueue& q, int position) {
  uint8_t out[33];
  for (int left = position; left > 0;) {
    const int size = left > 32 ? 32 : left;
    const auto b = Block(size);
    ASSERT_EQ(q.AddServiceBlockToQueue(b.data(), size), 1);
    left -= size;
  }
  while (q.GetServiceBlock(out) != 0) {
  }
}

}  // namespace

TEST(ServiceBlockQueue, Holds1023BytesThenRefusesAsFull) {
  CQRX8Caption708ServiceBlockQueue q;
  q.SetChannel(0);
  const auto b32 = Block(32);
  for (int i = 0; i < 31; ++i) ASSERT_EQ(q.AddServiceBlockToQueue(b32.data(), 32), 1) << i;
  const auto b31 = Block(31);
  ASSERT_EQ(q.AddServiceBlockToQueue(b31.data(), 31), 1);  // 1023 bytes held
  const auto b1 = Block(1);
  CaptureStdout();
  EXPECT_EQ(q.AddServiceBlockToQueue(b1.data(), 1), 0);
  EXPECT_EQ(GetCapturedStdout(), "AddServiceBlockToQueue: ERROR - [CC1] Queue Full!\n");
  // Contents kept: the oldest block is still the first one added.
  int total = 0;
  ASSERT_EQ(q.PeekServiceBlock(&total, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(total, 32);
}

TEST(ServiceBlockQueue, RefusesSizesOutsideTheRing) {
  CQRX8Caption708ServiceBlockQueue q;
  std::vector<uint8_t> big(1024, 0);
  for (int size : {0, -1, 1024}) {
    CaptureStdout();
    EXPECT_EQ(q.AddServiceBlockToQueue(big.data(), size), 0);
    EXPECT_EQ(GetCapturedStdout(), "AddServiceBlockToQueue: ERROR - Service Block Size (" +
                                       std::to_string(size) + " bytes) too large!\n");
  }
  EXPECT_EQ(q.PeekServiceBlock(nullptr, nullptr, nullptr, nullptr), 0);
}

// A block must be as long as its own header says, or the ring would read data
// bytes as headers from then on.
TEST(ServiceBlockQueue, RefusesBlockDisagreeingWithItsHeader) {
  CQRX8Caption708ServiceBlockQueue q;
  q.SetChannel(12);
  struct Case {
    std::vector<uint8_t> block;
    int declared;
  } cases[] = {
      {{0x22, 0x48}, 3},              // service 1, 2 data bytes, one missing
      {{0x21, 0x48, 0x69}, 2},        // one byte too many
      {{0xE2, 0x07, 0xD1}, 4},        // extended header, data short
      {{0xE0}, 2},                    // extended header without its second byte
  };
  for (const auto& c : cases) {
    CaptureStdout();
    EXPECT_EQ(q.AddServiceBlockToQueue(c.block.data(), static_cast<int>(c.block.size())), 0);
    EXPECT_EQ(GetCapturedStdout(), "AddServiceBlockToQueue: ERROR - [3] Service Block Size (" +
                                       std::to_string(c.block.size()) +
                                       " bytes) does not match its header (" +
                                       std::to_string(c.declared) + " bytes)!\n");
  }
  EXPECT_EQ(q.PeekServiceBlock(nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(q.AddServiceBlockToQueue(nullptr, 1), 0);
}

TEST(ServiceBlockQueue, DataWrapsFromTheRingEndToByteZero) {
  CQRX8Caption708ServiceBlockQueue q;
  AdvanceTo(q, 1022);
  const uint8_t block[] = {0x22, 0x48, 0x69};  // bytes 1022, 1023, 0
  ASSERT_EQ(q.AddServiceBlockToQueue(block, 3), 1);
  int total = -1, size = -1, service = -1, extended = -1;
  ASSERT_EQ(q.PeekServiceBlock(&total, &size, &service, &extended), 1);
  EXPECT_EQ(total, 3);
  EXPECT_EQ(size, 2);
  EXPECT_EQ(service, 1);
  EXPECT_EQ(extended, 0);
  uint8_t out[33] = {};
  ASSERT_EQ(q.GetServiceBlockData(out), 2);
  EXPECT_EQ(out[0], 0x48);
  EXPECT_EQ(out[1], 0x69);
  EXPECT_EQ(q.PeekServiceBlock(nullptr, nullptr, nullptr, nullptr), 0);
  // writeIndex and readIndex now stand at 1: 1022 more bytes fit, not 1023.
  AdvanceTo(q, 0);
  const auto b32 = Block(32);
  for (int i = 0; i < 31; ++i) ASSERT_EQ(q.AddServiceBlockToQueue(b32.data(), 32), 1);
  const auto b31 = Block(31);
  EXPECT_EQ(q.AddServiceBlockToQueue(b31.data(), 31), 1);
}

TEST(ServiceBlockQueue, ExtendedHeaderSplitAcrossTheRingEnd) {
  for (int start : {1023, 1022}) {  // header split; header at the end, data at 0
    SCOPED_TRACE(start);
    CQRX8Caption708ServiceBlockQueue q;
    AdvanceTo(q, start);
    const uint8_t block[] = {0xE2, 0x07, 0xD1, 0xD2};
    ASSERT_EQ(q.AddServiceBlockToQueue(block, 4), 1);
    int total = -1, size = -1, service = -1, extended = -1;
    ASSERT_EQ(q.PeekServiceBlock(&total, &size, &service, &extended), 1);
    EXPECT_EQ(total, 4);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(service, 7);
    EXPECT_EQ(extended, 1);
    uint8_t out[33] = {};
    ASSERT_EQ(q.GetServiceBlockData(out), 2);
    EXPECT_EQ(out[0], 0xD1);
    EXPECT_EQ(out[1], 0xD2);
    // Again, whole: header and data come back together.
    ASSERT_EQ(q.AddServiceBlockToQueue(block, 4), 1);
    ASSERT_EQ(q.GetServiceBlock(out), 4);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), std::vector<uint8_t>(block, block + 4));
  }
}

TEST(ServiceBlockQueue, EmptyQueueAndNullOutput) {
  CQRX8Caption708ServiceBlockQueue q;
  uint8_t out[33];
  EXPECT_EQ(q.PeekServiceBlock(nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(q.GetServiceBlock(out), 0);
  EXPECT_EQ(q.GetServiceBlockData(out), 0);
  const uint8_t block[] = {0x41, 0x8F};  // service 2, one byte (RST)
  ASSERT_EQ(q.AddServiceBlockToQueue(block, 2), 1);
  // A null output takes nothing away.
  EXPECT_EQ(q.GetServiceBlock(nullptr), 0);
  EXPECT_EQ(q.GetServiceBlockData(nullptr), 0);
  ASSERT_EQ(q.GetServiceBlock(out), 2);
  EXPECT_EQ(out[0], 0x41);
  EXPECT_EQ(out[1], 0x8F);
  q.AddServiceBlockToQueue(block, 2);
  q.Clear();
  EXPECT_EQ(q.GetServiceBlock(out), 0);
}

// Many wraps with blocks of every size and both header forms, against a plain
// reference FIFO.
TEST(ServiceBlockQueue, KeepsOrderAndBytesOverManyWraps) {
  CQRX8Caption708ServiceBlockQueue q;
  std::deque<std::vector<uint8_t>> expected;
  uint32_t rng = 12345;
  const auto next = [&rng] { return rng = rng * 1103515245u + 12345u, (rng >> 16) & 0x7FFF; };
  for (int step = 0; step < 5000; ++step) {
    if (next() % 3 != 0) {
      const int size = static_cast<int>(next() % 32);
      std::vector<uint8_t> b;
      if (next() & 1) {
        b = {static_cast<uint8_t>(0xE0 | size), static_cast<uint8_t>(7 + next() % 57)};
      } else {
        b = {static_cast<uint8_t>(((1 + next() % 6) << 5) | size)};
      }
      for (int i = 0; i < size; ++i) b.push_back(static_cast<uint8_t>(next()));
      if (q.AddServiceBlockToQueue(b.data(), static_cast<int>(b.size()))) expected.push_back(b);
    } else {
      uint8_t out[33];
      const int n = q.GetServiceBlock(out);
      if (expected.empty()) {
        ASSERT_EQ(n, 0);
      } else {
        ASSERT_EQ(std::vector<uint8_t>(out, out + n), expected.front()) << step;
        expected.pop_front();
      }
    }
  }
}

TEST(ServiceBlockQueue, ChannelNames) {
  const struct {
    int tag;
    const char* name;
  } cases[] = {{-1, ""},       {0, "[CC1]"}, {1, "[CC2]"}, {4, "[Text1]"}, {7, "[Text4]"},
               {8, "[XDS]"},   {9, "[0]"},   {12, "[3]"},  {18, "[9]"},    {19, ""},
               {20, ""},       {1000, ""}};
  CQRX8Caption708ServiceBlockQueue q;
  EXPECT_STREQ(q.GetChannelName(), "");  // -1 from construction
  for (const auto& c : cases) {
    q.SetChannel(c.tag);
    EXPECT_STREQ(q.GetChannelName(), c.name) << c.tag;
  }
}
