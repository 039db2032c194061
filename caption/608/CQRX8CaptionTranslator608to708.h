// The up-conversion caption path: the CEA-608 pairs of both fields from the
// card, routed to the eight 608 channels and XDS; each channel's CEA-708
// service blocks merged into one caption channel packet per CDP within the
// frame rate's budget; the CDP built and written to the card.
#pragma once

#include <cstdint>

#include "caption/608/CQRX8CaptionTranslatorChannel608to708.h"
#include "caption/608/CQRX8XDSDecodeChannel608.h"
#include "caption/708/CQRX8CaptionDebug.h"
#include "caption/708/CQRX8CaptionEncoder708.h"
#include "caption/708/QRX8CaptionTypes.h"
#include "platform/kr9/CQRX8Card.h"

// Ties eight 608 channel translators, an XDS decoder and a 708 encoder to one card object. Each
// channel translator keeps its own window records, pen state and queue of service blocks, so
// parsing and packet building meet only at those queues. The current 608 channel is held
// separately for the two fields, since their byte pairs are independent streams.
class CQRX8CaptionTranslator608to708 {
 public:
  CQRX8CaptionTranslator608to708();
  virtual ~CQRX8CaptionTranslator608to708();
  virtual void Reset();
  virtual void SetCard(CQRX8Card* card);
  virtual int SetDebugChannel(int channel);
  virtual void SetSwapCaseMode(int mode);
  virtual int SetServiceNumber(int channel, int service);
  virtual int GetServiceNumber(int channel);
  virtual int SetOutputEnable(int channel, int enable);
  virtual int GetOutputEnable(int channel);
  virtual int GetCaptionChannelPacket(uint8_t** buffer, int* size);
  virtual int Clear608Data();
  virtual int Get608CaptionsFromHardware(int* bufferNumber, Caption608Data* data);
  virtual int Process608Data(const Caption608Data* data);
  virtual int MakeSMPTE334AncPacket(QRX8FrameRate rate, int field, uint16_t** words, int* count);
  virtual int DoSMPTE334HardwareOutput(int bufferNumber);
  virtual int SetDebugFlags(uint32_t flags);
  virtual void SetDebugPrintFunction(DebugPrintFunction function);
  virtual void SetDebugFlagShift(int shift);
  virtual int Parse608Data(const Caption608Data* data);
  virtual int Parse608CCData(uint8_t c1, uint8_t c2, int field);
  virtual int Parse608ChannelData(uint8_t c1, uint8_t c2, int field, int channel);
  virtual int ParseXDSData(uint8_t c1, uint8_t c2, int field, int channel);
  virtual int GetChannelForCCData(uint8_t c1, uint8_t c2, int field);
  virtual const char* GetChannelName(int channel);
  virtual int Translate708(QRX8FrameRate rate);
  virtual int GetMax708BytesPerFrame(QRX8FrameRate rate);
  virtual int AddServiceBlock(int channel, uint8_t* packet, int position, int limit, int* next);
  virtual int UpdateServiceInfo();
  virtual void DumpDisplay();

  // Read-only views for checks and tests.
  CQRX8CaptionTranslatorChannel608to708& Channel(int channel) { return channels[channel & 7]; }
  CQRX8CaptionEncoder708& Encoder() { return encoder; }
  // Only 1 selects the first field; any other value, 0 included, gives the second field's channel.
  int FieldChannel(int field) const { return field == 1 ? field1Channel : field2Channel; }

  CQRX8CaptionTranslator608to708(const CQRX8CaptionTranslator608to708&) = delete;
  CQRX8CaptionTranslator608to708& operator=(const CQRX8CaptionTranslator608to708&) = delete;

 private:
  void TraceParityBad(int field, int channel, uint8_t c1, uint8_t c2);

  CQRX8Card* card;
  int debugChannel;
  // Plain 608 character pairs carry no channel number, so the channel picked by an earlier control
  // code has to be remembered for each field.
  QRX8Caption608Channel field1Channel;
  QRX8Caption608Channel field2Channel;
  // Each entry starts with service 0 and output off. With output off a channel still tracks its
  // windows and builds its commands but queues none. Its Reset empties the queue, then, if output
  // is on and the service is above 0, queues a delete of all eight windows (mask 0xFF). Channel()
  // masks the index with 7, so 8 reaches entry 0.
  CQRX8CaptionTranslatorChannel608to708 channels[8];
  int service0Active;
  CQRX8XDSDecodeChannel608 xdsDecoder;
  uint16_t lastControlCode[2];
  Caption608Data caption608Data[3];
  // Separate from the encoder each channel uses as scratch space for single service blocks.
  CQRX8CaptionEncoder708 encoder;
  CQRX8CaptionDebug debug;
};
