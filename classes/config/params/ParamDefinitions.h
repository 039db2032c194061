// Definitions the table builder expands into rows: labels, limits, defaults,
// presentation and choices, given once per generic or plain parameter (and
// for the few variant rows that have their own). Variant rows inherit their
// generic row's definition; the family rules in ParamTable.cpp adjust the
// variants that differ.
#pragma once

#include <cstddef>
#include <cstdint>

#include "classes/config/params/ParamTable.h"

struct ParamDefinition {
  eParamID id;
  const char* longLabel;
  const char* shortLabel;
  int32_t minValue;
  int32_t maxValue;
  int32_t defaultValue;
  int32_t step;
  int32_t displayMultiplier;
  int32_t decimalPlaces;
  const char* units;
  const EnumValueRow* choices;
  uint32_t choiceCount;
};

// Text-only rows.
constexpr ParamDefinition Text(eParamID id, const char* longLabel, const char* shortLabel) {
  return {id, longLabel, shortLabel, 0, 0, 0, 1, 1, 0, "", nullptr, 0};
}

// Numeric rows without choices.
constexpr ParamDefinition Number(eParamID id, const char* longLabel, const char* shortLabel, int32_t minValue,
                                 int32_t maxValue, int32_t defaultValue, const char* units = "", int32_t step = 1,
                                 int32_t multiplier = 1, int32_t decimals = 0) {
  return {id, longLabel, shortLabel, minValue, maxValue, defaultValue, step, multiplier, decimals, units, nullptr, 0};
}

// Enumerated rows spanning their first to their last choice.
template <size_t N>
constexpr ParamDefinition Choice(eParamID id, const char* longLabel, const char* shortLabel, int32_t defaultValue,
                                 const EnumValueRow (&choices)[N]) {
  return {id, longLabel, shortLabel, choices[0].value, choices[N - 1].value, defaultValue, 1, 1, 0, "", choices,
          static_cast<uint32_t>(N)};
}

// Enumerated rows whose maximum is not their last choice.
template <size_t N>
constexpr ParamDefinition ChoiceUpTo(eParamID id, const char* longLabel, const char* shortLabel, int32_t maxValue,
                                     int32_t defaultValue, const EnumValueRow (&choices)[N]) {
  return {id, longLabel, shortLabel, choices[0].value, maxValue, defaultValue, 1, 1, 0, "", choices,
          static_cast<uint32_t>(N)};
}

// Enumerated rows with limits but no choices.
constexpr ParamDefinition NoChoices(eParamID id, const char* longLabel, const char* shortLabel, int32_t minValue,
                                    int32_t maxValue, int32_t defaultValue) {
  return {id, longLabel, shortLabel, minValue, maxValue, defaultValue, 1, 1, 0, "", nullptr, 0};
}

// IPv4 address or mask as the 32-bit pattern the device stores, first dotted
// number in the most significant byte.
constexpr int32_t Ip4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return static_cast<int32_t>(a << 24 | b << 16 | c << 8 | d);
}

// The definition of exactly this identifier, or nullptr.
const ParamDefinition* FindParamDefinition(eParamID id);

// Attribute texts of the rows that carry any.
struct ParamAttributes {
  eParamID id;
  const char* texts[2];
  uint32_t count;
};
const ParamAttributes* FindParamAttributes(eParamID id);
