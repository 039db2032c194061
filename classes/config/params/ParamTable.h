// Record layout of the device parameter table. The table is built once, on
// first use, and lives to the end of the process; only the MAC-address text
// and the serial number defaults are ever written after that (by the
// descriptor factory, from the card library).
#pragma once

#include <cstdint>
#include <string>

#include "classes/config/params/ParamID.h"

enum ParamValueType : int32_t {
  kValueEnum = 0,
  kValueInteger = 1,
  kValueString = 2,
  kValueDecimal = 3,
};

// Limits, default and presentation of a numeric (or enumerated) row. In the
// IPv4 rows and SWVersion the three values are bit patterns (unsigned).
struct IntegerParamInfo {
  int32_t minValue;
  int32_t maxValue;
  int32_t defaultValue;
  int32_t step;
  int32_t displayMultiplier;
  int32_t extraFlag;
  int32_t decimalPlaces;
  const char* units;
};

struct StringParamInfo {
  int32_t minLength;
  int32_t maxLength;
  std::string defaultValue;
};

// One choice of an enumerated row.
struct EnumValueRow {
  int32_t value;
  const char* shortLabel;
  const char* longLabel;
};

struct EnumParamInfo {
  const EnumValueRow* values;
  uint32_t count;
};

struct DecimalParamInfo {
  int32_t precision;
};

enum ParamDependencyKind : int32_t {
  kDependent = 0,   // otherID depends on this row
  kDependency = 1,  // this row depends on otherID
};

struct ParamDependency {
  eParamID otherID;
  int32_t kind;
};

struct ParamTableRow {
  eParamID paramID;
  ParamValueType valueType;
  StringParamInfo* stringInfo;
  IntegerParamInfo* integerInfo;
  const EnumParamInfo* enumInfo;
  const DecimalParamInfo* decimalInfo;
  int32_t displayType;
  const char* name;
  int32_t category;
  int32_t updateMode;
  int32_t presetFlag;
  int32_t persistClass;
  int32_t statusFlag;
  const char* longLabel;
  const char* shortLabel;
  const char* pattern;
  const ParamDependency* dependencies;
  uint32_t dependencyCount;
  const char* const* attributes;
  uint32_t attributeCount;
};

constexpr int32_t kParamCount = 400;

// The kParamCount rows in ascending identifier order.
const ParamTableRow* GetParamTable();

// The string rows' records (min 0, max 20, default text), in row order.
constexpr int kStringParamCount = 15;
extern StringParamInfo g_stringParamInfo[kStringParamCount];
