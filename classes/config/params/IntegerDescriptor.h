// Descriptor of a numeric parameter; base of the enumerated and decimal ones.
#pragma once

#include <cstdint>
#include <string>

#include "classes/config/params/ParamDescriptor.h"

class IntegerDescriptor : public ParamDescriptor {
 public:
  explicit IntegerDescriptor(const ParamTableRow& row);
  ~IntegerDescriptor() override;

  virtual int32_t GetMinValue() const;
  virtual int32_t GetMaxValue() const;
  virtual int32_t GetDefaultValue() const;
  virtual int32_t GetStep() const;
  virtual int32_t GetDisplayMultiplier() const;
  virtual int32_t GetExtraFlag() const;
  virtual int32_t GetDecimalPlaces() const;
  // "" when the row has no unit text.
  virtual std::string GetUnits() const;
};
