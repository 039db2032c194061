// Descriptor of a parameter with a choice list.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>

#include "classes/config/params/EnumValueDescriptor.h"
#include "classes/config/params/IntegerDescriptor.h"

class EnumDescriptor : public IntegerDescriptor {
 public:
  explicit EnumDescriptor(const ParamTableRow& row);
  ~EnumDescriptor() override;

  // Every choice, ascending by value.
  virtual std::map<int32_t, EnumValueDescriptor> GetEnumValues() const;
  // The choice of that value, or an empty view when it is not a choice.
  virtual EnumValueDescriptor GetEnumValue(int value) const;

 private:
  // Builds valueMap from the row's choices on first use. Descriptors are
  // shared process-wide, so the fill runs exactly once.
  void FillValueMap() const;

  mutable std::map<int32_t, EnumValueDescriptor> valueMap;
  mutable std::once_flag valueMapFilled;
};
