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
int CQRX8CaptionTranslator608to708::Get608CaptionsFromHardware(int*, Caption608Data*) { return 0; }
int CQRX8CaptionTranslator608to708::Process608Data(const Caption608Data*) { return 0; }
int CQRX8CaptionTranslator608to708::MakeSMPTE334AncPacket(QRX8FrameRate, int, uint16_t**, int*) {
  return 0;
}
int CQRX8CaptionTranslator608to708::DoSMPTE334HardwareOutput(int) { return 0; }
int CQRX8CaptionTranslator608to708::SetDebugFlags(uint32_t) { return 1; }
