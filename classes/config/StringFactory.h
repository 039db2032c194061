// Factory of class ID 1: owns the one shared object of its class.
#pragma once

#include "classes/config/StringValue.h"
#include "classes/config/ClassFactory.h"

class StringFactory : public ClassFactory {
 public:
  StringFactory();  // registers itself
  ~StringFactory() override;
  Serializable* GetInstance() override;

 private:
  StringValue* instance;
};
