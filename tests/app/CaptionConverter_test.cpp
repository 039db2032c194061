// Start-up, configuration polling and the per-frame dispatch of the converter.
#include "app/CaptionConverter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "classes/config/params/ParamID.h"
#include "platform/kr9/KR9Sim.h"
#include "tests/app/CardDoubles.h"

using testing::ElementsAre;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// MakeRecordingCard takes no arguments, so a test hands it the value of register 131 through this
// variable, set before start-up runs.
uint32_t s_nextReg131 = 0;
// The card is on the heap because start-up takes it over: it deletes a card whose board is not
// open, and otherwise leaves it in g_card, where the test must delete it.
CQRX8Card* MakeRecordingCard() {
  RecordingCard* card = new RecordingCard();
  card->registers[131] = s_nextReg131;
  return card;
}

// Points the converter's globals at a scripted configuration and a recording card, so a test can
// queue events, run a pass and compare the card calls in order.
class ConverterTest : public testing::Test {
 protected:
  void SetUp() override {
    kr9sim::KR9Sim::Instance().Reset();
    g_config = &config;
    g_card = &card;
    g_translator608.SetCard(&card);
    g_translator708.SetCard(&card);
    g_captionState = {0, 0, 0};
  }
  void TearDown() override {
    // config and card are members that die with the fixture, so the globals must let go of them
    // here or they would dangle into the next test.
    g_config = nullptr;
    g_card = nullptr;
    g_translator608.SetCard(nullptr);
    g_translator708.SetCard(nullptr);
  }

  // Runs one pass and gives the card calls it made after the 154 write.
  std::vector<std::string> Pass(int mode, int enable) {
    g_captionState.conversionMode = mode;
    g_captionState.translateEnable = enable;
    // Clearing first limits the trace to this pass, whose first entry is the write to register
    // 154.
    card.calls.clear();
    CaptionConverterPass();
    return card.Trace();
  }

  ScriptedConfig config;
  RecordingCard card;
};

TEST_F(ConverterTest, ConfigurationFailureEndsWithMinusOne) {
  CaptureStderr();
  // The counter is static and runs on across tests, so only the difference from its value here
  // means anything.
  const int destroyedBefore = RecordingCard::destroyed;
  EXPECT_EQ(-1, CaptionConverterStartWith(nullptr, MakeRecordingCard));
  EXPECT_EQ("#main - unable to connect to config\n", GetCapturedStderr());
  EXPECT_EQ(destroyedBefore, RecordingCard::destroyed);  // no card was made
}

TEST_F(ConverterTest, UnopenedCardIsDeletedSilently) {
  // The board is closed before the factory runs. The configuration is still read first, which is
  // why both messages below appear although start-up then returns 0.
  kr9sim::KR9Sim::Instance().SetBoardOpened(false);
  config.values[eParamID_ClosedCaptionEnable] = 1;
  const int destroyedBefore = RecordingCard::destroyed;
  CaptureStderr();
  EXPECT_EQ(0, CaptionConverterStartWith(&config, MakeRecordingCard));
  EXPECT_EQ(
      "#main - Connect() returned success\n"
      "g_captionState.translateEnable is 1\n",
      GetCapturedStderr());
  EXPECT_EQ(destroyedBefore + 1, RecordingCard::destroyed);
  EXPECT_EQ(nullptr, g_card);
}

TEST_F(ConverterTest, StartUpOrderAndCardReportedConversion) {
  struct Row {
    // Goes into the top byte of register 131. Only the exact values 1, 2, 4 and 8 select modes 2
    // to 5; combinations such as 3, 6 and 15, and 0, fall back to mode 2.
    uint32_t code;
    int mode;
  } rows[] = {{1, 2}, {2, 3}, {4, 4}, {8, 5}, {0, 2}, {3, 2}, {15, 2}, {6, 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    config.values[eParamID_Virtual_UpDownCross] = 6;  // replaced by the card's report
    config.values[eParamID_ClosedCaptionEnable] = 1;
    // The low 24 bits are filled with noise to show that they do not affect the mode: code 4 gives
    // 0x04ABCDEF and still has to select mode 4.
    s_nextReg131 = (row.code << 24) | 0x00ABCDEF;
    CaptureStderr();
    ASSERT_EQ(1, CaptionConverterStartWith(&config, MakeRecordingCard));
    RecordingCard* c = static_cast<RecordingCard*>(g_card);
    // Ends the capture and drops the text; gtest allows one stderr capture at a time, and the next
    // row starts another.
    GetCapturedStderr();
    EXPECT_EQ(row.mode, g_captionState.conversionMode);
    EXPECT_EQ(1, g_captionState.translateEnable);
    EXPECT_THAT(c->Trace(), ElementsAre("read 131", "write 88", "enable"));
    EXPECT_EQ(24u, c->calls[1].b);
    EXPECT_EQ(0xFFFFFFFFu, c->calls[1].c);
    EXPECT_EQ(1u, c->calls[2].a);
    EXPECT_EQ(12u, c->calls[2].b);
    // Start-up left its own card in g_card. It is deleted here, and the global goes back to the
    // fixture's card so that no pointer to the deleted one remains.
    delete c;
    g_card = &card;
  }
}

TEST_F(ConverterTest, SwitchIsWrittenToRegister154EveryPass) {
  struct Row {
    int enable;
    // Only a switch of exactly 1 sets the bit; 2 and -1 count as off.
    uint32_t bit;
  } rows[] = {{1, 1}, {0, 0}, {2, 0}, {-1, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.enable);
    Pass(eUpDownCross_Disengaged, row.enable);
    // Stops the test before front() is called on an empty vector, which is undefined.
    ASSERT_FALSE(card.calls.empty());
    const CardCall& w = card.calls.front();
    EXPECT_EQ("write", w.op);
    EXPECT_EQ(154u, w.a);
    EXPECT_EQ(row.bit, w.b);
    // Mask 0x10000 and shift 16 describe the same single bit, bit 16.
    EXPECT_EQ(0x10000u, w.c);
    EXPECT_EQ(16u, w.d);
  }
}

TEST_F(ConverterTest, DispatchOnConversionModeAndSwitch) {
  const std::vector<std::string> idle = {"write 154", "idle"};
  const std::vector<std::string> wait = {"write 154", "wait", "count"};
  // The up-conversion trace ends with register reads and has no write to 162, so no packet goes
  // out in this pass.
  const std::vector<std::string> up = {"write 154", "wait", "count", "read 152", "read 153",
                                       "read 152"};
  // Cross-down reads the field bit (21) and the incoming CDP (157) and writes
  // the packet out (162 words, then 161 and 160); cross-up reads the buffer
  // parity (160) in between. A run of 162 writes is listed once.
  const std::vector<std::string> down = {"write 154", "wait",     "count",     "read 159",
                                         "read 21",   "read 157", "write 162", "write 161",
                                         "write 160"};
  const std::vector<std::string> cross = {"write 154", "wait",      "count",     "read 159",
                                          "read 21",   "read 157",  "read 160",  "write 162",
                                          "write 161", "write 160"};
  struct Row {
    // Modes 2 and 6 wait for a frame and do nothing more; 3, 4 and 5 go on to a conversion. Modes
    // outside 2 to 6 idle, as does any mode when the switch is not 1.
    int mode;
    int enable;
    std::vector<std::string> trace;
  } rows[] = {
      {0, 1, idle},  {1, 1, idle},  {2, 1, wait},  {3, 1, up},    {4, 1, down},
      {5, 1, cross}, {6, 1, wait},  {7, 1, idle},  {-1, 1, idle}, {-5, 1, idle},
      {2, 0, idle},  {3, 0, idle},  {4, 0, idle},  {5, 0, idle},  {6, 0, idle},
      {3, 2, idle},  {4, 2, idle},  {0, 0, idle},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "mode " << row.mode << " switch " << row.enable);
    const std::vector<std::string> full = Pass(row.mode, row.enable);
    std::vector<std::string> trace;
    for (const std::string& call : full) {
      // Only adjacent writes to 162 are merged, so the trace does not depend on the packet's
      // length: three of them followed by "write 161" leave two entries. Other repeats, such as
      // the second read of 152, stay.
      if (call == "write 162" && !trace.empty() && trace.back() == call) continue;
      trace.push_back(call);
    }
    EXPECT_EQ(row.trace, trace);
    if (trace.back() == "idle") {
      EXPECT_EQ(30u, card.calls.back().a);
    }
    if (trace.size() > 1 && trace[1] == "wait") {
      // The merging starts later in the trace, so index 1 is still the wait in the unmerged list.
      // It waits on 12, the same number that start-up enables.
      EXPECT_EQ(12u, card.calls[1].a);
      EXPECT_EQ(43u, card.calls[1].b);
    }
  }
}

TEST_F(ConverterTest, FailedFrameWaitEndsThePass) {
  card.frameArrives = false;
  // These are the modes that convert. Without a frame, neither the event count nor any caption
  // register may be touched.
  for (int mode : {3, 4, 5}) {
    SCOPED_TRACE(mode);
    EXPECT_THAT(Pass(mode, 1), ElementsAre("write 154", "wait"));
  }
}

TEST_F(ConverterTest, GetUIStatusAppliesOneChangePerCall) {
  // The fields are the mode, the previous mode and the switch, in that order.
  g_captionState = {3, 0, 1};
  config.QueueInt(eParamID_Virtual_UpDownCross, 4);
  config.QueueInt(eParamID_ClosedCaptionEnable, 0);

  CaptureStderr();
  // Takes only the first of the two queued events, so the switch below still reads 1 until the
  // next call.
  EXPECT_EQ(1, GetUIStatus(&g_captionState));
  EXPECT_EQ("#GetUIStatus - eUpDownCross_t changed to 4\n", GetCapturedStderr());
  EXPECT_EQ(4, g_captionState.conversionMode);
  EXPECT_EQ(3, g_captionState.prevConversionMode);
  EXPECT_EQ(1, g_captionState.translateEnable);
  // A timeout of 0 keeps the poll from holding up the frame loop.
  EXPECT_EQ(0, config.lastTimeout);
  EXPECT_EQ(0, config.lastPoll);

  CaptureStderr();
  EXPECT_EQ(1, GetUIStatus(&g_captionState));
  EXPECT_EQ("#GetUIStatus - eCaptionTranslatorEnable_t changed to 0\n", GetCapturedStderr());
  EXPECT_EQ(0, g_captionState.translateEnable);
  // The previous mode moves from 3 to 4 although this event changed only the switch: a change of
  // either kind copies the current mode into it.
  EXPECT_EQ(4, g_captionState.prevConversionMode);

  CaptureStderr();
  EXPECT_EQ(0, GetUIStatus(&g_captionState));  // nothing queued
  EXPECT_EQ("", GetCapturedStderr());
  // One poll for each call, including the one that found nothing.
  EXPECT_EQ(3, config.polls);
}

TEST_F(ConverterTest, GetUIStatusIgnoresUnchangedForeignAndStringEvents) {
  g_captionState = {3, 0, 1};
  config.QueueInt(eParamID_Virtual_UpDownCross, 3);   // value already in force
  config.QueueInt(eParamID_ClosedCaptionEnable, 1);   // likewise
  config.QueueInt(0x32060000, 7);                     // another parameter
  // The parameter is the right one and "5" differs from the mode in force, but the event carries a
  // string, and only integer events are applied.
  config.QueueString(eParamID_Virtual_UpDownCross, "5");
  CaptureStderr();
  // Four calls are needed because each one takes a single event off the queue.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(0, GetUIStatus(&g_captionState)) << i;
  EXPECT_EQ("", GetCapturedStderr());
  EXPECT_EQ(3, g_captionState.conversionMode);
  EXPECT_EQ(1, g_captionState.translateEnable);
  EXPECT_EQ(0, GetUIStatus(nullptr));
}

TEST_F(ConverterTest, ChangeEventTakesEffectInTheSamePass) {
  g_captionState = {3, 0, 1};
  config.QueueInt(eParamID_Virtual_UpDownCross, eUpDownCross_Disengaged);
  card.calls.clear();
  CaptureStderr();
  // The pass polls before it dispatches. Had it dispatched on the old mode 3 with the switch on,
  // the trace would show a wait instead of the idle.
  CaptionConverterPass();
  GetCapturedStderr();
  EXPECT_THAT(card.Trace(), ElementsAre("write 154", "idle"));
  // Later passes stay idle whatever the switch says.
  EXPECT_THAT(Pass(g_captionState.conversionMode, 1), ElementsAre("write 154", "idle"));
}

}  // namespace
