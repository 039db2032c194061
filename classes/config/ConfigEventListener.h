// Receiver of configuration changes on a client's listener thread.
#pragma once

#include <string>

#include "classes/config/ConfigStamp.h"

class ConfigEventListener {
 public:
  virtual ~ConfigEventListener() {}
  virtual void OnIntegerChange(int paramID, int value, const ConfigStamp* stamp) = 0;
  virtual void OnStringChange(int paramID, std::string value, const ConfigStamp* stamp) = 0;
};
