#include "caption/608/CQRX8CaptionTranslator608to708.h"

// Skeleton: the channel decoders and the encoder are not wired in yet.
CQRX8CaptionTranslator608to708::CQRX8CaptionTranslator608to708() : card(nullptr) {}
CQRX8CaptionTranslator608to708::~CQRX8CaptionTranslator608to708() {}
void CQRX8CaptionTranslator608to708::Reset() {}
void CQRX8CaptionTranslator608to708::SetCard(CQRX8Card* c) { card = c; }
int CQRX8CaptionTranslator608to708::SetDebugChannel(int channel) {
  return channel >= 0 && channel <= 7 ? 1 : 0;
}
void CQRX8CaptionTranslator608to708::SetSwapCaseMode(int) {}
int CQRX8CaptionTranslator608to708::SetOutputEnable(int channel, int) {
  return channel >= 0 && channel <= 7 ? 1 : 0;
}
int CQRX8CaptionTranslator608to708::Get608CaptionsFromHardware(int* bufferNumber,
                                                               Caption608Data* data) {
  Caption608Data pairs[3] = {{0, 0x80, 0x80}, {0, 0x80, 0x80}, {0, 0x80, 0x80}};
  if (card != nullptr) {
    for (int f = 0; f < 2; ++f) {
      uint32_t value = 0;
      card->ReadRegister(152 + f, &value, 0xFFFFFFFF, 0);
      pairs[f].valid = (value >> 16) & 1;
      pairs[f].char1 = static_cast<uint8_t>(value >> 8);
      pairs[f].char2 = static_cast<uint8_t>(value);
    }
    uint32_t value = 0;
    card->ReadRegister(152, &value, 0xFFFFFFFF, 0);
    if (bufferNumber != nullptr) *bufferNumber = static_cast<int>(value >> 30);
  }
  if (data != nullptr) {
    for (int i = 0; i < 3; ++i) data[i] = pairs[i];
  }
  return pairs[0].valid || pairs[1].valid;
}
int CQRX8CaptionTranslator608to708::Process608Data(const Caption608Data*) { return 0; }
int CQRX8CaptionTranslator608to708::MakeSMPTE334AncPacket(QRX8FrameRate, int, uint16_t**, int*) {
  return 0;
}
int CQRX8CaptionTranslator608to708::DoSMPTE334HardwareOutput(int) { return 0; }
int CQRX8CaptionTranslator608to708::SetDebugFlags(uint32_t) { return 1; }
