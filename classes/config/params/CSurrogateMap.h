// Process-wide record of the variant each selector value picks for every
// generic parameter. Filled once by the mapping build; the parameter mapper
// reads it.
#pragma once

#include <cstdint>
#include <map>

#include "classes/config/params/GenericParams.h"
#include "classes/config/params/ParamID.h"

class CSurrogateMap {
 public:
  using SelectorMap = generic_params::SelectorMap;

  static CSurrogateMap& Instance();
  virtual ~CSurrogateMap();

  CSurrogateMap(const CSurrogateMap&) = delete;
  CSurrogateMap& operator=(const CSurrogateMap&) = delete;

  // Each accepts only the generics of its family; a pair never replaces one
  // already stored.
  void AddOutputFormatSurrogate(eParamID generic, int32_t value, eParamID surrogate);
  void AddProcAmpSurrogate(eParamID generic, int32_t value, eParamID surrogate);
  void AddOutputTimingSurrogate(eParamID generic, int32_t value, eParamID surrogate);
  void AddNetworkSurrogate(eParamID generic, int32_t value, eParamID surrogate);
  void AddUniversalSurrogate(eParamID generic, eParamID universal);
  void AddInputSurrogate(eParamID generic, int32_t value, eParamID surrogate);

  // The map of an output-format, proc-amp, output-timing or network generic;
  // null for any other identifier.
  const SelectorMap* GetSelectorMap(eParamID generic) const;
  // The per-input map of an audio generic; null for any other identifier.
  const SelectorMap* GetInputMap(eParamID generic) const;
  // Audio generic to its input-independent variant.
  const std::map<eParamID, eParamID>& GetUniversalMap() const { return _Universal; }

 private:
  CSurrogateMap();

  SelectorMap _OutputFormat;  // by frame-rate family
  SelectorMap _ProcAmp[generic_params::kProcAmpCount];  // by video input
  SelectorMap _OutputTiming[generic_params::kOutputTimingCount];  // by detected output format
  SelectorMap _Network[generic_params::kNetworkCount];  // by IP configuration
  std::map<eParamID, eParamID> _Universal;
  SelectorMap _Input[generic_params::kAudioCount];  // by video input
};
