// Process-wide lookups of the variant a selector value picks, falling back
// to the generic parameter itself where nothing is registered. Filled once
// by the mapping build.
#pragma once

#include <cstdint>
#include <map>

#include "classes/config/params/GenericParams.h"
#include "classes/config/params/ParamID.h"

class CProxyMap {
 public:
  using SelectorMap = generic_params::SelectorMap;

  static CProxyMap& Instance();
  virtual ~CProxyMap();

  CProxyMap(const CProxyMap&) = delete;
  CProxyMap& operator=(const CProxyMap&) = delete;

  // Each accepts only the generics of its family; a pair never replaces one
  // already stored.
  void AddNetworkProxy(eParamID generic, int32_t value, eParamID surrogate);
  void AddOutputFormatProxy(eParamID generic, int32_t value, eParamID surrogate);
  void AddOutputTimingProxy(eParamID generic, int32_t value, eParamID surrogate);
  void AddProcAmpProxy(eParamID generic, int32_t value, eParamID surrogate);
  void AddUniversalProxy(eParamID generic, eParamID universal);

  // The variant stored for the value; the generic itself when it is outside
  // the family or the value has no pair.
  eParamID GetNetworkProxy(eParamID generic, int32_t value) const;
  eParamID GetOutputFormatProxy(eParamID generic, int32_t value) const;
  eParamID GetOutputTimingProxy(eParamID generic, int32_t value) const;
  eParamID GetProcAmpProxy(eParamID generic, int32_t value) const;
  eParamID GetUniversalProxy(eParamID generic) const;

  // Pairs stored, all maps together (selector pairs, universal pairs).
  size_t SelectorPairCount() const;
  size_t UniversalPairCount() const { return _Universal.size(); }

 private:
  CProxyMap();

  SelectorMap _Network[generic_params::kNetworkCount];  // by IP configuration
  SelectorMap _OutputFormat;  // by frame-rate family
  SelectorMap _OutputTiming[generic_params::kOutputTimingCount];  // by detected output format
  SelectorMap _ProcAmp[generic_params::kProcAmpCount];  // by video input
  std::map<eParamID, eParamID> _Universal;
};
