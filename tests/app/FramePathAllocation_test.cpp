// The converter's per-frame pass touches the heap only in its first frames:
// real captures played on the simulated card in up-conversion and in both
// cross-conversions, every pass (configuration poll, switch write, frame
// handler) counted with the benchmarks' allocation counter.
#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/msg.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "app/CaptionConverter.h"
#include "bench/AllocationCounter.h"
#include "classes/config/MQClient.h"
#include "classes/config/params/ParamID.h"
#include "platform/kr9/KR9Sim.h"
#include "tests/app/CardDoubles.h"

namespace {

// Caption queues, translator state and the card's file reading settle in
// these; what follows must run on what they hold.
constexpr uint64_t kSettlingFrames = 100;

struct PlayCase {
  const char* name;
  const char* start;  // board settings, sticky fields, the first play of the file
  const char* again;  // one more play of the file, queued when the card runs dry
  int plays;
};

void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.name; }

class FramePathAllocationTest : public testing::TestWithParam<PlayCase> {
 protected:
  void SetUp() override {
    queue = msgget(IPC_PRIVATE, IPC_CREAT | 0600);
    ASSERT_GE(queue, 0);
  }
  void TearDown() override {
    delete g_card;
    g_card = nullptr;
    g_config = nullptr;
    g_translator608.SetCard(nullptr);
    g_translator708.SetCard(nullptr);
    kr9sim::KR9Sim::Instance().Reset();
    msgctl(queue, IPC_RMID, nullptr);
  }
  int queue = -1;
};

TEST_P(FramePathAllocationTest, NoHeapAllocationAfterTheFirstFrames) {
  const PlayCase& c = GetParam();
  kr9sim::KR9Sim& sim = kr9sim::KR9Sim::Instance();
  sim.Reset();
  sim.SetRecording(false);
  std::string error;
  ASSERT_TRUE(sim.ParseScript(c.start, KR9_TEST_DATA_DIR, &error)) << error;

  ScriptedConfig startUp;
  startUp.values[eParamID_ClosedCaptionEnable] = eCaptionTranslatorEnable_On;
  testing::internal::CaptureStderr();
  ASSERT_EQ(1, CaptionConverterStartWith(&startUp, MakeCaptionCard));
  testing::internal::GetCapturedStderr();
  // The frames poll a real client queue with nothing waiting, as the
  // converter does between changes.
  int requestCounter = 0;
  MQClient client(-1, queue, queue, nullptr, &requestCounter, 0, 4);
  g_config = &client;

  uint64_t frames = 0;
  uint64_t allocations = 0;
  for (int play = 0; play < c.plays; ++play) {
    if (play > 0) {
      ASSERT_TRUE(sim.ParseScript(c.again, KR9_TEST_DATA_DIR, &error)) << error;
    }
    while (sim.PendingFrames() > 0) {
      const uint64_t before = bench::AllocationCount();
      CaptionConverterPass();
      if (frames++ >= kSettlingFrames) allocations += bench::AllocationCount() - before;
    }
  }
  EXPECT_EQ(0u, allocations) << "over " << frames << " frames";
  EXPECT_GT(frames, 3000u);
  EXPECT_GT(sim.PacketCount(), 500u);  // the frames carried captions through
}

INSTANTIATE_TEST_SUITE_P(
    RealCaptures, FramePathAllocationTest,
    testing::Values(
        PlayCase{"UpConversion", "board opened=1 conversion=2 rate=4 standard=5\nframe buffer=1\nscc tos.scc\n",
                 "", 1},
        // Every caption style, windows drawn again from the 608 memory among them.
        PlayCase{"UpConversionEveryFeature",
                 "board opened=1 conversion=2 rate=4 standard=5\nframe buffer=1\n"
                 "scc 608-all-features.scc\n",
                 "", 1},
        PlayCase{"CrossDown",
                 "board opened=1 conversion=4 rate=4 standard=5\nframe field=0 inbuf=0\n"
                 "mcc captions-test_708.mcc\n",
                 "mcc captions-test_708.mcc\n", 6},
        PlayCase{"CrossUp",
                 "board opened=1 conversion=8 rate=4 standard=5\nframe parity=0 inbuf=0\n"
                 "mcc captions-test_708.mcc\n",
                 "mcc captions-test_708.mcc\n", 6}),
    [](const testing::TestParamInfo<PlayCase>& info) { return std::string(info.param.name); });

}  // namespace
