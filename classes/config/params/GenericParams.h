// The generic parameters: each one's value lives in one of several variant
// parameters, and which variant holds it follows a selector parameter (the
// frame-rate family, the video input, the detected output format, the IP
// configuration). Families in the order of their maps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "classes/config/params/ParamID.h"

namespace generic_params {

inline constexpr eParamID kProcAmp[] = {
    eParamID_ProcAmpEnable, eParamID_ProcAmpBlackYCGain, eParamID_ProcAmpBlackYCOffset,
    eParamID_ProcAmpHue,    eParamID_ProcAmpSat,
};

inline constexpr eParamID kOutputTiming[] = {
    eParamID_OutputTimingHorizontal,
    eParamID_OutputTimingVertical,
    eParamID_OutputTimingFinePhase,
};

inline constexpr eParamID kNetwork[] = {eParamID_IPAddress, eParamID_SubnetMask};

// Audio settings are kept per video input, plus an input-independent copy.
inline constexpr eParamID kAudio[] = {
    eParamID_AudioInputSelect,       eParamID_AudioMapChannel1,   eParamID_AudioMapChannel2,
    eParamID_AudioMapChannel3,       eParamID_AudioMapChannel4,   eParamID_AudioMapChannel5,
    eParamID_AudioMapChannel6,       eParamID_AudioMapChannel7,   eParamID_AudioMapChannel8,
    eParamID_AudioMapStereoCh1_2,    eParamID_AudioMapStereoCh3_4, eParamID_AudioMapStereoCh5_6,
    eParamID_AudioMapStereoCh7_8,    eParamID_AudioDelay,         eParamID_AudioSRCBypass,
    eParamID_AudioLevelAdjustEnable, eParamID_AudioLevelChannel1, eParamID_AudioLevelChannel2,
    eParamID_AudioLevelChannel3,     eParamID_AudioLevelChannel4, eParamID_AudioLevelChannel5,
    eParamID_AudioLevelChannel6,     eParamID_AudioLevelChannel7, eParamID_AudioLevelChannel8,
    eParamID_AudioPhaseAdjustEnable, eParamID_AudioPhaseChannel1, eParamID_AudioPhaseChannel2,
    eParamID_AudioPhaseChannel3,     eParamID_AudioPhaseChannel4, eParamID_AudioPhaseChannel5,
    eParamID_AudioPhaseChannel6,     eParamID_AudioPhaseChannel7, eParamID_AudioPhaseChannel8,
};

inline constexpr size_t kProcAmpCount = sizeof kProcAmp / sizeof kProcAmp[0];
inline constexpr size_t kOutputTimingCount = sizeof kOutputTiming / sizeof kOutputTiming[0];
inline constexpr size_t kNetworkCount = sizeof kNetwork / sizeof kNetwork[0];
inline constexpr size_t kAudioCount = sizeof kAudio / sizeof kAudio[0];

// Position of id in a family, -1 when it is not one of its members.
template <size_t N>
int IndexOf(const eParamID (&family)[N], eParamID id) {
  for (size_t i = 0; i < N; ++i)
    if (family[i] == id) return static_cast<int>(i);
  return -1;
}

// The map kept for a family member, null for an identifier outside it.
template <size_t N, class Map>
Map* MapOf(const eParamID (&family)[N], Map (&maps)[N], eParamID generic) {
  const int i = IndexOf(family, generic);
  return i < 0 ? nullptr : &maps[i];
}

// Selector value (or video input) to variant.
using SelectorMap = std::map<int32_t, eParamID>;

// Into a family member's map (none: nothing); the first pair of a value stays.
inline void InsertFirst(SelectorMap* map, int32_t value, eParamID variant) {
  if (map != nullptr) map->emplace(value, variant);
}

// The variant paired with the value; the generic itself without a map or a pair.
inline eParamID VariantOf(const SelectorMap* map, eParamID generic, int32_t value) {
  if (map == nullptr) return generic;
  const auto it = map->find(value);
  return it == map->end() ? generic : it->second;
}

}  // namespace generic_params
