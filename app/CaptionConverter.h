// The caption converter process: start-up and the endless per-frame loop.
#pragma once

#include <cstdint>

#include "caption/608/CQRX8CaptionTranslator608to708.h"
#include "caption/708/CQRX8CaptionTranslator708to708.h"
#include "classes/config/Config.h"
#include "platform/kr9/CQRX8Card.h"

// What steers caption work: the conversion of the video path and the
// translator switch.
struct CaptionState {
  int32_t conversionMode;      // eUpDownCross_t
  int32_t prevConversionMode;  // conversionMode as it was when GetUIStatus began
  int32_t translateEnable;     // eCaptionTranslatorEnable_t; on only when exactly 1
};

extern Config* g_config;
extern CQRX8Card* g_card;
extern CaptionState g_captionState;
extern CQRX8CaptionTranslator608to708 g_translator608;
extern CQRX8CaptionTranslator708to708 g_translator708;

// The process entry's body: -1 when the configuration connection fails, 0
// when the card does not open; otherwise it never returns.
int CaptionConverterMain();

// Start-up split out so tests can drive the loop one pass at a time.
// CaptionConverterStart connects to the configuration manager and opens the
// card; CaptionConverterStartWith takes the connection and the maker of the
// card object (called at the point of start-up where the card is created).
// Both return -1 or 0 as CaptionConverterMain does, 1 when the loop may run.
typedef CQRX8Card* (*CardMaker)();
int CaptionConverterStart();
int CaptionConverterStartWith(Config* config, CardMaker makeCard);
CQRX8Card* MakeCaptionCard();
void CaptionConverterPass();

void ResetCaptionTranslators();
int SetCaptionTranslatorHardware(int on);
int GetUIStatus(CaptionState* state);
