// The parameter mapper with the descriptor registry empty, as in this
// process: no parameter has dependents.
#include "classes/config/CParamMapper.h"

#include <gtest/gtest.h>

#include "CountingConfig.h"

namespace {

TEST(ParamMapperEmptyRegistry, NoDescriptorNoDependents) {
  cfgtest::CountingConfig config;
  testing::internal::CaptureStderr();
  CParamMapper mapper(config);
  testing::internal::GetCapturedStderr();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(mapper.GetDependentParams(eParamID_FrameRateMode).empty());
  EXPECT_TRUE(mapper.GetDependentParams(eParamID_VideoInputSelect).empty());
  EXPECT_EQ("::GetDescriptor - invalid paramID 50528256\n::GetDescriptor - invalid paramID 33619968\n",
            testing::internal::GetCapturedStderr());
}

}  // namespace
