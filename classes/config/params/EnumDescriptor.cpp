/*
 * Looks up a parameter's choices by number in a map built once from the row's choice array; both
 * getters trigger that build before they read.
 */
#include "classes/config/params/EnumDescriptor.h"

EnumDescriptor::EnumDescriptor(const ParamTableRow& r) : IntegerDescriptor(r) {}
EnumDescriptor::~EnumDescriptor() {}

void EnumDescriptor::FillValueMap() const {
  std::call_once(valueMapFilled, [this] {
    const EnumParamInfo* info = row.enumInfo;
    // A row without choices leaves the map empty, and the fill still counts as done.
    if (!info || !info->values) return;
    for (uint32_t i = 0; i < info->count; ++i) {
      valueMap[info->values[i].value] = EnumValueDescriptor(info->values[i]);
    }
  });
}

std::map<int32_t, EnumValueDescriptor> EnumDescriptor::GetEnumValues() const {
  FillValueMap();
  return valueMap;
}

EnumValueDescriptor EnumDescriptor::GetEnumValue(int value) const {
  FillValueMap();
  auto it = valueMap.find(value);
  return it != valueMap.end() ? it->second : EnumValueDescriptor();
}
