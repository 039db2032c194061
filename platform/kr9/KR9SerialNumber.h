// Identity of the unit, kept by the card library.
#pragma once

#include <string>

class KR9SerialNumber {
 public:
  static int GetSerialNumber();
  static std::string GetMacAddress();
};
