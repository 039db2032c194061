/*
 * Reads a numeric parameter's limits, default and display settings from the integerInfo block of
 * its table row, which must be present because each getter dereferences it directly.
 */
#include "classes/config/params/IntegerDescriptor.h"

IntegerDescriptor::IntegerDescriptor(const ParamTableRow& r) : ParamDescriptor(r) {}
IntegerDescriptor::~IntegerDescriptor() {}

int32_t IntegerDescriptor::GetMinValue() const { return row.integerInfo->minValue; }
int32_t IntegerDescriptor::GetMaxValue() const { return row.integerInfo->maxValue; }
int32_t IntegerDescriptor::GetDefaultValue() const { return row.integerInfo->defaultValue; }
int32_t IntegerDescriptor::GetStep() const { return row.integerInfo->step; }
int32_t IntegerDescriptor::GetDisplayMultiplier() const { return row.integerInfo->displayMultiplier; }
int32_t IntegerDescriptor::GetExtraFlag() const { return row.integerInfo->extraFlag; }
int32_t IntegerDescriptor::GetDecimalPlaces() const { return row.integerInfo->decimalPlaces; }

std::string IntegerDescriptor::GetUnits() const {
  // A missing unit is a null pointer, and building a std::string from null is undefined behaviour.
  const char* units = row.integerInfo->units;
  return units ? std::string(units) : std::string();
}
