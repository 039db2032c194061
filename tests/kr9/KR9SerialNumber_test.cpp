// The unit's identity differs from the parameter table's defaults, so tests
// can tell a replaced default from the table's own.
#include "platform/kr9/KR9SerialNumber.h"

#include <gtest/gtest.h>

#include "platform/kr9/CTimeVal.h"

namespace {

TEST(KR9SerialNumberTest, DiffersFromTableDefaults) {
  EXPECT_NE(KR9SerialNumber::GetSerialNumber(), 2962);
  EXPECT_GE(KR9SerialNumber::GetSerialNumber(), -9999);
  EXPECT_LE(KR9SerialNumber::GetSerialNumber(), 39999);
  EXPECT_NE(KR9SerialNumber::GetMacAddress(), "00:10:18:33:0C:92");
  EXPECT_EQ(KR9SerialNumber::GetMacAddress().size(), 17u);
}

}  // namespace
