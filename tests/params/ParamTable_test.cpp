// The parameter table: a census of everything the rows must add up to, and
// spot rows with their byte-exact texts.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "classes/config/params/ParamTable.h"

namespace {

const ParamTableRow* Rows() { return GetParamTable(); }

// Finds a row by scanning, so it does not rely on the sort order that the tests below verify. An
// unknown identifier records a failure and returns row 0, which keeps the reference valid while
// the test is already marked as failed.
const ParamTableRow& Row(eParamID id) {
  for (int i = 0; i < kParamCount; ++i) {
    if (Rows()[i].paramID == id) return Rows()[i];
  }
  ADD_FAILURE() << "no row " << std::hex << id;
  return Rows()[0];
}

// Gives the bit pattern of a signed value. Identifiers and limits are stored signed, but shifts,
// masks and comparisons with constants such as 0xDFFFFFFF need them unsigned; -32 becomes
// 0xFFFFFFE0.
uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }
// The top byte of an identifier is its group: 0x0A040600 belongs to group 0x0A.
int Group(eParamID id) { return static_cast<int>(U(id) >> 24); }
// The second lowest byte is the variant: 0x0A040600 is variant 6, and 0 marks the generic row.
// Masking with 0xFFFF0000 therefore gives the family that a variant belongs to.
int Variant(eParamID id) { return static_cast<int>((U(id) >> 8) & 0xFF); }

// Lists the choice values in table order. A row without an enum record gives an empty list,
// because the loop condition tests the pointer first.
std::vector<int32_t> ChoiceValues(eParamID id) {
  std::vector<int32_t> values;
  const EnumParamInfo* e = Row(id).enumInfo;
  for (uint32_t i = 0; e && i < e->count; ++i) values.push_back(e->values[i].value);
  return values;
}

// Returns a pointer into the table, or null when the row has no such choice or no enum record at
// all.
const EnumValueRow* Choice(eParamID id, int32_t value) {
  const EnumParamInfo* e = Row(id).enumInfo;
  for (uint32_t i = 0; e && i < e->count; ++i) {
    if (e->values[i].value == value) return &e->values[i];
  }
  return nullptr;
}

// Picks the entries of one kind and keeps their table order, which the order test below compares.
std::vector<eParamID> Pairs(eParamID id, int32_t kind) {
  std::vector<eParamID> ids;
  const ParamTableRow& r = Row(id);
  for (uint32_t i = 0; i < r.dependencyCount; ++i) {
    if (r.dependencies[i].kind == kind) ids.push_back(r.dependencies[i].otherID);
  }
  return ids;
}

// Checks the shape of the identifiers and the size of each group, then that variants have a
// generic row to belong to.
TEST(ParamTable, RowsGroupsAndIdentifiers) {
  std::map<int, int> perGroup;
  int variantZero = 0;
  std::set<uint32_t> families;
  for (int i = 0; i < kParamCount; ++i) {
    const ParamTableRow& r = Rows()[i];
    if (i > 0) {
      // Strictly ascending order also rules out duplicate identifiers, which lookups by identifier
      // depend on.
      EXPECT_LT(Rows()[i - 1].paramID, r.paramID) << "row " << i;
    }
    EXPECT_EQ(U(r.paramID) & 0xFF, 0u);
    ++perGroup[Group(r.paramID)];
    if (Variant(r.paramID) == 0) {
      ++variantZero;
      families.insert(U(r.paramID));
    }
    EXPECT_STREQ(r.pattern, "*");
    ASSERT_NE(r.name, nullptr);
    // Nine is the length of "eParamID_", so only the prefix is compared.
    EXPECT_EQ(std::strncmp(r.name, "eParamID_", 9), 0) << r.name;
  }
  EXPECT_EQ(Rows()[0].paramID, eParamID_Status);
  EXPECT_EQ(Rows()[kParamCount - 1].paramID, eParamID_LastSelectedParam);
  const std::map<int, int> expected = {
      {0x00, 1}, {0x01, 6},  {0x02, 92}, {0x03, 4},  {0x04, 18}, {0x05, 6}, {0x06, 34}, {0x07, 2}, {0x09, 3},
      {0x0A, 35}, {0x0B, 1}, {0x14, 63}, {0x15, 63}, {0x1E, 1},  {0x1F, 1}, {0x23, 2},  {0x24, 2}, {0x25, 2},
      {0x28, 1}, {0x29, 2},  {0x32, 12}, {0x33, 5},  {0x3C, 3},  {0x46, 2}, {0x50, 3},  {0x5A, 1}, {0x5B, 1},
      {0x5C, 1}, {0x63, 1},  {0x78, 1},  {0x79, 8},  {0x7A, 1},  {0x7B, 17}, {0x7C, 3}, {0x7E, 1}, {0x7F, 1}};
  // The group sizes add up to 400, so a row added to, removed from or moved between groups changes
  // at least one entry.
  EXPECT_EQ(perGroup, expected);
  // With 123 generic rows, the remaining 277 of the 400 are variants, ten of them the preset names
  // counted below.
  EXPECT_EQ(variantZero, 123);

  // Every variant row has its variant-0 row, except the preset names.
  int presetNames = 0;
  // This is a separate pass so that the set of families is complete before a variant is looked up
  // in it.
  for (int i = 0; i < kParamCount; ++i) {
    const eParamID id = Rows()[i].paramID;
    if (Variant(id) == 0) continue;
    // Clearing the lower two bytes turns 0x7B090100 to 0x7B090A00 into one family value. These
    // names have no generic row and are counted instead of checked.
    if ((U(id) & 0xFFFF0000u) == 0x7B090000u) {
      ++presetNames;
      continue;
    }
    EXPECT_TRUE(families.count(U(id) & 0xFFFF0000u)) << std::hex << id;
  }
  EXPECT_EQ(presetNames, 10);
  EXPECT_EQ(U(eParamID_Register1Name), 0x7B090100u);
  // The variant byte is a plain number, so the tenth name has 0x0A there and not 0x10.
  EXPECT_EQ(U(eParamID_Register10Name), 0x7B090A00u);
  EXPECT_FALSE(families.count(0x7B090000u));
}

TEST(ParamTable, ValueAndDisplayTypes) {
  std::map<int, int> byValue, byDisplay;
  for (int i = 0; i < kParamCount; ++i) {
    const ParamTableRow& r = Rows()[i];
    ++byValue[r.valueType];
    ++byDisplay[r.displayType];
    // The value type decides which records a row has. Enum and decimal rows have an integer record
    // beside their own, since their limits and defaults are kept there; string rows have none.
    // Code that reads a record may rely on the type alone.
    EXPECT_EQ(r.stringInfo != nullptr, r.valueType == kValueString) << r.name;
    EXPECT_EQ(r.integerInfo != nullptr, r.valueType != kValueString) << r.name;
    EXPECT_EQ(r.enumInfo != nullptr, r.valueType == kValueEnum) << r.name;
    EXPECT_EQ(r.decimalInfo != nullptr, r.valueType == kValueDecimal) << r.name;
    if (r.valueType == kValueString) {
      EXPECT_EQ(r.displayType, 12);
      EXPECT_EQ(r.stringInfo->minLength, 0);
      EXPECT_EQ(r.stringInfo->maxLength, 20);
    }
    if (r.valueType == kValueEnum) {
      EXPECT_TRUE(r.displayType == 1 || r.displayType == 3) << r.name;
    }
    if (r.valueType == kValueDecimal) {
      EXPECT_EQ(r.decimalInfo->precision, 0);
    }
  }
  // The keys are the numeric value types: 0 enum, 1 integer, 2 string, 3 decimal. The counts match
  // those of the descriptor classes in the filled registry, and a row that changes type has to be
  // changed in both tests.
  EXPECT_EQ(byValue, (std::map<int, int>{{0, 239}, {1, 143}, {2, 15}, {3, 3}}));
  EXPECT_EQ(byDisplay, (std::map<int, int>{{1, 1}, {3, 238}, {4, 100}, {5, 3}, {6, 1}, {7, 7}, {8, 4}, {10, 1},
                                           {11, 28}, {12, 15}, {13, 2}}));
}

// Counts how often each combination of the five flag columns occurs. Changing one flag in one row
// lowers one count and raises or creates another, so the census notices it without listing all 400
// rows.
TEST(ParamTable, FlagColumns) {
  std::map<std::vector<int>, int> patterns;
  for (int i = 0; i < kParamCount; ++i) {
    const ParamTableRow& r = Rows()[i];
    ++patterns[{r.category, r.updateMode, r.presetFlag, r.persistClass, r.statusFlag}];
  }
  const std::map<std::vector<int>, int> expected = {
      {{0, 0, 0, 1, 0}, 276}, {{2, 1, 1, 1, 0}, 48}, {{3, 0, 0, 1, 0}, 17}, {{2, 1, 1, 0, 0}, 11},
      {{1, 0, 1, 2, 0}, 10},  {{2, 0, 1, 2, 0}, 10}, {{3, 0, 1, 2, 0}, 8},  {{2, 1, 1, 2, 0}, 3},
      {{3, 1, 1, 0, 0}, 3},   {{3, 0, 1, 1, 0}, 2},  {{1, 1, 1, 0, 0}, 2},  {{2, 1, 1, 2, 1}, 2},
      {{2, 1, 1, 1, 1}, 2},   {{3, 1, 1, 1, 0}, 1},  {{0, 1, 0, 1, 0}, 1},  {{0, 0, 1, 2, 0}, 1},
      {{2, 0, 1, 0, 0}, 1},   {{2, 1, 1, 0, 1}, 1},  {{2, 2, 1, 1, 0}, 1}};
  EXPECT_EQ(patterns, expected);
  // The combination 0, 0, 1, 2, 0 occurs once in the census. This check ties it to its row, which
  // a count alone cannot do.
  const ParamTableRow& ip1 = Row(eParamID_IPAddress_1);
  EXPECT_EQ(std::make_tuple(ip1.category, ip1.updateMode, ip1.presetFlag, ip1.persistClass, ip1.statusFlag),
            std::make_tuple(0, 0, 1, 2, 0));
}

// Collects each dependency entry as a triple of row, other row and kind, and then looks for its
// counterpart. Both directions are stored in the table, so an edit to one row needs the matching
// edit in the other.
TEST(ParamTable, DependencyPairsAreMirrored) {
  std::set<std::tuple<int32_t, int32_t, int32_t>> pairs;
  int kinds[2] = {};
  uint32_t most = 0;
  for (int i = 0; i < kParamCount; ++i) {
    const ParamTableRow& r = Rows()[i];
    most = std::max(most, r.dependencyCount);
    EXPECT_EQ(r.dependencies != nullptr, r.dependencyCount > 0);
    std::set<int32_t> kindsHere;
    for (uint32_t k = 0; k < r.dependencyCount; ++k) {
      const ParamDependency& d = r.dependencies[k];
      // This has to be an assertion, because the kind is used next as an index into an array of
      // two.
      ASSERT_TRUE(d.kind == 0 || d.kind == 1);
      ++kinds[d.kind];
      kindsHere.insert(d.kind);
      // The set refuses a triple it already holds, so the second member of the result is false for
      // a repeated entry.
      EXPECT_TRUE(pairs.insert({r.paramID, d.otherID, d.kind}).second) << r.name << " lists a pair twice";
    }
    // A row lists either the parameters that depend on it or those it depends on, or nothing.
    EXPECT_LE(kindsHere.size(), 1u) << r.name << " mixes dependents and dependencies";
  }
  // The 360 entries are 180 relations, each stored once from either end.
  EXPECT_EQ(pairs.size(), 360u);
  EXPECT_EQ(kinds[0], 180);
  EXPECT_EQ(kinds[1], 180);
  EXPECT_EQ(most, 38u);
  for (const auto& p : pairs) {
    // The counterpart swaps the two identifiers and flips the kind with 1 minus kind. For example,
    // eParamID_OutputFormat_2 names eParamID_OutputFormat as a dependent, so eParamID_OutputFormat
    // must name eParamID_OutputFormat_2 as a dependency.
    EXPECT_TRUE(pairs.count({std::get<1>(p), std::get<0>(p), 1 - std::get<2>(p)}))
        << std::hex << std::get<0>(p) << " -> " << std::get<1>(p);
  }
}

TEST(ParamTable, DependencyOrder) {
  using V = std::vector<eParamID>;
  const V vis = Pairs(eParamID_VideoInputSelect, kDependent);
  // This list and the one of eParamID_AudioFollowVideo below agree up to index 14. Then this one
  // has five ProcAmp entries that the other lacks, which explains 38 against 33 and why index 15
  // differs.
  ASSERT_EQ(vis.size(), 38u);
  EXPECT_EQ(vis.front(), eParamID_AudioInputSelect);
  EXPECT_EQ(vis[15], eParamID_ProcAmpEnable);
  EXPECT_EQ(vis.back(), eParamID_AudioPhaseChannel8);
  const V afv = Pairs(eParamID_AudioFollowVideo, kDependent);
  ASSERT_EQ(afv.size(), 33u);
  EXPECT_EQ(afv.front(), eParamID_AudioInputSelect);
  EXPECT_EQ(afv[13], eParamID_AudioDelay);
  EXPECT_EQ(afv[14], eParamID_AudioSRCBypass);
  EXPECT_EQ(afv[15], eParamID_AudioLevelAdjustEnable);
  EXPECT_EQ(afv.back(), eParamID_AudioPhaseChannel8);

  // These two rows place the universal variant differently, before eParamID_AudioFollowVideo here
  // and after it in the next check. The order is part of the data and must not be made uniform.
  EXPECT_EQ(Pairs(eParamID_AudioSRCBypass, kDependency),
            (V{eParamID_VideoInputSelect, eParamID_AudioSRCBypass_Universal, eParamID_AudioFollowVideo}));
  EXPECT_EQ(Pairs(eParamID_AudioPhaseAdjustEnable, kDependency),
            (V{eParamID_VideoInputSelect, eParamID_AudioFollowVideo, eParamID_AudioPhaseAdjustEnable_Universal}));
  EXPECT_EQ(Pairs(eParamID_AudioMapChannel1_Universal, kDependent), V{eParamID_AudioMapChannel1});
  // Audio rows link only their universal variant to the generic. The ProcAmp, timing, format and
  // subnet rows that follow list their numbered or per-input variants as dependencies.
  EXPECT_EQ(Row(eParamID_AudioMapChannel1_SDI1).dependencyCount, 0u);
  EXPECT_EQ(Pairs(eParamID_ProcAmpHue, kDependency),
            (V{eParamID_VideoInputSelect, eParamID_ProcAmpHue_SDI1, eParamID_ProcAmpHue_SDI2,
               eParamID_ProcAmpHue_Composite, eParamID_ProcAmpHue_SVideo, eParamID_ProcAmpHue_Component,
               eParamID_ProcAmpHue_DualLink}));
  EXPECT_EQ(Pairs(eParamID_ProcAmpHue_DualLink, kDependent), V{eParamID_ProcAmpHue});
  const V timing = Pairs(eParamID_OutputTimingVertical, kDependency);
  // Ten variants come first and eParamID_DetectOutputFormat last, which makes eleven.
  ASSERT_EQ(timing.size(), 11u);
  EXPECT_EQ(timing.front(), eParamID_OutputTimingVertical_1);
  EXPECT_EQ(timing[9], eParamID_OutputTimingVertical_10);
  EXPECT_EQ(timing.back(), eParamID_DetectOutputFormat);
  EXPECT_EQ(Pairs(eParamID_DetectOutputFormat, kDependent),
            (V{eParamID_OutputTimingHorizontal, eParamID_OutputTimingVertical, eParamID_OutputTimingFinePhase}));
  EXPECT_EQ(Pairs(eParamID_OutputFormat, kDependency),
            (V{eParamID_OutputFormat_1, eParamID_OutputFormat_2, eParamID_OutputFormat_3, eParamID_FrameRateMode}));
  EXPECT_EQ(Pairs(eParamID_FrameRateMode, kDependent), V{eParamID_OutputFormat});
  EXPECT_EQ(Pairs(eParamID_OutputFormat_2, kDependent), V{eParamID_OutputFormat});
  EXPECT_EQ(Pairs(eParamID_SubnetMask, kDependency),
            (V{eParamID_IPConfig, eParamID_SubnetMask_1, eParamID_SubnetMask_2, eParamID_SubnetMask_3}));
  EXPECT_EQ(Pairs(eParamID_IPConfig, kDependent), (V{eParamID_IPAddress, eParamID_SubnetMask}));
  EXPECT_EQ(Pairs(eParamID_Authentication, kDependent), V{eParamID_SystemPassword});
  EXPECT_EQ(Pairs(eParamID_SystemPassword, kDependency), V{eParamID_Authentication});
  EXPECT_EQ(Row(eParamID_DefaultGateway).dependencyCount, 0u);
}

// Counts the attribute texts over the whole table. A row has at most two, and not the same one
// twice.
TEST(ParamTable, Attributes) {
  std::map<std::string, int> texts;
  int rowsWithAttributes = 0;
  for (int i = 0; i < kParamCount; ++i) {
    const ParamTableRow& r = Rows()[i];
    EXPECT_LE(r.attributeCount, 2u);
    if (r.attributeCount) ++rowsWithAttributes;
    std::set<std::string> here;
    for (uint32_t k = 0; k < r.attributeCount; ++k) {
      ASSERT_NE(r.attributes[k], nullptr);
      ++texts[r.attributes[k]];
      EXPECT_TRUE(here.insert(r.attributes[k]).second) << r.name;
    }
  }
  EXPECT_EQ(rowsWithAttributes, 16);
  // The texts occur 19 times on 16 rows, so three rows carry two attributes.
  EXPECT_EQ(texts, (std::map<std::string, int>{{"volatile", 10}, {"readonly", 5}, {"show_when_disabled", 4}}));
  EXPECT_EQ(Row(eParamID_ProcAmpEnable).attributeCount, 0u);
  EXPECT_EQ(Row(eParamID_ProcAmpHue_SDI1).attributeCount, 0u);
  // The order within a row is fixed as well: this row has "readonly" first.
  EXPECT_STREQ(Row(eParamID_SubnetMask_2).attributes[0], "readonly");
  EXPECT_STREQ(Row(eParamID_SubnetMask_2).attributes[1], "volatile");
}

// String rows have no integer record and are skipped, so the totals cover 385 of the 400 rows.
// Both the unit counts and the decimal place counts add up to that number.
TEST(ParamTable, IntegerInfoColumns) {
  int noUnits = 0, multiplier5 = 0, step5 = 0, extra = 0;
  std::map<std::string, int> units;
  std::map<int, int> decimals;
  for (int i = 0; i < kParamCount; ++i) {
    const IntegerParamInfo* n = Rows()[i].integerInfo;
    if (!n) continue;
    ASSERT_NE(n->units, nullptr);
    ++units[n->units];
    if (n->units[0] == '\0') ++noUnits;
    if (n->displayMultiplier == 5) {
      ++multiplier5;
    } else {
      // The other branch pins the value to 1, so together with the count of 63 the whole column is
      // fixed. The step column is handled in the same way.
      EXPECT_EQ(n->displayMultiplier, 1);
    }
    if (n->step == 5) {
      ++step5;
    } else {
      EXPECT_EQ(n->step, 1);
    }
    if (n->extraFlag) ++extra;
    ++decimals[n->decimalPlaces];
  }
  EXPECT_EQ(noUnits, 283);
  EXPECT_EQ(units, (std::map<std::string, int>{{"", 283}, {"dB", 56}, {"lines", 11}, {"pixels", 10},
                                               {"1/128px", 10}, {"IRE", 7}, {"deg", 7}, {"mS", 1}}));
  EXPECT_EQ(multiplier5, 63);
  EXPECT_EQ(step5, 6);
  EXPECT_EQ(extra, 2);
  EXPECT_EQ(Row(eParamID_RegisterRecall).integerInfo->extraFlag, 1);
  EXPECT_EQ(Row(eParamID_RegisterSave).integerInfo->extraFlag, 1);
  EXPECT_EQ(decimals, (std::map<int, int>{{0, 301}, {1, 70}, {2, 14}}));
}

// Checks each choice list against the integer columns of its row, and records the rows whose
// maximum is not the last choice.
TEST(ParamTable, ChoiceLists) {
  int lists = 0, choices = 0;
  std::set<const EnumValueRow*> storage;
  std::set<eParamID> maxNotLast;
  for (int i = 0; i < kParamCount; ++i) {
    const ParamTableRow& r = Rows()[i];
    if (!r.enumInfo) continue;
    const EnumParamInfo& e = *r.enumInfo;
    const IntegerParamInfo& n = *r.integerInfo;
    EXPECT_LE(e.count, 49u);
    // Two enum rows have no choices. They leave the loop here because the checks below read the
    // first and last entry, which an empty list does not have. That leaves 237 of the 239 enum
    // rows.
    if (e.count == 0) {
      EXPECT_TRUE(r.paramID == eParamID_Status || r.paramID == eParamID_LastSelectedParam) << r.name;
      continue;
    }
    ++lists;
    choices += static_cast<int>(e.count);
    // Compares the address of the list and not its contents: rows with identical choices still
    // have separate storage, so changing one list leaves the others alone.
    EXPECT_TRUE(storage.insert(e.values).second) << r.name << " shares its list";
    bool defaultIsChoice = false;
    for (uint32_t k = 0; k < e.count; ++k) {
      if (k) {
        // Strictly ascending values cannot repeat, and they make the first and last entries the
        // smallest and largest, which the comparisons with the limits below use.
        EXPECT_LT(e.values[k - 1].value, e.values[k].value) << r.name;
      }
      // The default is looked for among the choices and not within the limits.
      // eParamID_SoftwareReset shows the difference: its default of 3 lies above its maximum of 2
      // but is a listed choice.
      if (e.values[k].value == n.defaultValue) defaultIsChoice = true;
      ASSERT_NE(e.values[k].shortLabel, nullptr);
      ASSERT_NE(e.values[k].longLabel, nullptr);
    }
    EXPECT_TRUE(defaultIsChoice) << r.name;
    EXPECT_EQ(n.minValue, e.values[0].value) << r.name;
    // A maximum that differs from the last choice is gathered instead of failing at once, because
    // the table has such rows and the test fixes exactly which ones.
    if (n.maxValue != e.values[e.count - 1].value) maxNotLast.insert(r.paramID);
  }
  EXPECT_EQ(lists, 237);
  EXPECT_EQ(choices, 3992);

  std::set<eParamID> expectedMaxNotLast = {
      eParamID_SoftwareReset,          eParamID_RegisterSaveStatus,     eParamID_Alarm,
      eParamID_DetectInputFormat,      eParamID_DetectReferenceFormat,  eParamID_DetectSidebarFormat,
      eParamID_RegisterRecallComplete, eParamID_RegisterSaveComplete,   eParamID_RegisterImportComplete,
      eParamID_ConfigCommandStatus};
  for (int i = 0; i < kParamCount; ++i) {
    const eParamID id = Rows()[i].paramID;
    // Adds the variant rows of eight neighbouring families, whose maximum is 32. The generic rows
    // are left out: eParamID_AudioMapChannel3, for instance, has a maximum of 48, equal to its
    // last choice.
    if ((U(id) & 0xFFFF0000u) >= 0x020B0000u && (U(id) & 0xFFFF0000u) <= 0x02120000u && Variant(id) != 0) {
      expectedMaxNotLast.insert(id);
      EXPECT_EQ(Rows()[i].integerInfo->maxValue, 32);
    }
  }
  // Ten rows are named above and the loop must add 48. This check fails if the range of families
  // picks up too many or too few rows, before the sets themselves are compared.
  EXPECT_EQ(expectedMaxNotLast.size(), 58u);
  EXPECT_EQ(maxNotLast, expectedMaxNotLast);
}

// Fixes the exact longest length of each kind of label, counted in bytes without the terminator. A
// longer text raises a maximum, and shortening the only longest one lowers it, so either edit
// shows up here.
TEST(ParamTable, LabelLengths) {
  size_t rowLong = 0, rowShort = 0, choiceShort = 0, choiceLong = 0;
  int emptyLong = 0, emptyShort = 0;
  for (int i = 0; i < kParamCount; ++i) {
    const ParamTableRow& r = Rows()[i];
    ASSERT_NE(r.longLabel, nullptr);
    ASSERT_NE(r.shortLabel, nullptr);
    rowLong = std::max(rowLong, std::strlen(r.longLabel));
    rowShort = std::max(rowShort, std::strlen(r.shortLabel));
    if (!*r.longLabel) ++emptyLong;
    if (!*r.shortLabel) ++emptyShort;
    const EnumParamInfo* e = r.enumInfo;
    for (uint32_t k = 0; e && k < e->count; ++k) {
      choiceShort = std::max(choiceShort, std::strlen(e->values[k].shortLabel));
      choiceLong = std::max(choiceLong, std::strlen(e->values[k].longLabel));
    }
  }
  EXPECT_EQ(rowLong, 18u);
  EXPECT_EQ(rowShort, 10u);
  EXPECT_EQ(choiceShort, 14u);
  EXPECT_EQ(choiceLong, 29u);
  // One row has an empty long label, and the last check of this test shows it to be
  // eParamID_LastSelectedParam.
  EXPECT_EQ(emptyLong, 1);
  EXPECT_EQ(emptyShort, 1);
  EXPECT_STREQ(Row(eParamID_LastSelectedParam).longLabel, "");
}

// Spot rows: identity, labels and integer columns.
struct Spot {
  eParamID id;
  const char* name;
  int valueType;
  int displayType;
  const char* longLabel;
  const char* shortLabel;
  // Unsigned, so that negative limits written through U and large values such as 0xDFFFFFFF fit in
  // the same columns without a sign conversion in each entry.
  uint32_t minValue, maxValue, defaultValue;  // bit patterns
  int step, multiplier, decimals;
  const char* units;
  // Zero stands for a row without an enum record as well as for an enum row whose list is empty,
  // such as eParamID_Status.
  uint32_t choices;
};

// The rows include close relatives that differ in small ways. eParamID_OutputTimingHorizontal_1
// has the short label "OuTimngH" and variant 2 has "OutTimngH", while variant 5 has no units
// although variants 2 and 10 have "pixels". A row must therefore be compared with its own texts
// and not with those of its family.
const Spot kSpots[] = {
    {eParamID_Status, "eParamID_Status", 0, 1, "Status Mode", "Status", 0, 7, 0, 1, 1, 0, "", 0},
    {eParamID_LastSelectedParam, "eParamID_LastSelectedParam", 0, 3, "", "", 0, 512, 0, 1, 1, 0, "", 0},
    {eParamID_AudioMapChannel3, "eParamID_AudioMapChannel3", 0, 3, "Audio Map Ch3", "A MapCh3", 0, 48, 3, 1, 1, 0,
     "", 49},
    {eParamID_AudioMapChannel3_SDI2, "eParamID_AudioMapChannel3_SDI2", 0, 3, "Audio Map Ch3", "A MapCh3", 0, 32,
     27, 1, 1, 0, "", 49},
    {eParamID_AudioMapChannel8_SDI1, "eParamID_AudioMapChannel8_SDI1", 0, 3, "Audio Map Ch8", "A MapCh8", 0, 32,
     24, 1, 1, 0, "", 49},
    {eParamID_AudioMapChannel1_Universal, "eParamID_AudioMapChannel1_Universal", 0, 3, "Audio Map Ch1",
     "A MapCh1", 0, 32, 1, 1, 1, 0, "", 49},
    {eParamID_AudioMapStereoCh1_2_SDI1, "eParamID_AudioMapStereoCh1_2_SDI1", 0, 3, "Audio Map Ch 1/2", "A Map1/2",
     0, 24, 9, 1, 1, 0, "", 25},
    {eParamID_AudioMapStereoCh7_8_SDI2, "eParamID_AudioMapStereoCh7_8_SDI2", 0, 3, "Audio Map Ch 7/8", "A Map7/8",
     0, 24, 16, 1, 1, 0, "", 25},
    {eParamID_AudioInputSelect_SDI1, "eParamID_AudioInputSelect_SDI1", 0, 3, "Audio Input", "Aud In", 0, 5, 2, 1,
     1, 0, "", 6},
    {eParamID_AudioInputSelect_SDI2, "eParamID_AudioInputSelect_SDI2", 0, 3, "Audio Input", "Aud In", 0, 5, 3, 1,
     1, 0, "", 6},
    {eParamID_AudioInputSelect_Composite, "eParamID_AudioInputSelect_Composite", 0, 3, "Audio Input", "Aud In", 0,
     5, 0, 1, 1, 0, "", 6},
    {eParamID_AudioDelay_Universal, "eParamID_AudioDelay_Universal", 1, 4, "Audio Delay (mS)", "AudDelay",
     U(-32), 512, 0, 1, 5, 1, "", 0},
    {eParamID_OutputFormat_2, "eParamID_OutputFormat_2", 0, 3, "Output Format", "Out Fmt", 0, 7, 0, 1, 1, 0, "", 5},
    {eParamID_OutputTimingHorizontal_1, "eParamID_OutputTimingHorizontal_1", 1, 4, "Output Timing H", "OuTimngH",
     0, 2200, 0, 1, 1, 0, "pixels", 0},
    {eParamID_OutputTimingHorizontal_2, "eParamID_OutputTimingHorizontal_2", 1, 4, "Output Timing H", "OutTimngH",
     0, 2200, 0, 1, 1, 0, "pixels", 0},
    {eParamID_OutputTimingHorizontal_5, "eParamID_OutputTimingHorizontal_5", 1, 4, "Output Timing H", "OutTimngH",
     0, 2750, 0, 1, 1, 0, "", 0},
    {eParamID_OutputTimingHorizontal_10, "eParamID_OutputTimingHorizontal_10", 1, 4, "Output Timing H",
     "OutTimngH", 0, 864, 0, 1, 1, 0, "pixels", 0},
    {eParamID_OutputTimingVertical_9, "eParamID_OutputTimingVertical_9", 1, 4, "Output Timing V", "OuTimngV",
     U(-262), 262, 0, 1, 1, 0, "lines", 0},
    {eParamID_OutputTimingVertical_10, "eParamID_OutputTimingVertical_10", 1, 4, "Output Timing V", "OuTimngV",
     U(-312), 312, 0, 1, 1, 0, "lines", 0},
    {eParamID_OutputTimingFinePhase_4, "eParamID_OutputTimingFinePhase_4", 1, 4, "Analog Out Fine", "AlgOutFn", 0,
     127, 0, 1, 1, 0, "", 0},
    {eParamID_ProcAmpBlackYCGain_SDI2, "eParamID_ProcAmpBlackYCGain_SDI2", 3, 11, "ProcAmp Gain", "PAmpGain", 0,
     150, 100, 1, 1, 2, "", 0},
    {eParamID_ProcAmpBlackYCGain_Composite, "eParamID_ProcAmpBlackYCGain_Composite", 1, 11, "ProcAmp Gain",
     "PAmpGain", 0, 150, 100, 1, 1, 2, "", 0},
    {eParamID_ProcAmpBlackYCOffset_SVideo, "eParamID_ProcAmpBlackYCOffset_SVideo", 1, 11, "ProcAmp Black",
     "PAmp Blk", U(-200), 200, 0, 1, 1, 1, "IRE", 0},
    {eParamID_ProcAmpBlackYCOffset_DualLink, "eParamID_ProcAmpBlackYCOffset_DualLink", 1, 11, "ProcAmp Black",
     "PAmp Blk", U(-200), 200, 0, 5, 1, 1, "IRE", 0},
    {eParamID_AudioLevelChannel5_Component, "eParamID_AudioLevelChannel5_Component", 1, 4, "Audio Level Ch5",
     "AuLvlCh5", U(-36), 36, 0, 1, 5, 1, "dB", 0},
    {eParamID_IPAddress_1, "eParamID_IPAddress_1", 1, 7, "Default IP", "Dfalt IP", 0x0A514F52, 0x0A514F52,
     0x0A514F52, 1, 1, 0, "", 0},
    {eParamID_IPAddress_2, "eParamID_IPAddress_2", 1, 7, "DHCP Address", "DHCPAddr", 0, 0xDFFFFFFF, 0, 1, 1, 0, "",
     0},
    {eParamID_IPAddress, "eParamID_IPAddress", 1, 7, "IP Address", "IP Addr", 0x01000000, 0xDFFFFFFF, 0xC0A80002,
     1, 1, 0, "", 0},
    {eParamID_SubnetMask_3, "eParamID_SubnetMask_3", 1, 8, "Subnet Mask", "SbnetMsk", 0, 0xFFFFFFFC, 0xFFFFFF00, 1,
     1, 0, "", 0},
    {eParamID_DefaultGateway, "eParamID_DefaultGateway", 1, 7, "Default Gateway", "DfltGtwy", 0x01000000,
     0xDFFFFFFF, 0xC0A80001, 1, 1, 0, "", 0},
    {eParamID_SNMPPort2, "eParamID_SNMPPort2", 1, 4, "SNMP Trap Port 2", "TrapPrt2", 0, 65535, 162, 1, 1, 0, "", 0},
    {eParamID_SerialNumber, "eParamID_SerialNumber", 1, 6, "Serial Number", "Ser Num", U(-9999), 39999, 2962, 1, 1,
     0, "", 0},
    {eParamID_SWVersion, "eParamID_SWVersion", 1, 10, "SW Version", "SW Ver", 0, 0xFFFFFFFF, 0x0202002E, 1, 1, 0,
     "", 0},
    {eParamID_SoftwareReset, "eParamID_SoftwareReset", 0, 3, "Reboot", "Reboot", 0, 2, 3, 1, 1, 0, "", 4},
    {eParamID_RegisterSaveStatus, "eParamID_RegisterSaveStatus", 0, 3, "Save Status", "SaveStat", 0, 2, 0, 1, 1, 0,
     "", 4},
    {eParamID_Alarm, "eParamID_Alarm", 0, 3, "Alarm Status", "Alarms", 0, 512, 0, 1, 1, 0, "", 15},
    {eParamID_IPConfig, "eParamID_IPConfig", 0, 3, "IP Config", "IP Config", 0, 2, 1, 1, 1, 0, "", 3},
    {eParamID_DetectOutputFormat, "eParamID_DetectOutputFormat", 0, 3, "Output Format", "OtputFmt", 0, 10, 1, 1, 1,
     0, "", 11},
    {eParamID_Virtual_UpDownCross, "eParamID_Virtual_UpDownCross", 0, 3, "Conversion Status", "Cnv Stat", 0, 6, 0,
     1, 1, 0, "", 7},
    {eParamID_ClosedCaptionEnable, "eParamID_ClosedCaptionEnable", 0, 3, "Caption Xlator", "CaptXlat", 0, 1, 0, 1,
     1, 0, "", 2},
    {eParamID_ClosedCaptionOptions, "eParamID_ClosedCaptionOptions", 0, 3, "Caption Xlator", "CaptXlat", 0, 1, 0,
     1, 1, 0, "", 2},
    {eParamID_ScreenSaverEnable, "eParamID_ScreenSaverEnable", 0, 3, "Screen Saver", "ScrnSavr", 0, 2, 0, 1, 1, 0,
     "", 3},
    {eParamID_RegisterRecall, "eParamID_RegisterRecall", 1, 13, "Preset Recall", "PstRecll", 1, 10, 1, 1, 1, 0, "",
     0},
};

TEST(ParamTable, SpotRows) {
  for (const Spot& s : kSpots) {
    // Adds the row's name to failures reported in this pass, since the comparisons below show only
    // values.
    SCOPED_TRACE(s.name);
    const ParamTableRow& r = Row(s.id);
    EXPECT_STREQ(r.name, s.name);
    EXPECT_EQ(r.valueType, s.valueType);
    EXPECT_EQ(r.displayType, s.displayType);
    EXPECT_STREQ(r.longLabel, s.longLabel);
    EXPECT_STREQ(r.shortLabel, s.shortLabel);
    // Only rows with an integer record can stand in this list; string rows have none and are
    // covered by the next test. A failed assertion ends the whole test, so the spots after it are
    // not compared.
    ASSERT_NE(r.integerInfo, nullptr);
    // Both sides are compared as bit patterns, so the stored signed limit of -262 equals U(-262)
    // in the list.
    EXPECT_EQ(U(r.integerInfo->minValue), s.minValue);
    EXPECT_EQ(U(r.integerInfo->maxValue), s.maxValue);
    EXPECT_EQ(U(r.integerInfo->defaultValue), s.defaultValue);
    EXPECT_EQ(r.integerInfo->step, s.step);
    EXPECT_EQ(r.integerInfo->displayMultiplier, s.multiplier);
    EXPECT_EQ(r.integerInfo->decimalPlaces, s.decimals);
    EXPECT_STREQ(r.integerInfo->units, s.units);
    // The pointer is tested first, because integer and decimal rows have no enum record.
    EXPECT_EQ(r.enumInfo ? r.enumInfo->count : 0u, s.choices);
  }
}

TEST(ParamTable, StringRows) {
  struct S {
    eParamID id;
    const char* longLabel;
    const char* shortLabel;
    const char* defaultValue;
  };
  // These are the defaults as the table holds them. For the MAC address that is the built-in text,
  // whereas a descriptor created for the same row reports the unit's own address.
  const S spots[] = {
      {eParamID_SysName, "System Name", "Sys Name", "qor-kr9"},
      {eParamID_MACAddress, "MAC Address", "MAC Addr", "00:10:18:33:0C:92"},
      {eParamID_KR9Groups, "KR9 Groups", "KR9Group", "KR9"},
      {eParamID_Register1Name, "Preset 1 Name", "Pst1 Name", "PstOne"},
      {eParamID_Register3Name, "Preset 3 Name", "Pst3 Name", "PstThree"},
      {eParamID_Register10Name, "Preset 10 Name", "Pst10 Name", "PstTen"},
      {eParamID_ConfigPath, "Config Path", "CfgPath", ""},
  };
  for (const S& s : spots) {
    const ParamTableRow& r = Row(s.id);
    SCOPED_TRACE(r.name);
    EXPECT_STREQ(r.longLabel, s.longLabel);
    EXPECT_STREQ(r.shortLabel, s.shortLabel);
    ASSERT_NE(r.stringInfo, nullptr);
    EXPECT_EQ(r.stringInfo->defaultValue, s.defaultValue);
    EXPECT_EQ(r.integerInfo, nullptr);
  }
  const ParamTableRow& pwd = Row(eParamID_SystemPassword);
  EXPECT_STREQ(pwd.longLabel, "System Password");
  EXPECT_STREQ(pwd.shortLabel, "Password");
  // The string records follow the string rows in order.
  int k = 0;
  // The counter moves on only at string rows, so the first string row must point to record 0, the
  // next to record 1, and so on. Inserting a string row therefore means inserting its record at
  // the same rank in g_stringParamInfo.
  for (int i = 0; i < kParamCount; ++i) {
    if (Rows()[i].valueType == kValueString) {
      EXPECT_EQ(Rows()[i].stringInfo, &g_stringParamInfo[k++]);
    }
  }
  // Ending at the record count shows that no record is left without a row.
  EXPECT_EQ(k, kStringParamCount);
}

TEST(ParamTable, ChoiceTexts) {
  using V = std::vector<int32_t>;
  EXPECT_EQ(ChoiceValues(eParamID_OutputFormat), (V{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  // The three variants share the choices 0 and 1 and divide the rest of the generic list among
  // them: 3, 6, 8, 10 here, then 2, 5, 7, then 4, 9, 11. Each value from 2 to 11 belongs to
  // exactly one variant.
  EXPECT_EQ(ChoiceValues(eParamID_OutputFormat_1), (V{0, 1, 3, 6, 8, 10}));
  EXPECT_EQ(ChoiceValues(eParamID_OutputFormat_2), (V{0, 1, 2, 5, 7}));
  EXPECT_EQ(ChoiceValues(eParamID_OutputFormat_3), (V{0, 1, 4, 9, 11}));
  EXPECT_EQ(ChoiceValues(eParamID_OutputTimingMode), (V{1, 2, 3}));
  // Above 0 the values are single bits with gaps: 1024 is absent between 512 and 2048, so the list
  // cannot be produced by doubling.
  EXPECT_EQ(ChoiceValues(eParamID_Alarm),
            (V{0, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 2048, 4096, 32768, 67108864}));

  struct T {
    eParamID id;
    int32_t value;
    const char* shortLabel;
    const char* longLabel;
  };
  // The texts are compared byte for byte, including their irregularities. "1080pSF 24 " ends in a
  // space, "SD 525   59.94" has three spaces in the middle, and choice 5 is "AnlCh1/2" for
  // channels 1/2 but "AnlCH1/2" for channels 5/6. Tidying a label in the table breaks this test.
  const T texts[] = {
      {eParamID_OutputFormat, 1, "FollwREF", "Follow REF"},
      {eParamID_OutputFormat_2, 5, "1080pS24", "1080pSF 24 "},
      {eParamID_OutputFormat_1, 10, "525 59", "SD 525   59.94"},
      {eParamID_OutputFormat_3, 11, "625 50", "SD 625   50"},
      {eParamID_AudioMapChannel1, 0, "Mute", "Mute"},
      {eParamID_AudioMapChannel1, 9, "Anlg Ch1", "Analog Ch1"},
      {eParamID_AudioMapChannel4_SDI1, 33, "S 1 Ch9", "SDI 1 Ch9"},
      {eParamID_AudioMapChannel8_Universal, 48, "S 2 Ch16", "SDI 2 Ch16"},
      {eParamID_AudioMapStereoCh1_2, 5, "AnlCh1/2", "Analog Ch1/2"},
      {eParamID_AudioMapStereoCh5_6, 5, "AnlCH1/2", "Analog Ch1/2"},
      {eParamID_AudioMapStereoCh5_6_SVideo, 5, "AnlCH1/2", "Analog Ch1/2"},
      {eParamID_AudioMapStereoCh5_6, 6, "AnlCh3/4", "Analog Ch3/4"},
      {eParamID_AudioMapStereoCh3_4, 17, "S1  9/10", "SDI 1 Ch9/10"},
      {eParamID_AudioMapStereoCh7_8_SDI2, 24, "S2 15/16", "SDI 2 Ch15/16"},
      {eParamID_AudioInputSelect, 2, "Embed S1", "Embed. SDI 1"},
      {eParamID_VideoInputSelect, 4, "Cmponent", "Component"},
      {eParamID_FrameRateMode, 0, "59/23", "59.94 / 23.98"},
      {eParamID_DetectOutputFormat, 10, "Uninit'd", "Uninitialized"},
      {eParamID_Virtual_UpDownCross, 4, "CrDncvtg", "CrossDownconverting"},
      {eParamID_Virtual_UpDownCross, 6, "SDAnmrph", "SD Anamorphic"},
      {eParamID_IPConfig, 2, "Static", "Static Addr"},
      {eParamID_SoftwareReset, 2, "Reboot?", "Both=Reboot"},
      {eParamID_RegisterRecallStatus, 2, "Recalled", "Presets Recalled Successfully"},
      {eParamID_RegisterSaveStatus, 3, "Error", "Presets Save Error"},
      {eParamID_Alarm, 4, "Fmt Err", "Format Error"},
      {eParamID_Alarm, 67108864, "Sidebar", "Sidebar Jam"},
      {eParamID_Warning_BitfileSwap, 1, "Swapping", "Swapping Bitfiles"},
      {eParamID_AudioSRCBypass_SDI1, 0, "On", "On"},
      {eParamID_AudioPhaseChannel2_Universal, 1, "Invert", "Invert"},
      {eParamID_ConfigCommand, 0, "", ""},
  };
  for (const T& t : texts) {
    SCOPED_TRACE(Row(t.id).name);
    const EnumValueRow* c = Choice(t.id, t.value);
    // Choice returns null for a value the row does not list, so this has to stop the test before
    // the labels are read. The value is printed because the trace gives only the row's name.
    ASSERT_NE(c, nullptr) << t.value;
    EXPECT_STREQ(c->shortLabel, t.shortLabel);
    EXPECT_STREQ(c->longLabel, t.longLabel);
  }
}

}  // namespace
