// The record of one generic parameter in the mapping build: registers the
// generic's pairs with the two process-wide maps.
#pragma once

#include <cstdint>

#include "classes/config/params/ParamID.h"

class ParamMappingDescriptor {
 public:
  explicit ParamMappingDescriptor(eParamID generic);
  virtual ~ParamMappingDescriptor();
  virtual eParamID GetParamID() const;

  ParamMappingDescriptor(const ParamMappingDescriptor&) = delete;
  ParamMappingDescriptor& operator=(const ParamMappingDescriptor&) = delete;

  // To CProxyMap, with this descriptor's generic first.
  void AddOutputFormatProxy(int32_t value, eParamID surrogate);
  void AddProcAmpProxy(int32_t value, eParamID surrogate);
  void AddOutputTimingProxy(int32_t value, eParamID surrogate);
  void AddNetworkProxy(int32_t value, eParamID surrogate);
  void AddUniversalProxy(eParamID universal);
  // To CSurrogateMap, with this descriptor's generic first.
  void AddOutputFormatSurrogate(int32_t value, eParamID surrogate);
  void AddProcAmpSurrogate(int32_t value, eParamID surrogate);
  void AddOutputTimingSurrogate(int32_t value, eParamID surrogate);
  void AddNetworkSurrogate(int32_t value, eParamID surrogate);
  void AddInputSurrogate(int32_t value, eParamID surrogate);
  void AddUniversalSurrogate(eParamID universal);

 private:
  eParamID paramID;
};
