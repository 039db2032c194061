// DTVCC framing: what the builders write reads back as it was meant, for
// every service and size a header can carry, and the headers CEA-708 gives
// as examples.
#include "caption/708/QRX8Caption708Framing.h"

#include <gtest/gtest.h>

namespace {

TEST(Caption708Framing, PacketHeaders) {
  const struct {
    uint8_t header;
    int sequence, code, size;
  } read[] = {{0xC3, 3, 3, 6}, {0x00, 0, 0, 128}, {0x7F, 1, 63, 126}, {0x81, 2, 1, 2}};
  for (const auto& c : read) {
    SCOPED_TRACE(static_cast<int>(c.header));
    EXPECT_EQ(c.sequence, dtvcc::PacketSequence(c.header));
    EXPECT_EQ(c.code, dtvcc::PacketSizeCode(c.header));
    EXPECT_EQ(c.size, dtvcc::PacketSize(c.header));
  }
  // A packet is an even number of bytes: n (odd) data bytes and the header
  // announce n + 1, 127 the 128 of code 0.
  for (int sequence = 0; sequence < 4; ++sequence) {
    for (int n = 1; n <= dtvcc::kMaxPacketData; n += 2) {
      const uint8_t h = dtvcc::PacketHeader(sequence, n);
      EXPECT_EQ(sequence, dtvcc::PacketSequence(h));
      EXPECT_EQ(n + 1, dtvcc::PacketSize(h)) << n;
    }
  }
}

TEST(Caption708Framing, ServiceBlockHeaders) {
  for (int service = 1; service <= 63; ++service) {
    for (int size = 0; size <= dtvcc::kMaxBlockSize; ++size) {
      uint8_t b[2] = {0x55, 0x55};
      const int length = dtvcc::WriteBlockHeader(b, service, size);
      ASSERT_EQ(service <= 6 ? 1 : 2, length) << service;
      EXPECT_EQ(length, dtvcc::HeaderLength(b[0]));
      EXPECT_EQ(length, dtvcc::HeaderLengthFor(service));
      EXPECT_EQ(size, dtvcc::BlockSize(b[0]));
      EXPECT_EQ(service, length == 1 ? dtvcc::BlockService(b[0]) : dtvcc::ExtendedService(b[1]));
      if (length == 1) {
        EXPECT_EQ(0x55, b[1]);
      }
    }
  }
  uint8_t b[2] = {};
  EXPECT_EQ(2, dtvcc::WriteBlockHeader(b, 10, 2));
  EXPECT_EQ(0xE2, b[0]);
  EXPECT_EQ(0x0A, b[1]);
  EXPECT_EQ(1, dtvcc::WriteBlockHeader(b, 2, 3));
  EXPECT_EQ(0x43, b[0]);
  EXPECT_EQ(0x45, dtvcc::WithBlockSize(0x5F, 5));
  EXPECT_FALSE(dtvcc::IsExtendedHeader(dtvcc::kNullBlockHeader));
  EXPECT_EQ(0, dtvcc::BlockService(dtvcc::kNullBlockHeader));
}

}  // namespace
