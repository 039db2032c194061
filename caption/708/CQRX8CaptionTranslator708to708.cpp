#include "caption/708/CQRX8CaptionTranslator708to708.h"

// Skeleton: the CDP decoder and encoder are not wired in yet.
CQRX8CaptionTranslator708to708::CQRX8CaptionTranslator708to708() : card(nullptr) {}
CQRX8CaptionTranslator708to708::~CQRX8CaptionTranslator708to708() {}
void CQRX8CaptionTranslator708to708::SetCard(CQRX8Card* c) { card = c; }
void CQRX8CaptionTranslator708to708::Reset() {}
int CQRX8CaptionTranslator708to708::GetAndParseSMPTE334AncPacket(void*, QRX8VideoFormat,
                                                                 QRX8FrameBufferFormat, int*) {
  return 0;
}
int CQRX8CaptionTranslator708to708::MakeSMPTE334AncPacket(int, int, uint16_t**, int*) { return 0; }
int CQRX8CaptionTranslator708to708::DoSMPTE334HardwareOutput(int) { return 0; }
int CQRX8CaptionTranslator708to708::Translate(int, int) { return 1; }
void CQRX8CaptionTranslator708to708::SetSwapCaseMode(int) {}
int CQRX8CaptionTranslator708to708::SetDebugFlags(uint32_t) { return 1; }
