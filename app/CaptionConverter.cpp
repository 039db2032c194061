#include "app/CaptionConverter.h"

#include <cstdio>
#include <string>

#include "app/CaptionFrameHandlers.h"
#include "classes/config/ConfigFactory.h"
#include "classes/config/params/ParamID.h"
#include "platform/kr9/QRX8CaptionRegisters.h"

// The 608-to-708 translator is built first and the 708-to-708 translator
// second; both live for the whole process and get the card later.
CQRX8CaptionTranslator608to708 g_translator608;
CQRX8CaptionTranslator708to708 g_translator708;

Config* g_config = nullptr;
CQRX8Card* g_card = nullptr;
CaptionState g_captionState = {0, 0, 0};

namespace {

const char kConfigConnection[] = "sysvmq://current_config?clientID=4";
const int kStringParamType = 12;
const uint32_t kIdleWaitMs = 30;

// Handlers of the conversion modes 2 to 6, indexed by mode - 2.
typedef int (*FrameHandler)();
const FrameHandler kFrameHandlers[] = {
    DoCaptionWaitFrame,       // 2 Downconverting
    DoCaption608to708Frame,   // 3 Upconverting
    DoCaptionCrossDownFrame,  // 4 CrossDownconverting
    DoCaptionCrossUpFrame,    // 5 CrossUpconverting
    DoCaptionWaitFrame,       // 6 SD Anamorphic
};

// The conversion the card reports in register 131 bits 27-24.
int32_t ConversionFromCard(uint32_t reg131) {
  switch ((reg131 & qrx8reg::kConversionMask) >> qrx8reg::kConversionShift) {
    case 1: return eUpDownCross_Downconverting;
    case 2: return eUpDownCross_Upconverting;
    case 4: return eUpDownCross_CrossDownconverting;
    case 8: return eUpDownCross_CrossUpconverting;
    default: return eUpDownCross_Downconverting;
  }
}

}  // namespace

void ResetCaptionTranslators() {
  g_translator608.Reset();
  g_translator708.Reset();
  g_translator608.SetDebugFlags(0);
  g_translator708.SetDebugFlags(0);
  g_translator608.SetDebugChannel(0);
  g_translator608.SetSwapCaseMode(0);
  g_translator708.SetSwapCaseMode(0);
}

int SetCaptionTranslatorHardware(int on) {
  g_card->WriteRegister(qrx8reg::kTranslatorSwitch, on ? 1 : 0, qrx8reg::kTranslatorSwitchBit,
                        qrx8reg::kTranslatorSwitchShift);
  return 1;
}

int GetUIStatus(CaptionState* state) {
  if (state == nullptr || g_config == nullptr) return 0;
  state->prevConversionMode = state->conversionMode;

  ConfigEvent event;
  if (g_config->WaitForConfigEvent(&event, 0, 0) != 1) return 0;

  if (event.GetParamType() == kStringParamType) {
    std::string ignored;
    event.GetStrValue(ignored);
    return 0;
  }
  const int id = event.GetParamID();
  const int value = event.GetIntValue();
  if (id == eParamID_Virtual_UpDownCross && value != state->conversionMode) {
    state->conversionMode = value;
    std::fprintf(stderr, "#GetUIStatus - eUpDownCross_t changed to %d\n", value);
    return 1;
  }
  if (id == eParamID_ClosedCaptionEnable && value != state->translateEnable) {
    state->translateEnable = value;
    std::fprintf(stderr, "#GetUIStatus - eCaptionTranslatorEnable_t changed to %d\n", value);
    return 1;
  }
  return 0;
}

int CaptionConverterStart() {
  std::fprintf(stderr, "main - starting\n");
  return CaptionConverterStartWith(ConfigFactory::GetInstance()->Connect(kConfigConnection),
                                   MakeCaptionCard);
}

CQRX8Card* MakeCaptionCard() { return new CQRX8Card(0, false, 207, nullptr); }

int CaptionConverterStartWith(Config* config, CardMaker makeCard) {
  g_config = config;
  if (g_config == nullptr) {
    std::fprintf(stderr, "#main - unable to connect to config\n");
    return -1;
  }
  std::fprintf(stderr, "#main - Connect() returned success\n");

  g_captionState.conversionMode = g_config->GetConfigParam(eParamID_Virtual_UpDownCross);
  g_captionState.translateEnable = g_config->GetConfigParam(eParamID_ClosedCaptionEnable);
  std::fprintf(stderr, "g_captionState.translateEnable is %d\n", g_captionState.translateEnable);

  ResetCaptionTranslators();

  g_card = makeCard();
  if (!g_card->BoardOpened()) {
    delete g_card;
    g_card = nullptr;
    return 0;
  }

  // The card's own report of the video path replaces the configured mode.
  uint32_t reg131 = 0;
  g_card->ReadRegister(qrx8reg::kConversion, &reg131, 0xFFFFFFFF, 0);
  g_captionState.conversionMode = ConversionFromCard(reg131);

  InitCaptionHardware();

  g_translator608.SetCard(g_card);
  g_translator708.SetCard(g_card);
  for (int channel = 0; channel < 8; ++channel) g_translator608.SetOutputEnable(channel, 1);
  return 1;
}

void CaptionConverterPass() {
  if (GetUIStatus(&g_captionState)) ResetCaptionTranslators();

  const bool on = g_captionState.translateEnable == eCaptionTranslatorEnable_On;
  SetCaptionTranslatorHardware(on ? 1 : 0);

  const uint32_t index = static_cast<uint32_t>(g_captionState.conversionMode) - 2u;
  if (on && index < sizeof kFrameHandlers / sizeof kFrameHandlers[0]) {
    kFrameHandlers[index]();
  } else {
    g_card->IdleWait(kIdleWaitMs);
  }
}

int CaptionConverterMain() {
  const int started = CaptionConverterStart();
  if (started != 1) return started;
  for (;;) CaptionConverterPass();
}
