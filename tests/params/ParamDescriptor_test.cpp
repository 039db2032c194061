// Descriptor queries by value type, read live from the table rows.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "classes/config/params/DescriptorRegistry.h"
#include "platform/kr9/KR9SerialNumber.h"

namespace {

// Scans the table for the identifier. A miss records a test failure and still returns row 0,
// because a reference has to refer to something, so the test carries on with the wrong row but is
// already marked as failed.
const ParamTableRow& Row(eParamID id) {
  const ParamTableRow* rows = GetParamTable();
  for (int i = 0; i < kParamCount; ++i) {
    if (rows[i].paramID == id) return rows[i];
  }
  ADD_FAILURE() << "no row " << id;
  return rows[0];
}

// Builds a descriptor straight from its table row through the factory, without touching the
// registry, and hands ownership to the caller. If the factory picks another class than D, the
// failure is recorded and the result is null, which is why the callers assert on it before use.
template <class D>
std::unique_ptr<D> Make(eParamID id) {
  ParamDescriptor* d = DescriptorFactory_CreateInstance(Row(id));
  D* typed = dynamic_cast<D*>(d);
  EXPECT_NE(typed, nullptr) << "descriptor class of " << id;
  // After a failed cast the unique_ptr would hold null and the object would leak, so it is deleted
  // through the base pointer. If the factory itself returned null, the delete does nothing.
  if (!typed) delete d;
  return std::unique_ptr<D>(typed);
}

TEST(ParamDescriptor, CommonQueriesReadTheRow) {
  auto d = Make<EnumDescriptor>(eParamID_Virtual_UpDownCross);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->GetParamID(), eParamID_Virtual_UpDownCross);
  EXPECT_EQ(d->GetDisplayType(), 3);
  EXPECT_EQ(d->GetName(), "eParamID_Virtual_UpDownCross");
  EXPECT_EQ(d->GetLongLabel(), "Conversion Status");
  EXPECT_EQ(d->GetShortLabel(), "Cnv Stat");
  // The label has eight characters and still comes back whole with an argument of 7, so the
  // argument does not cut it to that length.
  EXPECT_EQ(d->GetShortLabel(7), "Cnv Stat");
  EXPECT_EQ(d->GetPattern(), "*");
  EXPECT_EQ(d->GetCategory(), 2);
  EXPECT_EQ(d->GetUpdateMode(), 1);
  EXPECT_EQ(d->GetPresetFlag(), 1);
  EXPECT_EQ(d->GetPersistClass(), 2);
  EXPECT_EQ(d->GetStatusFlag(), 1);
  EXPECT_TRUE(d->GetDependents().empty());
  EXPECT_TRUE(d->GetDependencies().empty());
  EXPECT_TRUE(d->GetAttributes().empty());
  EXPECT_FALSE(d->HasAttribute("volatile"));
}

TEST(ParamDescriptor, DependentsInTableOrder) {
  auto vis = Make<EnumDescriptor>(eParamID_VideoInputSelect);
  ASSERT_TRUE(vis);
  const std::vector<eParamID> dependents = vis->GetDependents();
  // The 38 entries are 33 audio parameters with five ProcAmp parameters placed among them at
  // indices 15 to 19. The checks on both sides of that block catch a list that was sorted or
  // regrouped.
  ASSERT_EQ(dependents.size(), 38u);
  EXPECT_EQ(dependents.front(), eParamID_AudioInputSelect);
  EXPECT_EQ(dependents[12], eParamID_AudioMapStereoCh7_8);
  EXPECT_EQ(dependents[13], eParamID_AudioDelay);
  EXPECT_EQ(dependents[14], eParamID_AudioSRCBypass);
  EXPECT_EQ(dependents[15], eParamID_ProcAmpEnable);
  EXPECT_EQ(dependents[19], eParamID_ProcAmpSat);
  EXPECT_EQ(dependents[20], eParamID_AudioLevelAdjustEnable);
  EXPECT_EQ(dependents.back(), eParamID_AudioPhaseChannel8);
  EXPECT_TRUE(vis->GetDependencies().empty());

  auto gen = Make<EnumDescriptor>(eParamID_AudioMapChannel1);
  ASSERT_TRUE(gen);
  // The place of the universal variant differs between rows: here it comes before
  // eParamID_AudioFollowVideo, while for the audio level below it comes last. The descriptor must
  // hand out the row's order unchanged.
  EXPECT_EQ(gen->GetDependencies(), (std::vector<eParamID>{eParamID_VideoInputSelect,
                                                           eParamID_AudioMapChannel1_Universal,
                                                           eParamID_AudioFollowVideo}));
  auto level = Make<IntegerDescriptor>(eParamID_AudioLevelChannel4);
  ASSERT_TRUE(level);
  EXPECT_EQ(level->GetDependencies(), (std::vector<eParamID>{eParamID_VideoInputSelect, eParamID_AudioFollowVideo,
                                                             eParamID_AudioLevelChannel4_Universal}));
  auto universal = Make<EnumDescriptor>(eParamID_AudioMapChannel1_Universal);
  ASSERT_TRUE(universal);
  EXPECT_EQ(universal->GetDependents(), std::vector<eParamID>{eParamID_AudioMapChannel1});
  auto perInput = Make<EnumDescriptor>(eParamID_AudioMapChannel1_SDI1);
  ASSERT_TRUE(perInput);
  // The per-input variants take no part in the dependency lists, although the universal variant of
  // the same parameter does.
  EXPECT_TRUE(perInput->GetDependents().empty());
  EXPECT_TRUE(perInput->GetDependencies().empty());
}

TEST(ParamDescriptor, AttributesMatchWholeTextCaseSensitive) {
  auto ip1 = Make<IntegerDescriptor>(eParamID_IPAddress_1);
  auto ip2 = Make<IntegerDescriptor>(eParamID_IPAddress_2);
  auto ip = Make<IntegerDescriptor>(eParamID_IPAddress);
  ASSERT_TRUE(ip1 && ip2 && ip);
  // The two rows store the same two attributes in opposite order. GetAttributes keeps that order,
  // while HasAttribute finds a text at either position.
  EXPECT_EQ(ip1->GetAttributes(), (std::vector<std::string>{"volatile", "readonly"}));
  EXPECT_EQ(ip2->GetAttributes(), (std::vector<std::string>{"readonly", "volatile"}));
  EXPECT_TRUE(ip1->HasAttribute("volatile"));
  EXPECT_TRUE(ip2->HasAttribute("volatile"));
  EXPECT_TRUE(ip2->HasAttribute("readonly"));
  EXPECT_FALSE(ip->HasAttribute("volatile"));
  EXPECT_FALSE(ip1->HasAttribute("Volatile"));
  // A prefix of a stored attribute is not a match, and neither is the empty text, which a
  // substring search would have found.
  EXPECT_FALSE(ip1->HasAttribute("volatil"));
  EXPECT_FALSE(ip1->HasAttribute(""));
}

TEST(StringDescriptor, LengthsAndDefault) {
  auto d = Make<StringDescriptor>(eParamID_SysName);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->GetDisplayType(), 12);
  EXPECT_EQ(d->GetMinLength(), 0);
  EXPECT_EQ(d->GetMaxLength(), 20);
  EXPECT_EQ(d->GetDefaultValue(), "qor-kr9");
  auto pwd = Make<StringDescriptor>(eParamID_SystemPassword);
  ASSERT_TRUE(pwd);
  EXPECT_EQ(pwd->GetShortLabel(), "Password");
  EXPECT_EQ(pwd->GetDefaultValue(), KR9_DEFAULT_SYSTEM_PASSWORD_FOR_TEST);
  EXPECT_EQ(pwd->GetDependencies(), std::vector<eParamID>{eParamID_Authentication});
  auto path = Make<StringDescriptor>(eParamID_ConfigPath);
  ASSERT_TRUE(path);
  EXPECT_EQ(path->GetDefaultValue(), "");
}

TEST(StringDescriptor, CreatingTheMacDescriptorTakesTheUnitsAddress) {
  // The unit's address is already in place after the factory call, so a descriptor created outside
  // the registry has it too.
  auto d = Make<StringDescriptor>(eParamID_MACAddress);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->GetDefaultValue(), KR9SerialNumber::GetMacAddress());
  EXPECT_NE(d->GetDefaultValue(), "00:10:18:33:0C:92");
}

TEST(IntegerDescriptor, LimitsAndPresentation) {
  auto delay = Make<IntegerDescriptor>(eParamID_AudioDelay);
  ASSERT_TRUE(delay);
  EXPECT_EQ(delay->GetMinValue(), -32);
  EXPECT_EQ(delay->GetMaxValue(), 512);
  EXPECT_EQ(delay->GetDefaultValue(), 0);
  EXPECT_EQ(delay->GetStep(), 1);
  // Multiplier, decimal places and limits are reported as separate raw columns. The maximum stays
  // 512 beside a multiplier of 5, so a caller must not assume that the limits are already scaled.
  EXPECT_EQ(delay->GetDisplayMultiplier(), 5);
  EXPECT_EQ(delay->GetExtraFlag(), 0);
  EXPECT_EQ(delay->GetDecimalPlaces(), 1);
  EXPECT_EQ(delay->GetUnits(), "mS");
  auto delaySdi = Make<IntegerDescriptor>(eParamID_AudioDelay_SDI2);
  ASSERT_TRUE(delaySdi);
  // The per-input row has its own empty unit text. The descriptor does not borrow "mS" from the
  // generic row.
  EXPECT_EQ(delaySdi->GetUnits(), "");

  auto recall = Make<IntegerDescriptor>(eParamID_RegisterRecall);
  ASSERT_TRUE(recall);
  EXPECT_EQ(recall->GetDisplayType(), 13);
  EXPECT_EQ(recall->GetMinValue(), 1);
  EXPECT_EQ(recall->GetMaxValue(), 10);
  EXPECT_EQ(recall->GetExtraFlag(), 1);
  EXPECT_TRUE(recall->HasAttribute("volatile"));

  auto offset = Make<IntegerDescriptor>(eParamID_ProcAmpBlackYCOffset_SVideo);
  ASSERT_TRUE(offset);
  EXPECT_EQ(offset->GetStep(), 1);
  EXPECT_EQ(offset->GetUnits(), "IRE");
}

TEST(IntegerDescriptor, CreatingTheSerialDescriptorTakesTheUnitsNumber) {
  auto d = Make<IntegerDescriptor>(eParamID_SerialNumber);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->GetDefaultValue(), KR9SerialNumber::GetSerialNumber());
  EXPECT_NE(d->GetDefaultValue(), 2962);
  // Only the default comes from the unit. The limits are still those of the table row.
  EXPECT_EQ(d->GetMinValue(), -9999);
  EXPECT_EQ(d->GetMaxValue(), 39999);
}

TEST(EnumDescriptor, ChoicesAndLookups) {
  auto vis = Make<EnumDescriptor>(eParamID_VideoInputSelect);
  ASSERT_TRUE(vis);
  EXPECT_EQ(vis->GetMinValue(), 0);
  EXPECT_EQ(vis->GetMaxValue(), 4);
  const EnumValueDescriptor composite = vis->GetEnumValue(2);
  ASSERT_TRUE(composite.IsValid());
  EXPECT_EQ(composite.GetValue(), 2);
  EXPECT_EQ(composite.GetShortLabel(), "Cmposite");
  EXPECT_EQ(composite.GetLongLabel(), "Composite");
  // A missing choice comes back as an object with value 0 and empty labels. Since 0 is also a real
  // choice of this parameter, only IsValid tells the two apart.
  const EnumValueDescriptor missing = vis->GetEnumValue(5);
  EXPECT_FALSE(missing.IsValid());
  EXPECT_EQ(missing.GetValue(), 0);
  EXPECT_EQ(missing.GetShortLabel(), "");
  EXPECT_EQ(missing.GetLongLabel(), "");
  const auto values = vis->GetEnumValues();
  ASSERT_EQ(values.size(), 5u);
  // The map iterates in ascending key order, so its keys must come out as 0, 1, 2, 3, 4, and each
  // entry must carry the same value as its key.
  int expected = 0;
  for (const auto& v : values) {
    EXPECT_EQ(v.first, expected);
    EXPECT_EQ(v.second.GetValue(), expected);
    ++expected;
  }
  // Asking again must give the same five entries, so a repeated query may not append to the
  // choices.
  EXPECT_EQ(vis->GetEnumValues().size(), 5u);
}

TEST(EnumDescriptor, RowWithoutChoicesGivesEmptyViews) {
  auto status = Make<EnumDescriptor>(eParamID_Status);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->GetDisplayType(), 1);
  EXPECT_TRUE(status->GetEnumValues().empty());
  // The failed lookup sits between two checks for an empty map, so it would show if looking up a
  // value inserted an entry for it.
  EXPECT_FALSE(status->GetEnumValue(0).IsValid());
  EXPECT_TRUE(status->GetEnumValues().empty());
  // The maximum comes from the integer columns and exists even though the row has no choices.
  EXPECT_EQ(status->GetMaxValue(), 7);
}

TEST(EnumDescriptor, ChoicesNeedNotBeContiguous) {
  auto alarm = Make<EnumDescriptor>(eParamID_Alarm);
  ASSERT_TRUE(alarm);
  EXPECT_EQ(alarm->GetMaxValue(), 512);
  const auto values = alarm->GetEnumValues();
  ASSERT_EQ(values.size(), 15u);
  // The highest choice, 67108864 or 2 to the power 26, lies far above the maximum of 512. Choices
  // are found by their listed value and not by the range, and a gap such as 1024 stays invalid.
  EXPECT_EQ(values.rbegin()->first, 67108864);
  EXPECT_EQ(alarm->GetEnumValue(67108864).GetLongLabel(), "Sidebar Jam");
  EXPECT_FALSE(alarm->GetEnumValue(1024).IsValid());
}

// Eight threads make the first queries on a fresh descriptor at the same time. Each looks up its
// own value from 0 to 7 and then needs to see all 49 choices, so a half-filled list visible to one
// thread would lower the count.
TEST(EnumDescriptor, SharedDescriptorFillsItsChoicesOnce) {
  auto d = Make<EnumDescriptor>(eParamID_AudioMapChannel2_Universal);
  ASSERT_TRUE(d);
  std::atomic<int> good{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // The index is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back([&d, &good, t] {
      const EnumValueDescriptor v = d->GetEnumValue(t);
      const bool lookup = v.IsValid() && v.GetValue() == t;
      if (lookup && d->GetEnumValues().size() == 49u) ++good;
    });
  }
  // All threads must be joined before the counter is read and before the descriptor they refer to
  // is destroyed.
  for (auto& t : threads) t.join();
  EXPECT_EQ(good.load(), 8);
  EXPECT_EQ(d->GetEnumValue(48).GetShortLabel(), "S 2 Ch16");
}

TEST(DecimalDescriptor, PrecisionAndIntegerLimits) {
  for (eParamID id : {eParamID_ProcAmpBlackYCGain, eParamID_ProcAmpBlackYCGain_SDI1,
                      eParamID_ProcAmpBlackYCGain_SDI2}) {
    auto d = Make<DecimalDescriptor>(id);
    ASSERT_TRUE(d);
    // Precision and decimal places are separate columns: 0 comes from the decimal record, 2 from
    // the integer record that decimal rows also have.
    EXPECT_EQ(d->GetPrecision(), 0);
    EXPECT_EQ(d->GetMinValue(), 0);
    EXPECT_EQ(d->GetMaxValue(), 150);
    EXPECT_EQ(d->GetDefaultValue(), 100);
    EXPECT_EQ(d->GetDecimalPlaces(), 2);
    EXPECT_EQ(d->GetDisplayType(), 11);
  }
  // The Composite variant shares the gain's limits but has integer as its value type, so it gets a
  // different class. It is kept as a raw base pointer because two classes are tried on it, and is
  // deleted by hand.
  ParamDescriptor* composite = DescriptorFactory_CreateInstance(Row(eParamID_ProcAmpBlackYCGain_Composite));
  EXPECT_EQ(dynamic_cast<DecimalDescriptor*>(composite), nullptr);
  EXPECT_NE(dynamic_cast<IntegerDescriptor*>(composite), nullptr);
  delete composite;
}

}  // namespace
