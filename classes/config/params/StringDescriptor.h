// Descriptor of a text parameter.
#pragma once

#include <string>

#include "classes/config/params/ParamDescriptor.h"

// Adds length limits and a default text to the common queries; the row must be one that has a
// stringInfo.
class StringDescriptor : public ParamDescriptor {
 public:
  explicit StringDescriptor(const ParamTableRow& row);
  ~StringDescriptor() override;

  virtual int GetMinLength() const;
  virtual int GetMaxLength() const;
  virtual std::string GetDefaultValue() const;
};
