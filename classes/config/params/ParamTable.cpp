/*
 * Builds the parameter table by joining the row list expanded from ParamList.h with the
 * definitions, attributes and string records looked up for each row. The Table constructor fills
 * the rows in list order, letting ApplyVariantRules adjust the definition a variant inherits.
 * BuildDependencies then links rows by their group and variant numbers, and only after that are
 * the link arrays attached to the rows. The rows point into storage owned by the same Table, which
 * therefore has to stay where it was built.
 */
#include "classes/config/params/ParamTable.h"

#include <array>
#include <vector>

#include "classes/config/params/ParamDefinitions.h"

namespace {

// The listed rows: identifier, name, types and the five flag columns.
struct ListedRow {
  eParamID id;
  const char* name;
  ParamValueType valueType;
  int32_t displayType;
  int32_t category;
  int32_t updateMode;
  int32_t presetFlag;
  int32_t persistClass;
  int32_t statusFlag;
};

// The same list generates the eParamID enumerators, so names, identifiers and rows cannot drift
// apart. Adding a parameter there also requires changing kParamCount, or the assertion below
// fails.
constexpr ListedRow kListedRows[] = {
#define KR9_PARAM(name, id, vt, dt, c, u, p, pc, s) \
  {eParamID_##name, "eParamID_" #name, kValue##vt, dt, c, u, p, pc, s},
#include "classes/config/params/ParamList.h"
};
static_assert(sizeof(kListedRows) / sizeof(kListedRows[0]) == kParamCount, "one listed row per parameter");

// The comparison is strict, so a duplicate identifier fails as well. IsGeneric relies on this
// order to find a family's variants right behind its generic row.
constexpr bool Ascending() {
  for (int i = 1; i < kParamCount; ++i) {
    if (kListedRows[i - 1].id >= kListedRows[i].id) return false;
  }
  return true;
}
static_assert(Ascending(), "rows must be in ascending identifier order");

// Masking is done unsigned to keep the sign bit of an identifier out of the arithmetic. For
// example, 0x02010300 has family 0x02010000, variant 3 and group 2.
constexpr uint32_t Family(eParamID id) { return static_cast<uint32_t>(id) & 0xFFFF0000u; }
constexpr int Variant(eParamID id) { return (static_cast<uint32_t>(id) >> 8) & 0xFF; }
constexpr int Group(eParamID id) { return (static_cast<uint32_t>(id) >> 24) & 0xFF; }
constexpr eParamID WithVariant(eParamID id, int variant) {
  return static_cast<eParamID>(Family(id) | static_cast<uint32_t>(variant) << 8);
}

constexpr int kUniversal = 0xFF;

// Output timing per detected output format (variant = format + 1).
constexpr int32_t kTimingHorizontalMax[11] = {1920, 2200, 2200, 2640, 2750, 2750, 1650, 1650, 1980, 858, 864};
// Both tables are indexed by variant, not by format: format 6 is variant 7, giving a horizontal
// maximum of 1650 and vertical limits of -375 to 375. Entry 0 is not read, since variant 0 returns
// early.
constexpr int32_t kTimingVerticalLimit[11] = {562, 562, 562, 562, 562, 562, 375, 375, 375, 262, 312};

// Variant rows that differ from their family's generic definition.
void ApplyVariantRules(eParamID id, ParamDefinition& d) {
  // A generic row keeps its definition unchanged.
  const int v = Variant(id);
  if (v == 0) return;
  const uint32_t family = Family(id);
  const int32_t input = v;  // _SDI1 = 1, _SDI2 = 2

  if (family == Family(eParamID_AudioInputSelect)) {
    if (input == 1) d.defaultValue = 2;
    if (input == 2) d.defaultValue = 3;
  } else if (family >= Family(eParamID_AudioMapChannel1) && family <= Family(eParamID_AudioMapChannel8)) {
    // Variants reach only the embedded channels of one input.
    const int32_t n = static_cast<int32_t>((family - Family(eParamID_AudioMapChannel1)) >> 16) + 1;
    // The limit applies to any variant, the defaults only to the two inputs. For n = 3 the default
    // is 19 on input 1 and 27 on input 2.
    d.maxValue = 32;
    if (input == 1) d.defaultValue = 16 + n;
    if (input == 2) d.defaultValue = 24 + n;
  } else if (family >= Family(eParamID_AudioMapStereoCh1_2) && family <= Family(eParamID_AudioMapStereoCh7_8)) {
    const int32_t m = static_cast<int32_t>((family - Family(eParamID_AudioMapStereoCh1_2)) >> 16) + 1;
    // Four stereo pairs per input: m = 1 to 4 gives 9 to 12 for input 1 and 13 to 16 for input 2.
    if (input == 1) d.defaultValue = 8 + m;
    if (input == 2) d.defaultValue = 12 + m;
  } else if (family == Family(eParamID_AudioDelay)) {
    d.units = "";
  } else if (family == Family(eParamID_OutputTimingHorizontal)) {
    if (v >= 2) d.shortLabel = "OutTimngH";
    // The bound keeps the index inside the 11 entries; higher variants keep the inherited maximum.
    if (v <= 10) d.maxValue = kTimingHorizontalMax[v];
    if (v == 5) d.units = "";
  } else if (family == Family(eParamID_OutputTimingVertical)) {
    if (v <= 10) {
      d.minValue = -kTimingVerticalLimit[v];
      d.maxValue = kTimingVerticalLimit[v];
    }
  } else if (family == Family(eParamID_OutputTimingFinePhase)) {
    if (v == 4) d.units = "";
  } else if (family == Family(eParamID_ProcAmpBlackYCOffset)) {
    if (id == eParamID_ProcAmpBlackYCOffset_SVideo) d.step = 1;
  }
}

bool IsAudioGroup(eParamID id) {
  const int g = Group(id);
  return g == 0x02 || g == 0x04 || g == 0x14 || g == 0x15;
}

// The arrays run parallel: index i means the same parameter in each of them and in kListedRows.
// Copying a Table would leave the copy's rows pointing into the original.
struct Table {
  std::array<ParamTableRow, kParamCount> rows{};
  std::array<IntegerParamInfo, kParamCount> integers{};
  std::array<EnumParamInfo, kParamCount> enums{};
  std::array<DecimalParamInfo, kParamCount> decimals{};
  std::array<std::vector<EnumValueRow>, kParamCount> choices;
  std::array<std::vector<ParamDependency>, kParamCount> dependencies;

  int IndexOf(eParamID id) const {
    for (int i = 0; i < kParamCount; ++i) {
      if (kListedRows[i].id == id) return i;
    }
    return -1;
  }
  // An identifier without a row is skipped, so a link with one unlisted end is recorded only in
  // the row of the other end.
  void Add(eParamID from, eParamID to, int32_t kind) {
    const int i = IndexOf(from);
    if (i >= 0) dependencies[i].push_back({to, kind});
  }
  // `dependent` depends on `on`: each row lists the other.
  void Link(eParamID dependent, eParamID on) {
    Add(dependent, on, kDependency);
    Add(on, dependent, kDependent);
  }

  void BuildDependencies();
  Table();
};

// A generic row is a variant-0 row followed by variants of its own item.
bool IsGeneric(int i) {
  return Variant(kListedRows[i].id) == 0 && i + 1 < kParamCount &&
         Family(kListedRows[i + 1].id) == Family(kListedRows[i].id);
}

void Table::BuildDependencies() {
  for (int i = 0; i < kParamCount; ++i) {
    if (!IsGeneric(i)) continue;
    const eParamID g = kListedRows[i].id;
    const int grp = Group(g);
    if (IsAudioGroup(g)) {
      // Audio settings follow the video input unless audio-follow-video is
      // off, in which case the _Universal copy applies.
      Link(g, eParamID_VideoInputSelect);
      // Links are kept in the order they are added, and descriptors return them in that order.
      // This is the only difference between the two branches.
      if (grp == 0x02 || grp == 0x04) {
        Link(g, WithVariant(g, kUniversal));
        Link(g, eParamID_AudioFollowVideo);
      } else {
        Link(g, eParamID_AudioFollowVideo);
        Link(g, WithVariant(g, kUniversal));
      }
    } else if (grp == 0x0A) {
      Link(g, eParamID_VideoInputSelect);
      for (int v = 1; v <= 6; ++v) Link(g, WithVariant(g, v));
    } else if (grp == 0x06) {
      for (int v = 1; v <= 10; ++v) Link(g, WithVariant(g, v));
      Link(g, eParamID_DetectOutputFormat);
    } else if (g == eParamID_OutputFormat) {
      for (int v = 1; v <= 3; ++v) Link(g, WithVariant(g, v));
      Link(g, eParamID_FrameRateMode);
    } else if (g == eParamID_IPAddress || g == eParamID_SubnetMask) {
      Link(g, eParamID_IPConfig);
      for (int v = 1; v <= 3; ++v) Link(g, WithVariant(g, v));
    }
  }
  // The password is only asked for with authentication on.
  Link(eParamID_SystemPassword, eParamID_Authentication);
}

Table::Table() {
  int stringIndex = 0;
  for (int i = 0; i < kParamCount; ++i) {
    const ListedRow& l = kListedRows[i];
    ParamTableRow& r = rows[i];

    // A row's own definition wins over that of its generic; with neither, the labels are blank.
    // The result is copied into d so that the variant rules cannot alter the shared definition.
    const ParamDefinition* def = FindParamDefinition(l.id);
    if (!def) def = FindParamDefinition(WithVariant(l.id, 0));
    ParamDefinition d = def ? *def : Text(l.id, "", "");
    ApplyVariantRules(l.id, d);

    r.paramID = l.id;
    r.valueType = l.valueType;
    r.displayType = l.displayType;
    r.name = l.name;
    r.category = l.category;
    r.updateMode = l.updateMode;
    r.presetFlag = l.presetFlag;
    r.persistClass = l.persistClass;
    r.statusFlag = l.statusFlag;
    r.longLabel = d.longLabel;
    r.shortLabel = d.shortLabel;
    r.pattern = "*";

    // String records are matched by position among the string rows, not by identifier. Inserting a
    // string row shifts every later one, so g_stringParamInfo must be kept in the same order.
    if (l.valueType == kValueString) {
      if (stringIndex < kStringParamCount) r.stringInfo = &g_stringParamInfo[stringIndex];
      ++stringIndex;
    } else {
      // Enumerated and decimal rows get this record too, for their limits and default.
      integers[i] = {d.minValue, d.maxValue, d.defaultValue, d.step, d.displayMultiplier,
                     0, d.decimalPlaces, d.units};
      r.integerInfo = &integers[i];
    }
    if (l.valueType == kValueEnum) {
      // Each row gets its own copy of its choice list.
      choices[i].assign(d.choices, d.choices + d.choiceCount);
      enums[i] = {choices[i].empty() ? nullptr : choices[i].data(), static_cast<uint32_t>(choices[i].size())};
      r.enumInfo = &enums[i];
    }
    if (l.valueType == kValueDecimal) {
      decimals[i] = {0};
      r.decimalInfo = &decimals[i];
    }
    if (const ParamAttributes* a = FindParamAttributes(l.id)) {
      r.attributes = a->texts;
      r.attributeCount = a->count;
    }
  }
  // Recall and save act on the preset number when it is entered.
  integers[IndexOf(eParamID_RegisterRecall)].extraFlag = 1;
  integers[IndexOf(eParamID_RegisterSave)].extraFlag = 1;

  BuildDependencies();
  // Pointers are taken only now because push_back may move a vector's storage; a link added later
  // could leave them dangling.
  for (int i = 0; i < kParamCount; ++i) {
    if (dependencies[i].empty()) continue;
    rows[i].dependencies = dependencies[i].data();
    rows[i].dependencyCount = static_cast<uint32_t>(dependencies[i].size());
  }
}

}  // namespace

// Initialization of a local static runs once even if several threads make the first call together.
// The result points to the first of kParamCount rows.
const ParamTableRow* GetParamTable() {
  // Built on first use and kept to the end of the process: the descriptors
  // view these rows and are never deleted.
  static Table* const table = new Table();
  return table->rows.data();
}
