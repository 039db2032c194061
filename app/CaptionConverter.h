// The caption converter process: start-up, the per-frame loop and the frame
// handlers of each conversion mode.
#pragma once

#include <cstdint>

#include "platform/kr9/CQRX8Card.h"

struct CaptionState {
  int32_t conversionMode;      // eUpDownCross_t
  int32_t prevConversionMode;  // conversionMode at the start of GetUIStatus
  int32_t translateEnable;     // eCaptionTranslatorEnable_t; on only when exactly 1
};

int CaptionConverterMain();
