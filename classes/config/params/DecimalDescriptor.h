// Descriptor of a fixed-point parameter.
#pragma once

#include <cstdint>

#include "classes/config/params/IntegerDescriptor.h"

class DecimalDescriptor : public IntegerDescriptor {
 public:
  explicit DecimalDescriptor(const ParamTableRow& row);
  ~DecimalDescriptor() override;

  // The row must carry a decimalInfo, since the value is read straight from it.
  virtual int32_t GetPrecision() const;
};
