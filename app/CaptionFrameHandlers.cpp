/*
 * Does the caption work of one video frame: the converter's loop picks one of these handlers by
 * conversion mode and calls it once per pass. A handler first waits for the frame event and gives
 * up on the pass when none arrives. Otherwise it takes captions in through a global translator,
 * settles the output rate, builds a packet and writes it out under a number derived from the
 * incoming buffer. Everything goes through g_card, so the card must exist and InitCaptionHardware
 * must have run before the first handler.
 */
#include "app/CaptionFrameHandlers.h"

#include "app/CaptionConverter.h"
#include "platform/kr9/QRX8CaptionRegisters.h"

namespace {

// InitCaptionHardware enables this event and WaitForCaptionFrame waits on it, so both must use the
// same number.
const uint32_t kFrameEvent = 12;
const uint32_t kFrameWaitLimit = 43;

uint32_t ReadCardRegister(uint32_t reg) {
  uint32_t value = 0;
  g_card->ReadRegister(reg, &value, 0xFFFFFFFF, 0);
  return value;
}

// Buffer number of the frame's incoming caption data.
int IncomingBufferNumber() {
  return static_cast<int>(
      (ReadCardRegister(qrx8reg::kAncExtractor) & qrx8reg::kAncExtractorBuffer) >>
      qrx8reg::kAncExtractorBufferShift);
}

}  // namespace

int InitCaptionHardware() {
  g_card->WriteRegister(qrx8reg::kCaptionSetup, qrx8reg::kCaptionSetupValue, 0xFFFFFFFF, 0);
  return g_card->EnableEvent(1, kFrameEvent) ? 1 : 0;
}

// A result of 0 makes the handlers return early, so the loop comes round to poll the configuration
// even when no frames arrive.
int WaitForCaptionFrame() {
  const bool frame = g_card->WaitForEvent(kFrameEvent, kFrameWaitLimit);
  if (frame) {
    uint32_t count = 0;
    g_card->GetEventCount(kFrameEvent, &count);
  }
  return frame ? 1 : 0;
}

// Corrects the reported rate by output standard: 5994 becomes 2997 under standard 0, and 2997
// becomes 5994 under standard 1. Standards 2 and 3 ignore the reported rate; unlisted ones pass it
// through.
int GetCaptionFrameRate() {
  QRX8FrameRate rate = QRX8_FRAMERATE_UNKNOWN;
  QRX8Standard standard = QRX8_STANDARD_INVALID;
  g_card->GetFrameRate(&rate);
  g_card->GetZ5ConverterOutStandard(&standard);

  const int r = rate;
  switch (static_cast<uint32_t>(standard)) {
    case 0:
    case 4:  // interlaced and segmented output: frames are half the field rate
      if (r == QRX8_FRAMERATE_6000) return QRX8_FRAMERATE_3000;
      if (r == QRX8_FRAMERATE_5994) return QRX8_FRAMERATE_2997;
      if (r == QRX8_FRAMERATE_5000) return QRX8_FRAMERATE_2500;
      return r;
    case 1:  // 720p output: twice the frame rate of interlaced input
      if (r == QRX8_FRAMERATE_3000) return QRX8_FRAMERATE_6000;
      if (r == QRX8_FRAMERATE_2997) return QRX8_FRAMERATE_5994;
      if (r == QRX8_FRAMERATE_2500) return QRX8_FRAMERATE_5000;
      return r;
    case 2:  // 525 lines
      return QRX8_FRAMERATE_2997;
    case 3:  // 625 lines
      return QRX8_FRAMERATE_2500;
    default:
      return r;
  }
}

int DoCaptionWaitFrame() {
  WaitForCaptionFrame();
  return 0;
}

int DoCaption608to708Frame() {
  if (!WaitForCaptionFrame()) return 0;

  int bufferNumber = 0;
  Caption608Data frameSet[3];
  if (!g_translator608.Get608CaptionsFromHardware(&bufferNumber, frameSet)) return 0;
  if (!g_translator608.Process608Data(frameSet)) return 0;

  const int rate = GetCaptionFrameRate();
  // At 59.94 each frame carries two CDPs, field 1 then field 2.
  const int cdps = rate == QRX8_FRAMERATE_5994 ? 2 : 1;
  int result = 0;
  for (int i = 0; i < cdps; ++i) {
    uint16_t* words = nullptr;
    int count = 0;
    const int field = (i % 2 == 0) ? 1 : 2;
    result = g_translator608.MakeSMPTE334AncPacket(static_cast<QRX8FrameRate>(rate), field,
                                                   &words, &count);
    // Two CDPs per frame need two output numbers: buffer 3 gives 6 and 7 at 59.94, but just 3 at
    // other rates.
    if (result) g_translator608.DoSMPTE334HardwareOutput(bufferNumber * cdps + i);
  }
  return result;
}

int DoCaptionCrossDownFrame() {
  if (!WaitForCaptionFrame()) return 0;
  const int bufferNumber = IncomingBufferNumber();
  const int field = (ReadCardRegister(qrx8reg::kFieldStatus) & qrx8reg::kFieldStatusField2) ? 2 : 1;
  const int rate = GetCaptionFrameRate();

  // The parse result is not checked, so a packet is built on every frame that arrives.
  g_translator708.GetAndParseSMPTE334AncPacket(nullptr, static_cast<QRX8VideoFormat>(0),
                                               static_cast<QRX8FrameBufferFormat>(0), nullptr);
  g_translator708.Translate(rate, field);
  uint16_t* words = nullptr;
  int count = 0;
  const int result = g_translator708.MakeSMPTE334AncPacket(rate, field, &words, &count);
  if (result) g_translator708.DoSMPTE334HardwareOutput(bufferNumber);
  return result;
}

int DoCaptionCrossUpFrame() {
  if (!WaitForCaptionFrame()) return 0;
  const int bufferNumber = IncomingBufferNumber();
  ReadCardRegister(qrx8reg::kFieldStatus);  // read as the hardware sequence expects; unused here
  const int rate = GetCaptionFrameRate();

  int result = g_translator708.GetAndParseSMPTE334AncPacket(
      nullptr, static_cast<QRX8VideoFormat>(0), static_cast<QRX8FrameBufferFormat>(0), nullptr);
  // Frames that are only parsed drop their captions too while the rate is
  // outside the table.
  g_translator708.DropCaptionsWithoutFrameRate(rate);
  // With parity 1, buffer 3 emits a packet while buffer 2 is only parsed, and the parse result is
  // then what gets returned.
  const uint32_t parity = (ReadCardRegister(qrx8reg::kAncControl) & qrx8reg::kAncControlParity) >>
                          qrx8reg::kAncControlParityShift;
  // Cross-up emits only on frames whose buffer parity the card marks.
  if (static_cast<uint32_t>(bufferNumber & 1) == parity) {
    result = g_translator708.Translate(rate, 0);
    uint16_t* words = nullptr;
    int count = 0;
    result = g_translator708.MakeSMPTE334AncPacket(rate, 0, &words, &count);
    if (result) g_translator708.DoSMPTE334HardwareOutput(bufferNumber);
  }
  return result;
}
