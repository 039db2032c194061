// Frame handlers, card set-up and the output frame-rate mapping.
#include "app/CaptionFrameHandlers.h"

#include <gtest/gtest.h>

#include "app/CaptionConverter.h"
#include "platform/kr9/KR9Sim.h"
#include "tests/app/CardDoubles.h"

namespace {

class FrameHandlersTest : public testing::Test {
 protected:
  void SetUp() override {
    kr9sim::KR9Sim::Instance().Reset();
    g_card = &card;
  }
  void TearDown() override { g_card = nullptr; }
  RecordingCard card;
};

TEST_F(FrameHandlersTest, OutputFrameRateFollowsTheConverterStandard) {
  struct Row {
    int standard;
    int cardRate;
    int expected;
  } rows[] = {
      // Interlaced and segmented outputs halve the progressive rates.
      {0, 1, 3}, {0, 2, 4}, {0, 8, 5}, {0, 7, 7}, {0, 4, 4}, {0, 0, 0}, {0, 9, 9},
      {4, 1, 3}, {4, 2, 4}, {4, 8, 5}, {4, 6, 6},
      // 720p output doubles the interlaced rates.
      {1, 3, 1}, {1, 4, 2}, {1, 5, 8}, {1, 1, 1}, {1, 7, 7},
      // 525 and 625 lines fix the rate whatever the card says.
      {2, 0, 4}, {2, 1, 4}, {2, 12, 4}, {3, 0, 5}, {3, 4, 5}, {3, 99, 5},
      // 1080p and anything else pass the card's rate on.
      {5, 2, 2}, {5, 8, 8}, {6, 3, 3}, {8, 1, 1}, {-1, 2, 2},
  };
  auto& sim = kr9sim::KR9Sim::Instance();
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "standard " << row.standard << " rate " << row.cardRate);
    sim.SetStandard(row.standard);
    sim.SetFrameRate(row.cardRate);
    EXPECT_EQ(row.expected, GetCaptionFrameRate());
  }
}

TEST_F(FrameHandlersTest, InitWritesRegister88ThenEnablesTheFrameEvent) {
  EXPECT_EQ(1, InitCaptionHardware());
  ASSERT_EQ(2u, card.calls.size());
  EXPECT_EQ("write", card.calls[0].op);
  EXPECT_EQ(88u, card.calls[0].a);
  EXPECT_EQ(24u, card.calls[0].b);
  EXPECT_EQ(0xFFFFFFFFu, card.calls[0].c);
  EXPECT_EQ(0u, card.calls[0].d);
  EXPECT_EQ("enable", card.calls[1].op);
  EXPECT_EQ(1u, card.calls[1].a);
  EXPECT_EQ(12u, card.calls[1].b);
}

TEST_F(FrameHandlersTest, FrameWaitCountsEventsOnlyWhenAFrameCame) {
  EXPECT_EQ(1, WaitForCaptionFrame());
  EXPECT_EQ((std::vector<std::string>{"wait", "count"}), card.Trace());
  card.calls.clear();
  card.frameArrives = false;
  EXPECT_EQ(0, WaitForCaptionFrame());
  EXPECT_EQ(std::vector<std::string>{"wait"}, card.Trace());
  EXPECT_EQ(0, DoCaptionWaitFrame());
}

TEST_F(FrameHandlersTest, UpConversionSendsNothingWithoutAValidPair) {
  card.registers[152] = 0xC0001234;  // buffer 3, pair not valid
  card.registers[153] = 0x00005678;
  EXPECT_EQ(0, DoCaption608to708Frame());
  for (const CardCall& c : card.calls) EXPECT_NE(162u, c.a) << c.op;
}

}  // namespace
