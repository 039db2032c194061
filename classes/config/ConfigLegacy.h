// Root of the configuration interface: integer get and set.
#pragma once

class ConfigLegacy {
 public:
  virtual ~ConfigLegacy() {}
  virtual int Set(int paramID, int value) = 0;
  virtual int GetConfigParam(int paramID) = 0;
};
