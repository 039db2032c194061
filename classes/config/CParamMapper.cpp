/*
 * Finds the concrete parameter that holds a generic's value at the moment of the call. A
 * file-local rule names the generic's selector, the Config supplies its value, and VariantOf picks
 * from the map kept for that generic. The mapper remembers no selector value, so each lookup reads
 * it again through the Config.
 */
#include "classes/config/CParamMapper.h"

#include "classes/config/params/GenericParams.h"
#include "classes/config/params/MappingDescriptorFactory.h"
#include "classes/config/params/ParamDescriptor.h"

namespace {

using generic_params::IndexOf;
using generic_params::VariantOf;

// The selector whose value picks a generic's variant; the generic itself
// for one that follows no selector.
eParamID SelectorOf(eParamID generic) {
  if (generic == eParamID_OutputFormat) return eParamID_FrameRateMode;
  if (IndexOf(generic_params::kProcAmp, generic) >= 0) return eParamID_VideoInputSelect;
  if (IndexOf(generic_params::kOutputTiming, generic) >= 0) return eParamID_DetectOutputFormat;
  if (IndexOf(generic_params::kNetwork, generic) >= 0) return eParamID_IPConfig;
  // Getting the same ID back is what sends GetSurrogate to the universal map instead of a selector
  // read.
  return generic;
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
    return VariantOf(surrogates.GetSelectorMap(id), id, config.GetConfigParam(selector));
  }
  const auto& universal = surrogates.GetUniversalMap();
  const auto it = universal.find(id);
  return it == universal.end() ? id : it->second;
}

// Reads the video input whatever the generic is, even one whose own selector in GetSurrogate is
// another parameter.
eParamID CParamMapper::GetInputSurrogate(eParamID id) {
  const int input = config.GetConfigParam(eParamID_VideoInputSelect);
  return VariantOf(surrogates.GetInputMap(id), id, input);
}

std::vector<eParamID> CParamMapper::GetDependentParams(const eParamID& id) {
  const ParamDescriptor* d = config.GetDescriptor(id);
  if (d == nullptr) return {};
  return d->GetDependents();
}
