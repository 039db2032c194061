// Integer and string configuration values: comparison, copies, text form.
#include "classes/config/ConfigValue.h"

#include <gtest/gtest.h>

#include <memory>

#include "classes/config/IntegerValue.h"
#include "classes/config/StringValue.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Integer and string values are built in memory, changed through their setters and read back
// through GetValue, IsEqual, ToString or captured stderr. The constructor arguments run config ID,
// parameter ID, parameter type, value. The modified flag links several tests: a setter raises it
// only when the stored content differs, equality takes it into account, and a clone starts with it
// clear.
TEST(ConfigValueTest, SettersMarkOnlyRealChanges) {
  IntegerValue v(0, 0x100, 1, 5);
  v.SetParamID(0x100);
  v.SetValue(5);
  EXPECT_EQ(0, v.IsModified());
  v.SetParamID(0x200);
  EXPECT_EQ(1, v.IsModified());
  // Cleared by hand, since the 1 left by SetParamID would otherwise satisfy the check after
  // SetValue.
  v.SetModified(0);
  v.SetValue(6);
  EXPECT_EQ(1, v.IsModified());
  int out = 0;
  v.GetValue(&out);
  EXPECT_EQ(6, out);
  v.GetValue(nullptr);  // no-op
}

TEST(ConfigValueTest, Equality) {
  IntegerValue a(0, 1, 2, 3), b(0, 1, 2, 3), c(0, 1, 2, 4);
  StringValue s(0, 1, 2, "3"), t(0, 1, 2, "3");
  EXPECT_TRUE(a.IsEqual(&b));
  EXPECT_FALSE(a.IsEqual(&c));
  EXPECT_FALSE(a.IsEqual(nullptr));
  EXPECT_TRUE(s.IsEqual(&t));
  EXPECT_FALSE(a.IsEqual(&s));
  EXPECT_FALSE(s.IsEqual(&a));
  // All four fields of a and b still agree, so the flag alone makes them unequal.
  b.SetModified(1);
  EXPECT_FALSE(a.IsEqual(&b));
  // A forged class ID makes the IDs agree; the real class still decides.
  s.SetClassID(IntegerValue::kClassID);
  EXPECT_FALSE(a.IsEqual(&s));
  EXPECT_FALSE(s.IsEqual(&a));
}

TEST(ConfigValueTest, CloneAndCopy) {
  StringValue s(3, 0x100, 12, "ab");
  s.SetModified(1);
  std::unique_ptr<ConfigValue> copy(s.Clone());
  ASSERT_NE(nullptr, dynamic_cast<StringValue*>(copy.get()));
  EXPECT_EQ(0, copy->IsModified());
  // The clone came back unmodified, so the source's flag has to drop to 0 before the two can
  // compare equal.
  s.SetModified(0);
  EXPECT_TRUE(copy->IsEqual(&s));

  IntegerValue target(0, 0x200, 7, 1), source(9, 0x300, 8, 42);
  // Only the config ID (9) and the value (42) come across; the target keeps its own parameter ID
  // 0x200 and type 7.
  target.CopyFrom(&source);
  int v = 0;
  target.GetValue(&v);
  EXPECT_EQ(42, v);
  EXPECT_EQ(9, target.GetConfigID());
  EXPECT_EQ(0x200, target.GetParamID());
  EXPECT_EQ(7, target.GetParamType());

  // Copies from another class change nothing, even with a forged class ID.
  StringValue other(5, 1, 12, "x");
  other.SetClassID(IntegerValue::kClassID);
  target.CopyFrom(&other);
  target.CopyValue(&other);
  target.GetValue(&v);
  EXPECT_EQ(42, v);
  EXPECT_EQ(9, target.GetConfigID());
}

TEST(ConfigValueTest, TextForm) {
  EXPECT_EQ("configID = 0, paramID = 0x100, paramType = 12, value = ab", StringValue(0, 256, 12, "ab").ToString());
  EXPECT_EQ("configID = -1, paramID = 0x79060000, paramType = 0, value = -3",
            IntegerValue(-1, 0x79060000, 0, -3).ToString());
  // The unit's password never shows in clear.
  EXPECT_EQ("configID = 0, paramID = 0x7B020000, paramType = 12, value = ********",
            StringValue(0, 0x7B020000, 12, "tulipmix").ToString());
}

TEST(ConfigValueTest, DefaultsWithoutADescriptorLeaveTheValue) {
  IntegerValue v(0, 0x79060000, 0, 5);
  CaptureStderr();
  v.SetToDefault();
  // The message prints the ID in decimal: 2030436352 is 0x79060000.
  EXPECT_EQ("::GetDescriptor - invalid paramID 2030436352\n", GetCapturedStderr());
  int out = 0;
  v.GetValue(&out);
  EXPECT_EQ(5, out);
  StringValue s(0, 0x100, 12, "keep");
  CaptureStderr();
  s.SetToDefault();
  EXPECT_EQ("::GetDescriptor - invalid paramID 256\n", GetCapturedStderr());
  std::string text;
  s.GetValue(&text);
  EXPECT_EQ("keep", text);
}

TEST(ConfigValueTest, StaticCreateFormsUseConfigZero) {
  std::unique_ptr<IntegerValue> i(IntegerValue::Create(0x10, 1, 2));
  // The string form takes a config ID as its first argument, hence the 4 expected below, while the
  // integer form has none and reports 0.
  std::unique_ptr<StringValue> s(StringValue::Create(4, 0x20, 12, "x"));
  EXPECT_EQ(0, i->GetConfigID());
  EXPECT_EQ(0, i->GetClassID());
  EXPECT_EQ(4, s->GetConfigID());
  EXPECT_EQ(1, s->GetClassID());
}

}  // namespace
