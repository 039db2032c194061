// Factory of class ID 0: owns the one shared object of its class.
#pragma once

#include "classes/config/IntegerValue.h"
#include "classes/config/ClassFactory.h"

class IntegerFactory : public ClassFactory {
 public:
  IntegerFactory();  // registers itself
  ~IntegerFactory() override;
  Serializable* GetInstance() override;

 private:
  IntegerValue* instance;
};
