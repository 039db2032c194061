// Identifiers of the device parameters: group in bits 31-24, item in bits
// 23-16, variant in bits 15-8.
#pragma once

#include <cstdint>

enum eParamID : int32_t {
  eParamID_Virtual_UpDownCross = 0x79060000,
  eParamID_ClosedCaptionEnable = 0x79090000,
};

// Conversion state of the video path.
enum eUpDownCross_t : int32_t {
  eUpDownCross_Uninitialized = 0,
  eUpDownCross_Disengaged = 1,
  eUpDownCross_Downconverting = 2,
  eUpDownCross_Upconverting = 3,
  eUpDownCross_CrossDownconverting = 4,
  eUpDownCross_CrossUpconverting = 5,
  eUpDownCross_SDAnamorphic = 6,
};

enum eCaptionTranslatorEnable_t : int32_t {
  eCaptionTranslatorEnable_Off = 0,
  eCaptionTranslatorEnable_On = 1,
};
