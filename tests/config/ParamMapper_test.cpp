// The parameter mapper: generic parameters resolved from the current value
// of their selector, and dependents from the filled descriptor registry.
#include "classes/config/CParamMapper.h"

#include <gtest/gtest.h>

#include "CountingConfig.h"
#include "classes/config/MQClient.h"
#include "classes/config/MQFactory.h"
#include "classes/config/params/DescriptorRegistry.h"
#include "tests/support/QueueFixture.h"

namespace {

using cfgtest::CountingConfig;
using cfgtest::QueueTest;

// Lets the tables below give parameter IDs as plain hex numbers, including variants for which no
// enumerator is named here.
eParamID Id(int32_t v) { return static_cast<eParamID>(v); }

class ParamMapperTest : public testing::Test {
 protected:
  // Runs once before the suite's first test. The registry is filled before any mapper exists, and
  // the output of the first mapper is captured here so that it does not land in a test's own
  // output.
  static void SetUpTestSuite() {
    InitDescriptors();
    testing::internal::CaptureStderr();
    CountingConfig none;
    CParamMapper first(none);  // builds the mapping; its line is tested elsewhere
    testing::internal::GetCapturedStderr();
  }
  // New for each test, so the read count and the list of read IDs start out empty.
  CountingConfig config;
};

// Most variants are the generic ID plus (value + 1) * 0x100: video input 3 turns 0x0A040000 into
// 0x0A040400. The frame-rate family is the exception, since 1 gives 0x0300 and 2 gives 0x0200. A
// value beyond the last variant, such as 3 there or 10 for the detected format, gives back the
// generic ID.
TEST_F(ParamMapperTest, GetSurrogateReadsTheSelectorOnce) {
  // Selectors: frame-rate family 0x03030000, video input 0x02010000,
  // detected output format 0x79030000, IP configuration 0x32010000.
  struct Case {
    int32_t generic, selector, value, want;
  } cases[] = {
      {0x01010000, 0x03030000, 0, 0x01010100}, {0x01010000, 0x03030000, 1, 0x01010300},
      {0x01010000, 0x03030000, 2, 0x01010200}, {0x01010000, 0x03030000, 3, 0x01010000},
      {0x0A040000, 0x02010000, 3, 0x0A040400}, {0x0A040000, 0x02010000, 5, 0x0A040600},
      {0x0A040000, 0x02010000, 6, 0x0A040000}, {0x0A010000, 0x02010000, 1, 0x0A010200},
      {0x06030000, 0x79030000, 8, 0x06030900}, {0x06030000, 0x79030000, 9, 0x06030A00},
      {0x06030000, 0x79030000, 10, 0x06030000}, {0x32020000, 0x32010000, 1, 0x32020200},
      {0x32030000, 0x32010000, 2, 0x32030300},
  };
  CParamMapper mapper(config);
  for (const Case& c : cases) {
    // Set after the mapper was built and changed between cases, so the mapper must ask the config
    // again on each call and keep no earlier value.
    config.ints[c.selector] = c.value;
    config.readIDs.clear();
    EXPECT_EQ(Id(c.want), mapper.GetSurrogate(Id(c.generic))) << std::hex << c.generic << " " << c.value;
    // Comparing the whole list checks both that the right selector was read and that nothing else
    // was, also for values without a variant.
    EXPECT_EQ(std::vector<int>{c.selector}, config.readIDs) << std::hex << c.generic;
  }
}

TEST_F(ParamMapperTest, AudioAndUnmappedGenericsNeedNoRequest) {
  CParamMapper mapper(config);
  // This audio level resolves to a fixed variant, 0xFF00, whatever the video input is; the two IDs
  // after it have no variants here and come back unchanged.
  EXPECT_EQ(Id(0x1403FF00), mapper.GetSurrogate(eParamID_AudioLevelChannel3));
  EXPECT_EQ(eParamID_DefaultGateway, mapper.GetSurrogate(eParamID_DefaultGateway));
  EXPECT_EQ(eParamID_ClosedCaptionEnable, mapper.GetSurrogate(eParamID_ClosedCaptionEnable));
  EXPECT_EQ(0, config.reads);
}

// A failed read is the client's 0: the value-0 variant.
TEST_F(ParamMapperTest, AFailedSelectorReadPicksTheFirstVariant) {
  CParamMapper mapper(config);  // no values: every read gives 0
  for (eParamID g : {eParamID_OutputFormat, eParamID_ProcAmpEnable, eParamID_ProcAmpSat,
                     eParamID_OutputTimingHorizontal, eParamID_OutputTimingFinePhase, eParamID_IPAddress,
                     eParamID_SubnetMask})
    EXPECT_EQ(Id(g + 0x100), mapper.GetSurrogate(g)) << std::hex << g;
}

TEST_F(ParamMapperTest, GetInputSurrogateAlwaysReadsTheVideoInput) {
  CParamMapper mapper(config);
  // Value 5 already gives an ID without a variant part, while 0x0A040000 in the table further up
  // still has a variant for 5: the number of variants differs between parameters.
  const int32_t cases[][2] = {{0, 0x04020100}, {4, 0x04020500}, {5, 0x04020000}};
  for (const auto& c : cases) {
    config.ints[eParamID_VideoInputSelect] = c[0];
    EXPECT_EQ(Id(c[1]), mapper.GetInputSurrogate(eParamID_AudioDelay)) << c[0];
  }
  config.ints[eParamID_VideoInputSelect] = 2;
  // In contrast to GetSurrogate, an audio level follows the video input here: value 2 gives
  // 0x0300, not the fixed 0xFF00.
  EXPECT_EQ(Id(0x14080300), mapper.GetInputSurrogate(eParamID_AudioLevelChannel8));
  config.readIDs.clear();
  // The ID comes back unchanged although the input is 2, yet the selector is still read once.
  // Callers pay for that request even when the answer does not depend on it.
  EXPECT_EQ(eParamID_ProcAmpHue, mapper.GetInputSurrogate(eParamID_ProcAmpHue));
  EXPECT_EQ(std::vector<int>{eParamID_VideoInputSelect}, config.readIDs);
}

TEST_F(ParamMapperTest, DependentsComeFromTheDescriptor) {
  CParamMapper mapper(config);
  using Ids = std::vector<eParamID>;
  EXPECT_EQ(Ids{eParamID_OutputFormat}, mapper.GetDependentParams(eParamID_FrameRateMode));
  // The relation goes one way: the output format depends on the frame-rate mode but has no
  // dependents of its own.
  EXPECT_EQ(Ids{}, mapper.GetDependentParams(eParamID_OutputFormat));
  // The order of the IDs counts in this comparison. The extra parentheses keep the macro from
  // splitting the list at its commas.
  EXPECT_EQ((Ids{Id(0x06020000), Id(0x06030000), Id(0x06040000)}),
            mapper.GetDependentParams(eParamID_DetectOutputFormat));
  EXPECT_EQ((Ids{Id(0x32020000), Id(0x32030000)}), mapper.GetDependentParams(eParamID_IPConfig));
  EXPECT_EQ(0, config.reads);
}

class ParamMapperQueueTest : public QueueTest {
 protected:
  // Filled here as well, because this suite can be run without the one above.
  static void SetUpTestSuite() { InitDescriptors(); }
};

TEST_F(ParamMapperQueueTest, SelectorsReadFromTheManager) {
  StartManager();
  // The frame-rate value 1 leads to the variant with 0x0300, hence OutputFormat_3 below and not
  // _2.
  manager->SeedInt(eParamID_FrameRateMode, 1);
  MQFactory factory(keys);
  MQClient* client = factory.Connect("sysvmq://current_config?clientID=4");
  testing::internal::CaptureStderr();
  CParamMapper mapper(*client);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(eParamID_OutputFormat_3, mapper.GetSurrogate(eParamID_OutputFormat));
  factory.Release(client);

  // No manager queue: the read fails at once and gives 0.
  MQExchangeLock lock;
  int counter = 0;
  // The lock and the counter are passed by address, so they are declared before the client and
  // outlive it.
  MQClient unreachable(-1, -1, -1, &lock.semaphore, &counter, 0, 4);
  CParamMapper blind(unreachable);
  // The failed read counts as video input 0, so the first variant is chosen, just as with the
  // empty config above.
  EXPECT_EQ(eParamID_ProcAmpHue_SDI1, blind.GetSurrogate(eParamID_ProcAmpHue));
}

}  // namespace
