// The registry as this process sees it: nothing has called InitDescriptors.
#include <gtest/gtest.h>

#include "classes/config/params/DescriptorRegistry.h"

namespace {

// Stderr is captured in three stages, so each expected text covers just the calls made since the
// last capture.
TEST(DescriptorRegistryEmpty, LookupsFindNothing) {
  testing::internal::CaptureStderr();
  // The message prints the identifier as a signed decimal: 0x79060000 appears as 2030436352, and
  // the cast of -1 further down appears as -1.
  EXPECT_EQ(GetDescriptor(eParamID_Virtual_UpDownCross), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "::GetDescriptor - invalid paramID 2030436352\n");

  testing::internal::CaptureStderr();
  EXPECT_EQ(GetDescriptor(eParamID_Status), nullptr);
  EXPECT_EQ(GetDescriptor(static_cast<eParamID>(-1)), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "::GetDescriptor - invalid paramID 0\n::GetDescriptor - invalid paramID -1\n");

  testing::internal::CaptureStderr();
  // Unlike GetDescriptor, these four queries report a miss through their result alone and log
  // nothing.
  EXPECT_FALSE(IsValidParamID(eParamID_Status));
  EXPECT_EQ(GetDescriptorByName("eParamID_ClosedCaptionEnable"), nullptr);
  EXPECT_TRUE(GetAllParamIDs().empty());
  EXPECT_TRUE(GetAllParamNames().empty());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(g_paramDescriptors.empty());
}

TEST(DescriptorRegistryEmpty, FillingAnotherMapLeavesTheRegistryEmpty) {
  std::map<eParamID, ParamDescriptor*> local;
  testing::internal::CaptureStderr();
  // The rows go into the map passed in, so the global registry must stay empty even after a full
  // fill.
  CreateDescriptorsFromTables(local);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(local.size(), static_cast<size_t>(kParamCount));
  EXPECT_TRUE(g_paramDescriptors.empty());
  // The filled map holds raw pointers that the caller owns, so they are deleted here.
  for (auto& entry : local) delete entry.second;
}

TEST(DescriptorRegistryEmpty, MapWithEntriesIsLeftAlone) {
  std::map<eParamID, ParamDescriptor*> local;
  // A single null entry already makes the map non-empty, and that alone stops the fill: the size
  // stays 1 instead of growing to kParamCount.
  local[eParamID_Alarm] = nullptr;
  CreateDescriptorsFromTables(local);
  EXPECT_EQ(local.size(), 1u);
  EXPECT_EQ(local[eParamID_Alarm], nullptr);
}

TEST(DescriptorRegistryEmpty, UnknownValueTypeGetsNoDescriptor) {
  // A copy is altered so that the shared table keeps its row. The value types in use are 0 to 3,
  // so 7 matches none and the factory returns null.
  ParamTableRow row = GetParamTable()[0];
  row.valueType = static_cast<ParamValueType>(7);
  EXPECT_EQ(DescriptorFactory_CreateInstance(row), nullptr);
}

}  // namespace
