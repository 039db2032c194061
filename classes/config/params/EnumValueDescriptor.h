// View of one choice of an enumerated parameter, or of none.
#pragma once

#include <cstdint>
#include <string>

#include "classes/config/params/ParamTable.h"

class EnumValueDescriptor {
 public:
  explicit EnumValueDescriptor(const EnumValueRow& row);
  EnumValueDescriptor(const EnumValueDescriptor& other);
  EnumValueDescriptor();
  virtual ~EnumValueDescriptor();
  EnumValueDescriptor& operator=(const EnumValueDescriptor& other);

  // False for the empty view (a value that is not a choice).
  bool IsValid() const { return row != nullptr; }
  // 0 and "" for the empty view.
  int32_t GetValue() const;
  std::string GetShortLabel() const;
  std::string GetLongLabel() const;

 private:
  const EnumValueRow* row;
};
