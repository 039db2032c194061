// Identifiers of the device parameters: group in bits 31-24, item in bits
// 23-16, variant in bits 15-8, bits 7-0 zero. The enumerators are the row
// names of the parameter table (ParamList.h).
#pragma once

#include <cstdint>

enum eParamID : int32_t {
#define KR9_PARAM(name, id, vt, dt, c, u, p, pc, s) eParamID_##name = static_cast<int32_t>(id),
#include "classes/config/params/ParamList.h"
};

// Conversion state of the video path (eParamID_Virtual_UpDownCross).
enum eUpDownCross_t : int32_t {
  eUpDownCross_Uninitialized = 0,
  eUpDownCross_Disengaged = 1,
  eUpDownCross_Downconverting = 2,
  eUpDownCross_Upconverting = 3,
  eUpDownCross_CrossDownconverting = 4,
  eUpDownCross_CrossUpconverting = 5,
  eUpDownCross_SDAnamorphic = 6,
};

// Caption translator switch (eParamID_ClosedCaptionEnable).
enum eCaptionTranslatorEnable_t : int32_t {
  eCaptionTranslatorEnable_Off = 0,
  eCaptionTranslatorEnable_On = 1,
};
