// One configuration change as a client hands it out.
#pragma once

#include <string>

#include "classes/config/ConfigStamp.h"

class ConfigEvent {
 public:
  int GetParamID() const { return paramID; }
  int GetParamType() const { return paramType; }
  int GetIntValue() const { return intValue; }
  void GetStrValue(std::string& out) const { out = strValue; }
  ConfigStamp GetStamp() const { return stamp; }

  void SetParamID(int id) { paramID = id; }
  void SetParamType(int type) { paramType = type; }
  void SetIntValue(int value) { intValue = value; }
  void SetStrValue(std::string value) { strValue = std::move(value); }
  void SetStamp(const ConfigStamp* s) {
    if (s != nullptr) stamp = *s;
  }

 private:
  int paramID = 0;
  int paramType = 0;  // display type of the parameter; 12 marks a string
  int intValue = 0;
  std::string strValue;
  ConfigStamp stamp;
};
