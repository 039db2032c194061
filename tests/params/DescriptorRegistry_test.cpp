// The registry after InitDescriptors: one descriptor per table row.
#include <gtest/gtest.h>

#include "classes/config/params/DescriptorRegistry.h"
#include "platform/kr9/KR9SerialNumber.h"

namespace {

// SetUpTestSuite runs once, before the first test of the suite, so all tests here share one filled
// registry and must not change it. The text logged during that fill is kept in a static member
// because a test can only compare it later.
class DescriptorRegistry : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing::internal::CaptureStderr();
    InitDescriptors();
    initOutput = testing::internal::GetCapturedStderr();
  }
  static std::string initOutput;
};
std::string DescriptorRegistry::initOutput;

// Registry and table can be compared index by index because both run in ascending identifier
// order. The size checks are assertions, since the loop would otherwise read past the end of a
// short vector.
TEST_F(DescriptorRegistry, HoldsEveryRowInAscendingOrder) {
  EXPECT_EQ(initOutput, "");
  const std::vector<eParamID> ids = GetAllParamIDs();
  ASSERT_EQ(ids.size(), static_cast<size_t>(kParamCount));
  EXPECT_EQ(ids.front(), eParamID_Status);
  EXPECT_EQ(ids.back(), eParamID_LastSelectedParam);
  const ParamTableRow* rows = GetParamTable();
  const std::vector<std::string> names = GetAllParamNames();
  ASSERT_EQ(names.size(), ids.size());
  for (int i = 0; i < kParamCount; ++i) {
    EXPECT_EQ(ids[i], rows[i].paramID);
    EXPECT_EQ(names[i], rows[i].name);
    EXPECT_TRUE(IsValidParamID(ids[i]));
  }
  // 0x7B090000 is the family of the preset names, whose rows start at 0x7B090100. The bare family
  // value has no row, so it must be rejected.
  EXPECT_FALSE(IsValidParamID(static_cast<eParamID>(0x7B090000)));
}

TEST_F(DescriptorRegistry, DescriptorClassFollowsValueType) {
  int byType[4] = {};
  for (const auto& entry : g_paramDescriptors) {
    ParamDescriptor* d = entry.second;
    // The plain integer class is tried last: a more specialised class that derived from it would
    // otherwise be counted as an integer.
    if (dynamic_cast<StringDescriptor*>(d)) ++byType[kValueString];
    else if (dynamic_cast<EnumDescriptor*>(d)) ++byType[kValueEnum];
    else if (dynamic_cast<DecimalDescriptor*>(d)) ++byType[kValueDecimal];
    else if (dynamic_cast<IntegerDescriptor*>(d)) ++byType[kValueInteger];
  }
  // The four counts add up to 400, one for each table row, so a null entry or a descriptor of
  // another class would leave a count short.
  EXPECT_EQ(byType[kValueEnum], 239);
  EXPECT_EQ(byType[kValueInteger], 143);
  EXPECT_EQ(byType[kValueString], 15);
  EXPECT_EQ(byType[kValueDecimal], 3);
}

TEST_F(DescriptorRegistry, SecondInitCreatesNothing) {
  // Comparing the pointer from before and after shows that the second call kept the existing
  // object. A rebuilt registry could have the same size but hold new descriptors.
  ParamDescriptor* before = GetDescriptor(eParamID_MACAddress);
  testing::internal::CaptureStderr();
  InitDescriptors();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(GetDescriptor(eParamID_MACAddress), before);
  EXPECT_EQ(g_paramDescriptors.size(), static_cast<size_t>(kParamCount));
}

TEST_F(DescriptorRegistry, LookupByFullName) {
  ParamDescriptor* d = GetDescriptorByName("eParamID_ClosedCaptionEnable");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetParamID(), eParamID_ClosedCaptionEnable);
  EXPECT_EQ(d, GetDescriptor(eParamID_ClosedCaptionEnable));
  EXPECT_EQ(GetDescriptorByName("eParamID_Register10Name")->GetParamID(), eParamID_Register10Name);
  testing::internal::CaptureStderr();
  // The lookup needs the complete name, with its prefix and exact case. A miss returns null
  // silently, so callers must check the result.
  EXPECT_EQ(GetDescriptorByName("ClosedCaptionEnable"), nullptr);
  EXPECT_EQ(GetDescriptorByName("eParamID_closedCaptionEnable"), nullptr);
  EXPECT_EQ(GetDescriptorByName(""), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(DescriptorRegistry, UnitIdentityReplacesTheBuiltInDefaults) {
  auto* mac = dynamic_cast<StringDescriptor*>(GetDescriptor(eParamID_MACAddress));
  auto* serial = dynamic_cast<IntegerDescriptor*>(GetDescriptor(eParamID_SerialNumber));
  ASSERT_TRUE(mac && serial);
  EXPECT_EQ(mac->GetDefaultValue(), KR9SerialNumber::GetMacAddress());
  EXPECT_EQ(serial->GetDefaultValue(), KR9SerialNumber::GetSerialNumber());
  // The two inequalities make sure that the unit's identity differs from the table's built-in
  // values. If they were the same, the equalities above would also hold with no replacement at
  // all.
  EXPECT_NE(mac->GetDefaultValue(), "00:10:18:33:0C:92");
  EXPECT_NE(serial->GetDefaultValue(), 2962);
}

TEST_F(DescriptorRegistry, StatusIsAnEnumWithoutChoices) {
  auto* status = dynamic_cast<EnumDescriptor*>(GetDescriptor(eParamID_Status));
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->GetEnumValues().empty());
  testing::internal::CaptureStderr();
  // This is the family value of the preset names again: 0x7B090000 is 2064187392 in decimal.
  EXPECT_EQ(GetDescriptor(static_cast<eParamID>(0x7B090000)), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "::GetDescriptor - invalid paramID 2064187392\n");
}

}  // namespace
