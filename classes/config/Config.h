// The configuration-access interface every reader and writer of device
// parameters works through.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "classes/config/ConfigEvent.h"
#include "classes/config/ConfigEventListener.h"
#include "classes/config/ConfigLegacy.h"
#include "classes/config/ConfigStamp.h"
#include "classes/config/params/ParamID.h"

class ParamDescriptor;

// Integer and string access are overloads on the same parameter ID. The pure methods must be
// supplied by an implementation; the others do nothing and answer 0 unless overridden.
class Config : public ConfigLegacy {
 public:
  // Virtual, so an owner such as ConfigCache can delete an implementation through a Config
  // pointer.
  ~Config() override {}
  int Set(int paramID, int value) override = 0;
  // The result is the value itself, so a failed read that yields 0 looks like a real 0.
  int GetConfigParam(int paramID) override = 0;
  virtual int GetConfigID() = 0;
  virtual ConfigStamp GetStamp() = 0;
  virtual ParamDescriptor* GetDescriptor(eParamID paramID) = 0;
  virtual ParamDescriptor* GetDescriptorByName(std::string name) = 0;
  virtual std::vector<eParamID> GetAllParamIDs() = 0;
  virtual int Get(int paramID, int& value) = 0;
  virtual int Set(int paramID, std::string value) = 0;
  // Reports no status; ConfigCache presets the text to notice that nothing came.
  virtual void Get(int paramID, std::string& value) = 0;
  virtual int Reserved11(uint32_t) { return 0; }
  virtual int Reserved12(uint32_t, uint32_t) { return 0; }
  virtual int AddConfigEventListener(ConfigEventListener*) { return 0; }
  virtual int Reserved14(uint32_t, uint32_t) { return 0; }
  // ConfigCache repeats the removal while the answer is 1, so this default of 0 ends its loop.
  virtual int RemoveConfigEventListener(ConfigEventListener*) { return 0; }
  virtual int WaitForConfigEvent(ConfigEvent*, int /*timeoutMs*/, int /*pollMs*/) { return 0; }
  virtual int Reserved17(uint32_t, uint32_t) { return 0; }
  virtual int Reserved18(uint32_t) { return 0; }
  virtual int Reserved19(std::vector<eParamID>, uint32_t) { return 0; }
  virtual int Reserved20(uint32_t) { return 0; }
  virtual int Reserved21(uint32_t) { return 0; }
  virtual int Reserved22(uint32_t) { return 0; }
  virtual int Reserved23(uint32_t) { return 0; }
};
