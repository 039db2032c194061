#include "app/CaptionConverter.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "app/CaptionFrameHandlers.h"
#include "classes/config/ConfigFactory.h"
#include "classes/config/MQClient.h"
#include "classes/config/params/ParamID.h"
#include "platform/kr9/CTimeVal.h"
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

// Start-up reads wait for the manager as long as it takes; after this long
// the console says what the converter waits for.
const long kManagerNoticeMs = 5000;
// A read whose answer is lost (taken by another client of the same queue,
// or dropped by a full one) never gets it: it is asked again this often.
const long kStartUpResendMs = 5000;
const long kStartUpPollMs = 2;
// How often a read waiting for its answer looks whether its request can
// still be answered (the queues it went by are still there).
const long kLinkLookMs = 1000;

// The two watched values as the configuration last gave them (start-up
// reads and change events). A re-read after the link came back applies
// only what differs from these, so the card's own report of the video path
// is not taken for a change.
struct ConfiguredValues {
  int32_t conversionMode;
  int32_t translateEnable;
};
ConfiguredValues s_configured = {0, 0};

// Re-reads after the configuration link was re-opened, answered without
// waiting in later frames.
struct LinkResync {
  unsigned generation;
  int modeRequest;    // -1: none outstanding
  int switchRequest;  // -1: none outstanding
  CTimeVal looked;    // since the link was last seen able to answer them
};
LinkResync s_resync = {0, -1, -1, CTimeVal()};

void PauseMs(long ms) {
  timespec t{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&t, &t) == -1 && errno == EINTR) {
  }
}

// Said once, however long the manager stays away.
void NoticeWaiting(const CTimeVal& since, bool* noticed) {
  if (*noticed || since.get_elapsed_ms() < kManagerNoticeMs) return;
  *noticed = true;
  std::fprintf(stderr, "#main - waiting for the configuration manager\n");
}

// A start-up read that is never taken as 0 when it failed: the request is
// sent again once the client has re-opened its queues, and while its answer
// does not come. A late answer to an earlier request of the read counts.
int StartUpRead(int paramID, const CTimeVal& since, bool* noticed) {
  MQClient* client = dynamic_cast<MQClient*>(g_config);
  if (client == nullptr) return g_config->GetConfigParam(paramID);
  // The last requests of this read; as many as the client keeps answers of
  // when it drops what fills its queue.
  const int kAskedKept = MQClient::kAwaitedReplies;
  int asked[kAskedKept];
  int askedCount = 0;
  for (;;) {
    const int request = client->RequestConfigParam(paramID);
    if (request >= 0) asked[askedCount++ % kAskedKept] = request;
    int* const askedEnd = asked + std::min(askedCount, kAskedKept);
    CTimeVal sent;
    CTimeVal looked;
    while (request >= 0) {
      int requestID = 0;
      int value = 0;
      const int got = client->TakeConfigParamReply(&requestID, nullptr, &value);
      if (got == 1 && std::find(asked, askedEnd, requestID) != askedEnd) return value;
      if (got == -1) break;
      if (got == 0) {
        NoticeWaiting(since, noticed);
        if (sent.get_elapsed_ms() >= kStartUpResendMs) break;
        if (looked.get_elapsed_ms() >= kLinkLookMs) {
          looked.start();
          if (!client->CheckLink()) break;
        }
        PauseMs(kStartUpPollMs);
      }
    }
    // Not sent, its answer cannot come or it is overdue: the client re-opens
    // its queues (once a second) when they are gone, and the request goes
    // again.
    NoticeWaiting(since, noticed);
    PauseMs(kStartUpPollMs);
  }
}

// One change of a watched parameter, from an event or a re-read; 1 when it
// changed the state.
int ApplyConfigChange(CaptionState* state, int id, int value) {
  if (id == eParamID_Virtual_UpDownCross) {
    s_configured.conversionMode = value;
    if (value != state->conversionMode) {
      state->conversionMode = value;
      std::fprintf(stderr, "#GetUIStatus - eUpDownCross_t changed to %d\n", value);
      return 1;
    }
  } else if (id == eParamID_ClosedCaptionEnable) {
    s_configured.translateEnable = value;
    if (value != state->translateEnable) {
      state->translateEnable = value;
      std::fprintf(stderr, "#GetUIStatus - eCaptionTranslatorEnable_t changed to %d\n", value);
      return 1;
    }
  }
  return 0;
}

// After a re-open: ask for both values again, then take the answers as
// they come, one a frame, never waiting.
int PollLinkResync(CaptionState* state) {
  MQClient* client = dynamic_cast<MQClient*>(g_config);
  if (client == nullptr) return 0;
  const unsigned generation = client->LinkGeneration();
  if (generation != s_resync.generation) {
    s_resync.generation = generation;
    s_resync.modeRequest = client->RequestConfigParam(eParamID_Virtual_UpDownCross);
    s_resync.switchRequest = client->RequestConfigParam(eParamID_ClosedCaptionEnable);
    s_resync.looked.start();
  }
  while (s_resync.modeRequest >= 0 || s_resync.switchRequest >= 0) {
    int requestID = 0;
    int value = 0;
    int got = client->TakeConfigParamReply(&requestID, nullptr, &value);
    if (got != 1) {
      // A failed receive, or requests gone with a manager queue that went
      // away: the next re-open asks again.
      if (got == 0 && s_resync.looked.get_elapsed_ms() >= kLinkLookMs) {
        s_resync.looked.start();
        if (!client->CheckLink()) got = -1;
      }
      if (got == -1) s_resync.modeRequest = s_resync.switchRequest = -1;
      return 0;
    }
    int id = 0;
    int32_t configured = 0;
    if (requestID == s_resync.modeRequest) {
      s_resync.modeRequest = -1;
      id = eParamID_Virtual_UpDownCross;
      configured = s_configured.conversionMode;
    } else if (requestID == s_resync.switchRequest) {
      s_resync.switchRequest = -1;
      id = eParamID_ClosedCaptionEnable;
      configured = s_configured.translateEnable;
    } else {
      continue;  // an answer to an earlier, abandoned read
    }
    if (value != configured) return ApplyConfigChange(state, id, value);
  }
  return 0;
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
  if (g_config->WaitForConfigEvent(&event, 0, 0) != 1) return PollLinkResync(state);

  if (event.GetParamType() == kStringParamType) {
    std::string ignored;
    event.GetStrValue(ignored);
    return 0;
  }
  const int id = event.GetParamID();
  // An event is newer than any re-read still outstanding for its parameter.
  if (id == eParamID_Virtual_UpDownCross) s_resync.modeRequest = -1;
  if (id == eParamID_ClosedCaptionEnable) s_resync.switchRequest = -1;
  return ApplyConfigChange(state, id, event.GetIntValue());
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

  const CTimeVal since;
  bool noticed = false;
  g_captionState.conversionMode = StartUpRead(eParamID_Virtual_UpDownCross, since, &noticed);
  g_captionState.translateEnable = StartUpRead(eParamID_ClosedCaptionEnable, since, &noticed);
  s_configured.conversionMode = g_captionState.conversionMode;
  s_configured.translateEnable = g_captionState.translateEnable;
  MQClient* client = dynamic_cast<MQClient*>(g_config);
  s_resync.generation = client != nullptr ? client->LinkGeneration() : 0;
  s_resync.modeRequest = s_resync.switchRequest = -1;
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
