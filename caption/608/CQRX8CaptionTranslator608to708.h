// The up-conversion caption path: CEA-608 pairs from the card in, one CDP of
// CEA-708 services out per frame (two at 59.94).
#pragma once

#include <cstdint>

#include "caption/708/QRX8CaptionTypes.h"
#include "platform/kr9/CQRX8Card.h"

class CQRX8CaptionTranslator608to708 {
 public:
  CQRX8CaptionTranslator608to708();
  virtual ~CQRX8CaptionTranslator608to708();
  virtual void Reset();
  virtual void SetCard(CQRX8Card* card);
  virtual int SetDebugChannel(int channel);
  virtual void SetSwapCaseMode(int mode);
  virtual int SetOutputEnable(int channel, int enable);
  virtual int Get608CaptionsFromHardware(int* bufferNumber, Caption608Data* data);
  virtual int Process608Data(const Caption608Data* data);
  virtual int MakeSMPTE334AncPacket(QRX8FrameRate rate, int field, uint16_t** words, int* count);
  virtual int DoSMPTE334HardwareOutput(int bufferNumber);
  virtual int SetDebugFlags(uint32_t flags);

 private:
  CQRX8Card* card;
};
