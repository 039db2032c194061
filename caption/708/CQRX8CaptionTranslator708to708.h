// Cross-conversion caption path: each frame the decoder takes the incoming CDP
// apart (608 pairs per field, single CEA-708 commands per service); the
// translator takes the next pair of each translated field and as many queued
// commands as the output frame's DTVCC capacity allows, merges consecutive
// commands of one service into service blocks, and lets the encoder build the
// outgoing CDP for the output frame rate.
#pragma once

#include <cstdint>

#include "caption/708/CQRX8CaptionDebug.h"
#include "caption/708/CQRX8CaptionDecoder708.h"
#include "caption/708/CQRX8CaptionEncoder708.h"
#include "caption/708/QRX8CaptionTypes.h"
#include "platform/kr9/CQRX8Card.h"
#include "platform/kr9/QRX8Types.h"

class CQRX8CaptionTranslator708to708 {
 public:
  CQRX8CaptionTranslator708to708();
  virtual ~CQRX8CaptionTranslator708to708();
  virtual void SetCard(CQRX8Card* card);
  virtual void Reset();
  // Splits the incoming CDP into two 59.94 CDPs, one per field, written to the
  // outgoing buffers 2(b & 1) and 2(b & 1) + 1.
  virtual int SplitSMPTE334AncPacket(int bufferNumber);
  virtual int GetAndParseSMPTE334AncPacket(void* frameBuffer, QRX8VideoFormat videoFormat,
                                           QRX8FrameBufferFormat frameBufferFormat,
                                           int* errorFlag);
  virtual int MakeSMPTE334AncPacket(int frameRate, int field, uint16_t** words, int* count);
  virtual int DoSMPTE334HardwareOutput(int bufferNumber);
  virtual int DoSMPTE334FrameBufferOutput(int frameLine, void* frameBuffer,
                                          QRX8VideoFormat videoFormat,
                                          QRX8FrameBufferFormat frameBufferFormat);
  // field 1 or 2: that field's pairs only; any other value: both fields.
  virtual int Translate(int frameRate, int field);
  virtual void SetSwapCaseMode(int on);
  virtual int SetDebugFlags(uint32_t flags);
  virtual void SetDebugPrintFunction(DebugPrintFunction function);
  virtual void SetDebugFlagShift(uint32_t shift);
  virtual int Translate708(int frameRate);
  virtual int GetMax708BytesPerFrame(int frameRate);
  virtual int AddServiceBlock(int service, uint8_t* packet, int position, int limit,
                              int* nextPosition);

  void GetDebugParseResults(CDPParseResults* out);
  // While the output frame rate has no CDP nothing can carry what was
  // parsed: the queued pairs and commands are dropped (result 1), so that
  // no stale caption goes out when the rate comes back. 0 at a known rate.
  int DropCaptionsWithoutFrameRate(int frameRate);

 protected:
  CQRX8CaptionDecoder708 decoder;
  CQRX8CaptionEncoder708 encoder;
  CQRX8CaptionDebug debug;
};
