// The converter's configuration traffic end to end in one process: its
// connection, its two start-up reads and its per-frame poll of changes,
// against the manager stand-in over real queues.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "QueueFixture.h"
#include "app/CaptionConverter.h"
#include "classes/config/ConfigFactory.h"
#include "classes/config/params/ParamID.h"
#include "platform/kr9/KR9Sim.h"

namespace {

using cfgtest::QueueTest;
using testing::HasSubstr;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using Words = std::vector<int32_t>;

class ConverterConfigTest : public QueueTest {
 protected:
  void SetUp() override {
    QueueTest::SetUp();
    kr9sim::KR9Sim::Instance().Reset();
    MQKeyScheme::OverrideForTesting(&keys);
    StartManager();
  }
  void TearDown() override {
    delete g_card;
    g_card = nullptr;
    g_translator608.SetCard(nullptr);
    g_translator708.SetCard(nullptr);
    ConfigFactory* f = ConfigFactory::GetInstance();
    f->Disconnect(f->Connect("sysvmq://current_config?clientID=4"));
    g_config = nullptr;
    ConfigFactory::ReleaseInstance();
    MQKeyScheme::OverrideForTesting(nullptr);
    QueueTest::TearDown();
  }
};

TEST_F(ConverterConfigTest, StartUpReadsThenOneFoldedChangePerFrame) {
  manager->SeedInt(eParamID_ClosedCaptionEnable, 1);
  CaptureStderr();
  CaptionConverterStart();
  const std::string err = GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("main - starting\n#main - Connect() returned success\n"));
  EXPECT_THAT(err, HasSubstr("g_captionState.translateEnable is 1\n"));
  const auto log = manager->Requests();
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ((Words{0, 0x79060000, 0, 0, 4, 0}), log[0].words);
  EXPECT_EQ((Words{0, 0x79090000, 0, 1, 4, 0}), log[1].words);

  // The switch goes off and on again within one frame, then off: the first
  // poll sees the last value of the burst, the next the held change.
  g_captionState.translateEnable = 1;
  manager->SetInt(eParamID_ClosedCaptionEnable, 0);
  manager->SetInt(eParamID_ClosedCaptionEnable, 1);
  manager->SetInt(eParamID_ClosedCaptionEnable, 0);
  manager->SetInt(eParamID_Virtual_UpDownCross, 4);
  CaptureStderr();
  EXPECT_EQ(1, GetUIStatus(&g_captionState));
  EXPECT_EQ(1, GetUIStatus(&g_captionState));
  EXPECT_EQ(0, GetUIStatus(&g_captionState));
  EXPECT_EQ(
      "::GetDescriptor - invalid paramID 2030632960\n"
      "#GetUIStatus - eCaptionTranslatorEnable_t changed to 0\n"
      "::GetDescriptor - invalid paramID 2030436352\n"
      "#GetUIStatus - eUpDownCross_t changed to 4\n",
      GetCapturedStderr());
  EXPECT_EQ(0, g_captionState.translateEnable);
  EXPECT_EQ(4, g_captionState.conversionMode);
}

// A text change of the switch (a string event for an integer parameter) is
// consumed and ignored: the translator stays on.
TEST_F(ConverterConfigTest, AStringChangeOfTheSwitchIsIgnored) {
  CaptureStderr();
  CaptionConverterStart();
  GetCapturedStderr();
  ASSERT_EQ(1, g_captionState.translateEnable);
  manager->SetString(eParamID_ClosedCaptionEnable, "text");
  CaptureStderr();
  EXPECT_EQ(0, GetUIStatus(&g_captionState));
  EXPECT_EQ(0, GetUIStatus(&g_captionState));
  EXPECT_EQ("::GetDescriptor - invalid paramID 2030632960\n", GetCapturedStderr());
  EXPECT_EQ(1, g_captionState.translateEnable);
}

}  // namespace
