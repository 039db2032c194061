/*
 * Answers which variant parameter stands in for a generic one at a given selector value. An Add
 * call finds the generic's map through its family and stores the pair; the matching Get call
 * searches the same map and returns the generic itself when no pair fits. Nothing here takes a
 * lock, so filling must be finished before threads look up concurrently.
 */
#include "classes/config/params/CProxyMap.h"

#include <cstddef>

using generic_params::IndexOf;
using generic_params::InsertFirst;
using generic_params::MapOf;
using generic_params::VariantOf;

namespace {

// Made during static initialisation, never deleted.
[[maybe_unused]] CProxyMap& g_proxyMap = CProxyMap::Instance();

}  // namespace

CProxyMap& CProxyMap::Instance() {
  // The function-local static is built by whichever call comes first, so static initialisers of
  // other files can use it too.
  static CProxyMap* instance = new CProxyMap();
  return *instance;
}

CProxyMap::CProxyMap() {}
CProxyMap::~CProxyMap() {}

void CProxyMap::AddNetworkProxy(eParamID generic, int32_t value, eParamID surrogate) {
  // MapOf gives null for a generic outside the family, and InsertFirst ignores a null map. If
  // value 2 is added with one variant and later with another, the first stays.
  InsertFirst(MapOf(generic_params::kNetwork, _Network, generic), value, surrogate);
}

void CProxyMap::AddOutputFormatProxy(eParamID generic, int32_t value, eParamID surrogate) {
  if (generic == eParamID_OutputFormat) InsertFirst(&_OutputFormat, value, surrogate);
}

void CProxyMap::AddOutputTimingProxy(eParamID generic, int32_t value, eParamID surrogate) {
  InsertFirst(MapOf(generic_params::kOutputTiming, _OutputTiming, generic), value, surrogate);
}

void CProxyMap::AddProcAmpProxy(eParamID generic, int32_t value, eParamID surrogate) {
  InsertFirst(MapOf(generic_params::kProcAmp, _ProcAmp, generic), value, surrogate);
}

void CProxyMap::AddUniversalProxy(eParamID generic, eParamID universal) {
  if (IndexOf(generic_params::kAudio, generic) >= 0) _Universal.emplace(generic, universal);
}

eParamID CProxyMap::GetNetworkProxy(eParamID generic, int32_t value) const {
  return VariantOf(MapOf(generic_params::kNetwork, _Network, generic), generic, value);
}

eParamID CProxyMap::GetOutputFormatProxy(eParamID generic, int32_t value) const {
  // Any other generic passes a null map, which VariantOf answers with that generic.
  return VariantOf(generic == eParamID_OutputFormat ? &_OutputFormat : nullptr, generic, value);
}

eParamID CProxyMap::GetOutputTimingProxy(eParamID generic, int32_t value) const {
  return VariantOf(MapOf(generic_params::kOutputTiming, _OutputTiming, generic), generic, value);
}

eParamID CProxyMap::GetProcAmpProxy(eParamID generic, int32_t value) const {
  return VariantOf(MapOf(generic_params::kProcAmp, _ProcAmp, generic), generic, value);
}

eParamID CProxyMap::GetUniversalProxy(eParamID generic) const {
  const auto it = _Universal.find(generic);
  return it == _Universal.end() ? generic : it->second;
}

// Counts stored pairs rather than Add calls: repeated values and rejected generics add nothing.
size_t CProxyMap::SelectorPairCount() const {
  size_t n = _OutputFormat.size();
  for (const SelectorMap& m : _Network) n += m.size();
  for (const SelectorMap& m : _OutputTiming) n += m.size();
  for (const SelectorMap& m : _ProcAmp) n += m.size();
  return n;
}
