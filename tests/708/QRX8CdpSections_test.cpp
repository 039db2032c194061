// The CDP frame-rate table, both ways: from the card's frame-rate index to
// SMPTE 334's cdp_frame_rate and the cc_count and triples of a CDP, and from
// each cdp_frame_rate back to the one index that sends it.
#include "caption/708/QRX8CdpSections.h"

#include <gtest/gtest.h>

#include "caption/708/CQRX8CaptionEncoder708.h"

namespace {

// SMPTE 334-2 cdp_frame_rate 1 to 8, in thousandths of a frame per second.
constexpr int kSmpteMilliFps[9] = {0, 23976, 24000, 25000, 29970, 30000, 50000, 59940, 60000};

TEST(CdpSections, FrameRateTableBothWays) {
  const struct {
    int index;
    int milliFps;  // of the card's index
    int ccCount, triples608, dtvccBytes;
  } rows[] = {
      {1, 60000, 10, 1, 18}, {2, 59940, 10, 1, 18}, {3, 30000, 20, 2, 36},
      {4, 29970, 20, 2, 36}, {5, 25000, 24, 0, 48}, {6, 24000, 25, 3, 44},
      {7, 23976, 25, 3, 44}, {8, 50000, 12, 0, 24},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.index);
    int code = -1, ccCount = -1, triples = -1;
    ASSERT_EQ(1, CQRX8CaptionEncoder708::GetCDPFrameRateInfo(r.index, &code, &ccCount, &triples));
    ASSERT_GE(code, 1);
    ASSERT_LE(code, 8);
    EXPECT_EQ(r.milliFps, kSmpteMilliFps[code]);
    EXPECT_EQ(r.ccCount, ccCount);
    EXPECT_EQ(r.triples608, triples);
    EXPECT_EQ(r.dtvccBytes, CQRX8CaptionEncoder708::GetDtvccBytesPerCdp(r.index));
    // 600 cc_data triples a second at every rate, within the 1000/1001 rates.
    EXPECT_NEAR(600.0, ccCount * r.milliFps / 1000.0, 1.0);
  }
  // Every cdp_frame_rate is sent by exactly one index, the one of its rate.
  for (int code = 1; code <= 8; ++code) {
    SCOPED_TRACE(code);
    int found = 0, index = 0;
    for (int i = 1; i <= cdp::kFrameRateIndexCount; ++i) {
      if (cdp::FrameRateOf(i).code == code) {
        ++found;
        index = i;
      }
    }
    ASSERT_EQ(1, found);
    EXPECT_EQ(kSmpteMilliFps[code], rows[index - 1].milliFps);
  }
  // Any other index: no rate, and every output 0.
  for (int index : {0, 9, -1, 1000}) {
    SCOPED_TRACE(index);
    int code = -1, ccCount = -1, triples = -1;
    EXPECT_EQ(0, CQRX8CaptionEncoder708::GetCDPFrameRateInfo(index, &code, &ccCount, &triples));
    EXPECT_EQ(0, code);
    EXPECT_EQ(0, ccCount);
    EXPECT_EQ(0, triples);
    EXPECT_EQ(0, CQRX8CaptionEncoder708::GetDtvccBytesPerCdp(index));
  }
}

}  // namespace
