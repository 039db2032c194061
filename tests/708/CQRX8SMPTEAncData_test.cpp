#include "caption/708/CQRX8SMPTEAncData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

int Popcount(unsigned v) {
  int n = 0;
  for (; v; v >>= 1) n += v & 1;
  return n;
}

}  // namespace

// ------------------------------------------------------------ word operations

TEST(SMPTEAncData, ParityFormOfEveryByte) {
  for (int b = 0; b < 256; ++b) {
    const uint16_t w = CQRX8SMPTEAncData::AddAncParity(b);
    EXPECT_EQ(w & 0xFF, b);
    EXPECT_EQ(Popcount(w & 0x1FF) % 2, 0) << b;          // bits 8-0 even
    EXPECT_EQ((w >> 9) & 1, ((w >> 8) & 1) ^ 1) << b;    // bit 9 = !bit 8
    EXPECT_EQ(w >> 10, 0);
  }
  const struct {
    int b;
    uint16_t w;
  } examples[] = {{0x00, 0x200}, {0x01, 0x101}, {0x61, 0x161}, {0x2B, 0x22B},
                  {0x96, 0x296}, {0x8F, 0x18F}, {0xFF, 0x2FF}, {0x161, 0x161}};
  for (const auto& e : examples) EXPECT_EQ(CQRX8SMPTEAncData::AddAncParity(e.b), e.w) << e.b;
}

TEST(SMPTEAncData, HeaderAndDataCount) {
  CQRX8SMPTEAncData anc;
  uint16_t w[8] = {};
  ASSERT_EQ(anc.MakeAncHeader(w, 0x61, 0x01, 43), 1);
  EXPECT_EQ(std::vector<uint16_t>(w, w + 6),
            (std::vector<uint16_t>{0x000, 0x3FF, 0x3FF, 0x161, 0x101, 0x22B}));
  EXPECT_EQ(anc.MakeAncHeader(nullptr, 0x61, 0x01, 43), 0);
  ASSERT_EQ(anc.SetAncDataCount(w, 0xF9), 1);
  EXPECT_EQ(w[5], 0x2F9);
  EXPECT_EQ(anc.SetAncDataCount(nullptr, 1), 0);
}

TEST(SMPTEAncData, ChecksumWord) {
  CQRX8SMPTEAncData anc;
  uint16_t w = 0;
  const struct {
    uint32_t sum;
    uint16_t word;
  } cases[] = {{0x1A5, 0x1A5}, {0x0A5, 0x2A5}, {0x3A5, 0x1A5}, {0x200, 0x200}, {0x1FF, 0x1FF}};
  for (const auto& c : cases) {
    ASSERT_EQ(anc.MakeAncChecksumWord(&w, c.sum), 1);
    EXPECT_EQ(w, c.word) << c.sum;
  }
  EXPECT_EQ(anc.MakeAncChecksumWord(nullptr, 0), 0);
}

// The 43-byte CDP of a 60 fps frame with one 608 pair: checksum 0x18D.
TEST(SMPTEAncData, ChecksumOfACdpPacket) {
  CQRX8SMPTEAncData anc;
  const uint8_t cdp[43] = {0x96, 0x69, 0x2B, 0x8F, 0x43, 0x00, 0x00, 0x72, 0xEA, 0xFC, 0x94,
                           0x2C, 0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00, 0xFA,
                           0x00, 0x00, 0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00,
                           0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00, 0x74, 0x00, 0x00, 0xAE};
  uint16_t w[64] = {};
  anc.MakeAncHeader(w, 0x61, 0x01, 43);
  for (int i = 0; i < 43; ++i) w[6 + i] = CQRX8SMPTEAncData::AddAncParity(cdp[i]);
  ASSERT_EQ(anc.CalcAncChecksum(w, 43), 1);
  EXPECT_EQ(w[49], 0x18D);
  EXPECT_EQ(w[50], 0);
  // A dc of 0 takes the count from word 5, as a byte.
  w[49] = 0;
  ASSERT_EQ(anc.CalcAncChecksum(w, 0), 1);
  EXPECT_EQ(w[49], 0x18D);
  EXPECT_EQ(anc.CalcAncChecksum(nullptr, 1), 0);
  EXPECT_EQ(anc.CalcAncChecksum(w, 256), 0);
  EXPECT_EQ(anc.CalcAncChecksum(w, -1), 0);
}

TEST(SMPTEAncData, ChecksumWordCountFromWord5) {
  CQRX8SMPTEAncData anc;
  // DC 0 in word 5: DID, SDID and DC are summed, the checksum lands at 6.
  uint16_t w[8] = {};
  anc.MakeAncHeader(w, 0x61, 0x01, 0);
  ASSERT_EQ(anc.CalcAncChecksum(w, 0), 1);
  EXPECT_EQ(w[6], 0x262);  // 0x161 + 0x101 + 0x200 -> 0x062 in 9 bits
  EXPECT_EQ(w[7], 0);
  // DC 255: 258 words summed, checksum at word 261.
  std::vector<uint16_t> big(263, 0);
  anc.MakeAncHeader(big.data(), 0x61, 0x01, 255);
  for (int i = 0; i < 255; ++i) big[6 + i] = CQRX8SMPTEAncData::AddAncParity(0x01);
  ASSERT_EQ(anc.CalcAncChecksum(big.data(), 0), 1);
  // 0x161 + 0x101 + 0x2FF (0x0FF in 9 bits) + 255 x 0x101 = 0x160 in 9 bits.
  EXPECT_EQ(big[261], 0x160);
  EXPECT_EQ(big[262], 0);
}
