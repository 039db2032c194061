// Cross-conversion caption path: re-packs each incoming CDP's 608 pairs and
// CEA-708 commands into a CDP for the output frame rate.
#pragma once

#include <cstdint>

#include "caption/708/QRX8CaptionTypes.h"
#include "platform/kr9/CQRX8Card.h"

class CQRX8CaptionTranslator708to708 {
 public:
  CQRX8CaptionTranslator708to708();
  virtual ~CQRX8CaptionTranslator708to708();
  virtual void SetCard(CQRX8Card* card);
  virtual void Reset();
  virtual int GetAndParseSMPTE334AncPacket(void* frameBuffer, QRX8VideoFormat videoFormat,
                                           QRX8FrameBufferFormat frameBufferFormat,
                                           int* errorFlag);
  virtual int MakeSMPTE334AncPacket(int frameRate, int field, uint16_t** words, int* count);
  virtual int DoSMPTE334HardwareOutput(int bufferNumber);
  virtual int Translate(int frameRate, int field);
  virtual void SetSwapCaseMode(int on);
  virtual int SetDebugFlags(uint32_t flags);

 private:
  CQRX8Card* card;
};
