#include "classes/config/CParamMapper.h"

#include "classes/config/params/GenericParams.h"
#include "classes/config/params/MappingDescriptorFactory.h"
#include "classes/config/params/ParamDescriptor.h"

namespace {

using generic_params::IndexOf;

// The selector whose value picks a generic's variant; the generic itself
// for one that follows no selector.
eParamID SelectorOf(eParamID generic) {
  if (generic == eParamID_OutputFormat) return eParamID_FrameRateMode;
  if (IndexOf(generic_params::kProcAmp, generic) >= 0) return eParamID_VideoInputSelect;
  if (IndexOf(generic_params::kOutputTiming, generic) >= 0) return eParamID_DetectOutputFormat;
  if (IndexOf(generic_params::kNetwork, generic) >= 0) return eParamID_IPConfig;
  return generic;
}

eParamID Lookup(const CSurrogateMap::SelectorMap* map, eParamID generic, int value) {
  if (map == nullptr) return generic;
  const auto it = map->find(value);
  return it == map->end() ? generic : it->second;
}

}  // namespace

CParamMapper::CParamMapper(Config& config) : config(config), surrogates(CSurrogateMap::Instance()) {
  MappingDescriptorFactory::Instance().CreateMappingDescriptors();
}

CParamMapper::~CParamMapper() {}

eParamID CParamMapper::GetSurrogate(const eParamID& id) {
  const eParamID selector = SelectorOf(id);
  if (selector != id) {
    // A failed read gives 0 and so the value-0 variant.
    return Lookup(surrogates.GetSelectorMap(id), id, config.GetConfigParam(selector));
  }
  const auto& universal = surrogates.GetUniversalMap();
  const auto it = universal.find(id);
  return it == universal.end() ? id : it->second;
}

eParamID CParamMapper::GetInputSurrogate(eParamID id) {
  const int input = config.GetConfigParam(eParamID_VideoInputSelect);
  return Lookup(surrogates.GetInputMap(id), id, input);
}

std::vector<eParamID> CParamMapper::GetDependentParams(const eParamID& id) {
  const ParamDescriptor* d = config.GetDescriptor(id);
  if (d == nullptr) return {};
  return d->GetDependents();
}
