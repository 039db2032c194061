/*
 * Records which variant each selector value picks, and hands out whole maps to walk rather than
 * single answers. Add methods find the generic's map through its family list and keep the first
 * pair of a value. The maps returned belong to a singleton that is never deleted, so pointers to
 * them stay valid, but later Add calls still change their contents.
 */
#include "classes/config/params/CSurrogateMap.h"

#include <cstddef>

using generic_params::IndexOf;
using generic_params::InsertFirst;
using generic_params::MapOf;

namespace {

// Made during static initialisation, never deleted.
[[maybe_unused]] CSurrogateMap& g_surrogateMap = CSurrogateMap::Instance();

}  // namespace

CSurrogateMap& CSurrogateMap::Instance() {
  static CSurrogateMap* instance = new CSurrogateMap();
  return *instance;
}

CSurrogateMap::CSurrogateMap() {}
CSurrogateMap::~CSurrogateMap() {}

void CSurrogateMap::AddOutputFormatSurrogate(eParamID generic, int32_t value, eParamID surrogate) {
  if (generic == eParamID_OutputFormat) InsertFirst(&_OutputFormat, value, surrogate);
}

void CSurrogateMap::AddProcAmpSurrogate(eParamID generic, int32_t value, eParamID surrogate) {
  // The generic's position in its family list is the array index: eParamID_ProcAmpHue is at
  // position 3 of kProcAmp, so its pairs go to _ProcAmp[3].
  InsertFirst(MapOf(generic_params::kProcAmp, _ProcAmp, generic), value, surrogate);
}

void CSurrogateMap::AddOutputTimingSurrogate(eParamID generic, int32_t value, eParamID surrogate) {
  InsertFirst(MapOf(generic_params::kOutputTiming, _OutputTiming, generic), value, surrogate);
}

void CSurrogateMap::AddNetworkSurrogate(eParamID generic, int32_t value, eParamID surrogate) {
  InsertFirst(MapOf(generic_params::kNetwork, _Network, generic), value, surrogate);
}

void CSurrogateMap::AddUniversalSurrogate(eParamID generic, eParamID universal) {
  if (IndexOf(generic_params::kAudio, generic) >= 0) _Universal.emplace(generic, universal);
}

void CSurrogateMap::AddInputSurrogate(eParamID generic, int32_t value, eParamID surrogate) {
  InsertFirst(MapOf(generic_params::kAudio, _Input, generic), value, surrogate);
}

// Tries the families in turn. Audio generics belong to none of them and end as null; GetInputMap
// serves those.
const CSurrogateMap::SelectorMap* CSurrogateMap::GetSelectorMap(eParamID generic) const {
  if (generic == eParamID_OutputFormat) return &_OutputFormat;
  if (const SelectorMap* map = MapOf(generic_params::kProcAmp, _ProcAmp, generic)) return map;
  if (const SelectorMap* map = MapOf(generic_params::kOutputTiming, _OutputTiming, generic)) return map;
  return MapOf(generic_params::kNetwork, _Network, generic);
}

const CSurrogateMap::SelectorMap* CSurrogateMap::GetInputMap(eParamID generic) const {
  return MapOf(generic_params::kAudio, _Input, generic);
}
