/*
 * Turns line-21 pairs into 708 service blocks and packs them, one caption channel packet per
 * frame, for an ancillary packet. Process608Data hands the raw pairs to the encoder and parses
 * them into the eight channel translators, which queue service blocks. MakeSMPTE334AncPacket then
 * drains those queues through Translate708 into the packet the encoder holds. The two must run in
 * that order for each frame, because parsing clears the previous packet.
 */
#include "caption/608/CQRX8CaptionTranslator608to708.h"

#include <cstdio>

#include "caption/608/QRX8Caption608Codes.h"
#include "caption/608/QRX8Caption608Trace.h"
#include "platform/kr9/QRX8CaptionRegisters.h"

namespace {

// A line-21 byte is good when its eight bits hold an odd number of ones.
bool ByteParityGood(uint8_t b) { return (__builtin_popcount(b) & 1) != 0; }

// Pairs that select a channel: 608 control codes, and on field 2 the XDS
// control codes.
bool IsControlPair(uint8_t c1, int field) {
  return cc608::IsControlCode(c1) || (field != 1 && cc608::IsXdsControl(c1));
}

}  // namespace

// Channel i starts as service i + 1, so CC1 feeds service 1 and Text4 service 8, with each output
// enabled. No card is attached until SetCard.
CQRX8CaptionTranslator608to708::CQRX8CaptionTranslator608to708()
    : card(nullptr),
      debugChannel(0),
      field1Channel(CC1),
      field2Channel(CC3),
      service0Active(1),
      lastControlCode{0, 0} {
  Clear608Data();
  for (int i = 0; i < 8; ++i) {
    channels[i].SetChannel(i);
    SetServiceNumber(i, i + 1);
    SetOutputEnable(i, 1);
  }
  SetDebugFlags(0);
  SetDebugPrintFunction(nullptr);
  SetDebugFlagShift(0);
}

CQRX8CaptionTranslator608to708::~CQRX8CaptionTranslator608to708() {}

void CQRX8CaptionTranslator608to708::Reset() {
  for (int i = 0; i < 8; ++i) channels[i].Reset();
  xdsDecoder.Reset();
  encoder.Reset();
  lastControlCode[0] = 0;
  lastControlCode[1] = 0;
}

// The pointer is shared with the encoder and not deleted here; the caller keeps the card alive
// while it is set.
void CQRX8CaptionTranslator608to708::SetCard(CQRX8Card* c) {
  card = c;
  encoder.SetCard(c);
}

int CQRX8CaptionTranslator608to708::SetDebugChannel(int channel) {
  if (channel < 0 || channel > 7) return 0;
  debugChannel = channel;
  return 1;
}

void CQRX8CaptionTranslator608to708::SetSwapCaseMode(int mode) { encoder.SetSwapCaseMode(mode); }

// The number is not range-checked here; UpdateServiceInfo announces just 1 to 63.
int CQRX8CaptionTranslator608to708::SetServiceNumber(int channel, int service) {
  if (channel < 0 || channel > 7) return 0;
  channels[channel].SetServiceNumber(service);
  return 1;
}

int CQRX8CaptionTranslator608to708::GetServiceNumber(int channel) {
  return channel >= 0 && channel <= 7 ? channels[channel].GetServiceNumber() : 0;
}

int CQRX8CaptionTranslator608to708::SetOutputEnable(int channel, int enable) {
  if (channel < 0 || channel > 7) return 0;
  channels[channel].SetOutputEnable(enable);
  return 1;
}

int CQRX8CaptionTranslator608to708::GetOutputEnable(int channel) {
  return channel >= 0 && channel <= 7 ? channels[channel].GetOutputEnable() : 0;
}

int CQRX8CaptionTranslator608to708::GetCaptionChannelPacket(uint8_t** buffer, int* size) {
  uint8_t* b = nullptr;
  int s = 0;
  const int r = encoder.GetPacketBuffer(&b, &s);
  if (r) {
    if (buffer != nullptr) *buffer = b;
    if (size != nullptr) *size = s;
  }
  return r;
}

int CQRX8CaptionTranslator608to708::Clear608Data() {
  // 0x80 is a null byte with its odd-parity bit set, so a cleared record still holds well-formed
  // bytes.
  for (Caption608Data& d : caption608Data) d = Caption608Data{0, 0x80, 0x80};
  return 1;
}

// Fills the records of the two fields from consecutive registers; the third stays cleared. data
// needs room for three records and is written even without a card, while bufferNumber is then left
// alone. The result is 1 when either field had a valid pair.
int CQRX8CaptionTranslator608to708::Get608CaptionsFromHardware(int* bufferNumber,
                                                               Caption608Data* data) {
  Clear608Data();
  int result = 0;
  if (card == nullptr) {
    std::printf("Get608CaptionsFromHardware() - Error: not connected to hardware\n");
  } else {
    for (int f = 0; f < 2; ++f) {
      uint32_t value = 0;
      card->ReadRegister(qrx8reg::kField1Pair + f, &value, 0xFFFFFFFF, 0);
      caption608Data[f].valid = (value & qrx8reg::kPairValid) >> qrx8reg::kPairValidShift;
      caption608Data[f].char1 = static_cast<uint8_t>(value >> 8);
      caption608Data[f].char2 = static_cast<uint8_t>(value);
    }
    uint32_t value = 0;
    card->ReadRegister(qrx8reg::kField1Pair, &value, 0xFFFFFFFF, 0);
    if (bufferNumber != nullptr) {
      *bufferNumber = static_cast<int>((value >> qrx8reg::kPairBufferShift) & qrx8reg::kBufferMask);
    }
    for (const Caption608Data& d : caption608Data)
      if (d.valid) result = 1;
  }
  if (data != nullptr)
    for (int i = 0; i < 3; ++i) data[i] = caption608Data[i];
  return result;
}

// With null, the records already stored are parsed, for instance those just read by
// Get608CaptionsFromHardware; the pointer test avoids copying the array onto itself.
int CQRX8CaptionTranslator608to708::Process608Data(const Caption608Data* data) {
  if (data != nullptr && data != caption608Data)
    for (int i = 0; i < 3; ++i) caption608Data[i] = data[i];
  return Parse608Data(caption608Data);
}

int CQRX8CaptionTranslator608to708::MakeSMPTE334AncPacket(QRX8FrameRate rate, int field,
                                                          uint16_t** words, int* count) {
  // A rate outside the table has no CDP shape: send nothing, and drop what
  // this frame would have carried, so that no stale caption goes out when
  // the rate comes back. The 608 screens go on as decoded.
  if (!encoder.CheckOutputFrameRate(rate)) {
    for (CQRX8CaptionTranslatorChannel608to708& c : channels) c.ClearServiceBlocks();
    return 0;
  }
  UpdateServiceInfo();
  const int r = Translate708(rate);
  if (r) encoder.MakeSMPTE334AncPacket(rate, field, words, count);
  return r;
}

int CQRX8CaptionTranslator608to708::DoSMPTE334HardwareOutput(int bufferNumber) {
  return encoder.DoSMPTE334HardwareOutput(bufferNumber);
}

int CQRX8CaptionTranslator608to708::SetDebugFlags(uint32_t flags) {
  debug.debugFlags = flags;
  xdsDecoder.SetDebugFlags(flags);
  return 1;
}

void CQRX8CaptionTranslator608to708::SetDebugPrintFunction(DebugPrintFunction function) {
  debug.debugPrintFunction = function;
  xdsDecoder.SetDebugPrintFunction(function);
}

void CQRX8CaptionTranslator608to708::SetDebugFlagShift(int shift) {
  debug.debugFlagShift = static_cast<uint32_t>(shift);
  xdsDecoder.SetDebugFlagShift(shift);
}

// The encoder is given the records as they came, parity bits included, before they are parsed.
// Just the first two are parsed, and with both valid the result is that of field 2.
int CQRX8CaptionTranslator608to708::Parse608Data(const Caption608Data* data) {
  if (data == nullptr) return 0;
  encoder.Set608Data(data);
  encoder.ClearPacketBuffer();
  int r = 1;
  if (data[0].valid) r = Parse608CCData(data[0].char1, data[0].char2, 1);
  if (data[1].valid) r = Parse608CCData(data[1].char1, data[1].char2, 2);
  return r;
}

// As an example, 94 2C has three ones in each byte and passes, while 14 2C has two in the first
// byte and is dropped. The bytes go on with their parity bits, as Parse608ChannelData tests them
// again.
int CQRX8CaptionTranslator608to708::Parse608CCData(uint8_t c1, uint8_t c2, int field) {
  // CEA-608: a control pair that fails parity is ignored whole, so it can
  // neither switch the field's channel nor start the repeat filter.
  if (IsControlPair(c1 & 0x7F, field) && !(ByteParityGood(c1) && ByteParityGood(c2))) {
    TraceParityBad(field, FieldChannel(field), c1, c2);
    return 1;
  }
  const int channel = GetChannelForCCData(c1, c2, field);
  if (channel == XDS) return ParseXDSData(c1, c2, field, channel);
  return Parse608ChannelData(c1, c2, field, channel);
}

void CQRX8CaptionTranslator608to708::TraceParityBad(int field, int channel, uint8_t c1,
                                                    uint8_t c2) {
  if (debug.debugFlags & kTrace608) {
    TraceCaption608Pair(debug, {field, GetChannelName(channel), c1, c2, false, 0, 0, "", 0, 0, false},
                        false);
  }
}

int CQRX8CaptionTranslator608to708::Parse608ChannelData(uint8_t c1, uint8_t c2, int field,
                                                        int channel) {
  if (channel < 0 || channel > 7) return 0;
  const bool parityGood = channels[CC1].CheckParity(c1, c2, nullptr) != 0;
  uint8_t b1 = c1 & 0x7F;
  uint8_t b2 = c2 & 0x7F;
  const char* description = "";
  const bool control = cc608::IsControlCode(b1);
  if (!parityGood) {
    if (control) {
      TraceParityBad(field, channel, c1, c2);
      return 1;
    }
    // A character that fails parity shows as the solid block (CEA-608).
    if (!ByteParityGood(c1)) b1 = 0x7F;
    // Each byte is judged alone: C1 42 becomes 'A' and a block, as C1 has three ones and 42 has
    // two.
    if (!ByteParityGood(c2)) b2 = 0x7F;
  }

  const uint16_t code = control ? static_cast<uint16_t>(b1 << 8 | b2) : 0;
  uint16_t& last = lastControlCode[field == 1 ? 0 : 1];
  const bool duplicate = control && code == last;

  // EDM and ENM heard on a text channel act on the caption channel of the
  // same number.
  int target = channel;
  if (cc608::IsMiscControl(b1) && (b2 == cc608::kEDM || b2 == cc608::kENM) &&
      channels[channel].IsTextChannel())
    target = channel - 4;

  if (!duplicate) channels[target].Parse608CCData(b1, b2, &description);
  // Dumped after parsing, so the dump shows the screen as the code left it.
  if (!duplicate && cc608::IsMiscControl(b1) && (b2 == cc608::kCR || b2 == cc608::kEOC) &&
      channel == debugChannel && (debug.debugFlags & kTrace608))
    DumpDisplay();
  // Of equal control codes in a row the first acts, the second is dropped and clears the filter,
  // and a third acts again. Characters clear it too.
  last = control && !duplicate ? code : 0;

  if (debug.debugFlags & kTrace608) {
    TraceCaption608Pair(debug,
                        {field, GetChannelName(channel), c1, c2, parityGood, b1, b2, description,
                         channels[channel].GetRow(), channels[channel].GetColumn(), duplicate},
                        false);
  }
  return 1;
}

int CQRX8CaptionTranslator608to708::ParseXDSData(uint8_t c1, uint8_t c2, int field, int) {
  return xdsDecoder.ParseXDSData(c1 & 0x7F, c2 & 0x7F, field);
}

// Character pairs name no channel, so they follow the one the field is on, and the result is
// stored for the field's next pair. The mask keeps the index inside the array, and a channel out
// of range falls back to the current one, so the return value runs from CC1 to XDS.
int CQRX8CaptionTranslator608to708::GetChannelForCCData(uint8_t c1, uint8_t c2, int field) {
  const uint8_t b1 = c1 & 0x7F;
  const uint8_t b2 = c2 & 0x7F;
  QRX8Caption608Channel& current = field == 1 ? field1Channel : field2Channel;
  int next;
  if (current == XDS)
    next = xdsDecoder.GetChannelForCCData(b1, b2, field);
  else
    next = channels[current & 7].GetChannelForCCData(b1, b2, field);
  if (next < CC1 || next > XDS) next = current;
  current = static_cast<QRX8Caption608Channel>(next);
  return next;
}

const char* CQRX8CaptionTranslator608to708::GetChannelName(int channel) {
  return Caption608ChannelName(channel);
}

int CQRX8CaptionTranslator608to708::UpdateServiceInfo() {
  // Each enabled channel announces its service; a number past 63 has no slot.
  uint64_t services = 0;
  for (int ch = 0; ch < 8; ++ch) {
    const int service = channels[ch].GetServiceNumber();
    if (channels[ch].GetOutputEnable() && service > 0 && service < 64) {
      // Service n takes bit n: services 1 and 3 give 0x0A, and two channels with one number share
      // a bit. The 64-bit 1 is needed, as an int could not be shifted past bit 31.
      services |= uint64_t{1} << service;
    }
  }
  return encoder.SetServicesActive(service0Active, services);
}

int CQRX8CaptionTranslator608to708::GetMax708BytesPerFrame(QRX8FrameRate rate) {
  // The DTVCC room of the outgoing CDP.
  return CQRX8CaptionEncoder708::GetDtvccBytesPerCdp(rate);
}

// Builds the frame's packet from the queues in a fixed order, captions before text, so the earlier
// channels get the room first. With nothing queued the packet is closed at position 1.
int CQRX8CaptionTranslator608to708::Translate708(QRX8FrameRate rate) {
  uint8_t* packet = encoder.StartCaptionChannelPacket();
  int position = 1;                                    // byte 0 takes the packet header
  // With 60 bytes of room the limit is 59: blocks fill bytes 1 to 58 and byte 59 stays free.
  const int limit = GetMax708BytesPerFrame(rate) - 1;  // one byte for the closing null header
  static const int kOrder[8] = {CC1, CC3, CC2, CC4, Text1, Text3, Text2, Text4};
  for (int ch : kOrder) {
    // A refusal takes nothing from its queue; what is built so far goes out.
    if (!AddServiceBlock(ch, packet, position, limit, &position)) break;
  }

  // The blocks taken cannot go out when the packet does not close: say so.
  return encoder.CloseCaptionChannelPacket(position);
}

// Moves queued blocks of one channel into the packet as a single service block. It returns 1 when
// there is nothing to add, and also when the first block does not fit: that block stays queued,
// and a later channel with a shorter one can still use the room. A result of 0 stops the caller's
// loop.
int CQRX8CaptionTranslator608to708::AddServiceBlock(int channel, uint8_t* packet, int position,
                                                    int limit, int* next) {
  if (position >= limit) return 1;
  if (position > CQRX8CaptionEncoder708::kMaxPacketPosition || channel < 0 || channel > 7 ||
      packet == nullptr)
    return 0;
  CQRX8CaptionTranslatorChannel608to708& ch = channels[channel];
  if (!ch.GetOutputEnable()) return 1;

  int result = 1;
  int total = 0, data = 0, service = 0, extended = 0;
  if (ch.PeekServiceBlock(&total, &data, &service, &extended) &&
      position + total <= CQRX8CaptionEncoder708::kMaxPacketPosition && position + total <= limit) {
    const int h = position;
    // The header goes in first: a refused header leaves the queue untouched.
    if (!encoder.MakeServiceBlockHeader(h, service, data, &position)) return 0;
    int merged = ch.GetServiceBlockData(packet + position);
    position += merged;
    // Further blocks of the same channel are appended behind the first while they fit, which saves
    // a header for each. The first callback reports the next block's size, the second copies it
    // out, and merged grows to the total.
    position = CQRX8CaptionEncoder708::MergeServiceBlocks(
        packet, position, limit, &merged,
        [&ch](int* t, int* d) { return ch.PeekServiceBlock(t, d, nullptr, nullptr) != 0; },
        [&ch](uint8_t* to, int) { return ch.GetServiceBlockData(to); });
    // The first header gave the length of the first block alone, so it is written again in the
    // same place with the merged length.
    result = encoder.MakeServiceBlockHeader(h, service, merged, nullptr);
  }
  if (next != nullptr) *next = position;
  return result;
}

// Goes out through the debug printer; cells read as 0 when the debug channel is out of range.
void CQRX8CaptionTranslator608to708::DumpDisplay() {
  debug.Emit(kTrace608, " -------------------------------- \n");
  for (int row = 1; row <= 15; ++row) {
    char line[33];
    for (int col = 1; col <= 32; ++col) {
      uint8_t c = 0;
      if (debugChannel >= 0 && debugChannel <= 7)
        c = channels[debugChannel].GetChar(row, col, nullptr);
      line[col - 1] = Caption608DumpChar(c);
    }
    line[32] = 0;
    debug.Emit(kTrace608, "|%s|\n", line);
  }
  debug.Emit(kTrace608, " -------------------------------- \n");
}
