#include "caption/708/CQRX8CaptionTranslator708to708.h"

#include "caption/708/QRX8Caption708Framing.h"
#include "caption/708/QRX8CdpSections.h"

#include <cstring>

namespace {

// A caption channel packet holds at most 127 bytes behind its header.
constexpr int kMaxPacketPosition = CQRX8CaptionEncoder708::kMaxPacketPosition;
constexpr int kMaxBlockData = CQRX8CaptionEncoder708::kMaxBlockData;
// Most CDP bytes the encoder wraps in one ANC packet.
constexpr int kMaxAncCdpBytes = 249;

}  // namespace

CQRX8CaptionTranslator708to708::CQRX8CaptionTranslator708to708() {
  SetDebugFlags(0);
  SetDebugPrintFunction(nullptr);
  SetDebugFlagShift(0);
  Reset();
}

CQRX8CaptionTranslator708to708::~CQRX8CaptionTranslator708to708() {}

void CQRX8CaptionTranslator708to708::SetCard(CQRX8Card* card) {
  decoder.SetCard(card);
  encoder.SetCard(card);
}

void CQRX8CaptionTranslator708to708::Reset() {
  decoder.Reset();
  encoder.Reset();
}

int CQRX8CaptionTranslator708to708::GetAndParseSMPTE334AncPacket(
    void* frameBuffer, QRX8VideoFormat videoFormat, QRX8FrameBufferFormat frameBufferFormat,
    int* errorFlag) {
  const int acquired = frameBuffer != nullptr
                           ? decoder.GetSMPTE334AncPacketFromFrameBuffer(
                                 frameBuffer, videoFormat, frameBufferFormat, errorFlag)
                           : decoder.GetSMPTE334AncPacketFromHardware();
  if (acquired) decoder.ParseSMPTE334AncPacket(errorFlag);
  return acquired;
}

int CQRX8CaptionTranslator708to708::MakeSMPTE334AncPacket(int frameRate, int field,
                                                          uint16_t** words, int* count) {
  return encoder.MakeSMPTE334AncPacket(frameRate, field, words, count);
}

int CQRX8CaptionTranslator708to708::DoSMPTE334HardwareOutput(int bufferNumber) {
  return encoder.DoSMPTE334HardwareOutput(bufferNumber);
}

int CQRX8CaptionTranslator708to708::DoSMPTE334FrameBufferOutput(
    int frameLine, void* frameBuffer, QRX8VideoFormat videoFormat,
    QRX8FrameBufferFormat frameBufferFormat) {
  return encoder.DoSMPTE334FrameBufferOutput(frameLine, frameBuffer, videoFormat,
                                             frameBufferFormat);
}

void CQRX8CaptionTranslator708to708::SetSwapCaseMode(int on) { encoder.SetSwapCaseMode(on); }

int CQRX8CaptionTranslator708to708::SetDebugFlags(uint32_t flags) {
  debug.debugFlags = flags;
  decoder.SetDebugFlags(flags);
  encoder.SetDebugFlags(flags);
  return 1;
}

void CQRX8CaptionTranslator708to708::SetDebugPrintFunction(DebugPrintFunction function) {
  debug.debugPrintFunction = function;
  decoder.SetDebugPrintFunction(function);
  encoder.SetDebugPrintFunction(function);
}

void CQRX8CaptionTranslator708to708::SetDebugFlagShift(uint32_t shift) {
  debug.debugFlagShift = shift;
  decoder.SetDebugFlagShift(shift);
  encoder.SetDebugFlagShift(shift);
}

void CQRX8CaptionTranslator708to708::GetDebugParseResults(CDPParseResults* out) {
  if (out != nullptr) *out = decoder.GetParseResults();
}

int CQRX8CaptionTranslator708to708::DropCaptionsWithoutFrameRate(int frameRate) {
  if (encoder.CheckOutputFrameRate(frameRate)) return 0;
  decoder.ClearQueues();
  return 1;
}

int CQRX8CaptionTranslator708to708::Translate(int frameRate, int field) {
  DropCaptionsWithoutFrameRate(frameRate);
  encoder.SetServiceInfo(decoder.GetCurrentServiceInfo());
  uint8_t c1, c2;
  int valid;
  if (field == 1 || field == 2) {
    const int other = field == 1 ? 2 : 1;
    decoder.Get608DataFromQueue(field, &c1, &c2, &valid);
    encoder.Set608Pair(field, c1, c2, valid);
    // The other field is not sent: an empty record, never a stale pair, and
    // its queue is drained so it neither overflows nor replays after a switch.
    encoder.Set608Pair(other, 0x80, 0x80, 0);
    while (decoder.Get608DataFromQueue(other, &c1, &c2, &valid)) {
    }
  } else {
    decoder.Get608DataFromQueue(1, &c1, &c2, &valid);
    encoder.Set608Pair(1, c1, c2, valid);
    decoder.Get608DataFromQueue(2, &c1, &c2, &valid);
    encoder.Set608Pair(2, c1, c2, valid);
  }
  Translate708(frameRate);
  return 1;
}

int CQRX8CaptionTranslator708to708::Translate708(int frameRate) {
  uint8_t* packet = encoder.StartCaptionChannelPacket();
  int p = 1;  // byte 0 is the packet header
  const int limit = GetMax708BytesPerFrame(frameRate) - 1;
  // A service with an empty queue adds nothing and, while the packet has
  // room below its 127-byte bound, cannot refuse: most frames carry one or
  // two services, so only those are asked.
  const uint64_t asked = limit <= kMaxPacketPosition + 1 ? decoder.ServicesWithData() : ~uint64_t{1};
  for (uint64_t m = asked & ~uint64_t{1}; m != 0; m &= m - 1) {
    if (!AddServiceBlock(__builtin_ctzll(m), packet, p, limit, &p)) return 1;
  }
  // A packet that does not close goes out empty; the frame goes on.
  encoder.CloseCaptionChannelPacket(p);
  return 1;
}

int CQRX8CaptionTranslator708to708::GetMax708BytesPerFrame(int frameRate) {
  // The DTVCC room of the outgoing CDP.
  return CQRX8CaptionEncoder708::GetDtvccBytesPerCdp(frameRate);
}

int CQRX8CaptionTranslator708to708::AddServiceBlock(int service, uint8_t* packet, int p,
                                                    int limit, int* nextPosition) {
  if (p >= limit) return 1;
  if (p > kMaxPacketPosition) return 0;
  int t = 0, d = 0, m = 0;
  if (!decoder.PeekServiceBlock(service, &t, &d, &m, nullptr)) {
    if (nextPosition != nullptr) *nextPosition = p;
    return 1;
  }
  // A block that cannot fit even at the packet's first position never will at
  // this rate; left at the head it would silence its service for good.
  while (1 + t > limit) {
    uint8_t discard[2 + kMaxBlockData];
    debug.Print(kDebugErrors,
                "AddServiceBlock(): service %d block of %d bytes never fits %d bytes - dropped\n",
                service, t, limit);
    decoder.PopServiceBlock(service, discard);
    if (!decoder.PeekServiceBlock(service, &t, &d, &m, nullptr)) {
      if (nextPosition != nullptr) *nextPosition = p;
      return 1;
    }
  }
  if (p + t > kMaxPacketPosition || p + t > limit) {
    if (nextPosition != nullptr) *nextPosition = p;
    return 1;
  }
  const int h = p;
  const int number = m;
  p += dtvcc::HeaderLengthFor(number);
  int z = d;
  decoder.PopServiceBlockData(service, packet + p);
  p += d;
  p = CQRX8CaptionEncoder708::MergeServiceBlocks(
      packet, p, limit, &z,
      [this, service, &m](int* total, int* data) {
        return decoder.PeekServiceBlock(service, total, data, &m, nullptr) != 0;
      },
      [this, service](uint8_t* to, int data) {
        decoder.PopServiceBlockData(service, to);
        return data;
      });
  const int result = encoder.MakeServiceBlockHeader(h, number, z, nullptr);
  if (nextPosition != nullptr) *nextPosition = p;
  return result;
}

namespace {

// One outgoing CDP of the split, built byte by byte.
struct SplitCdp {
  uint8_t bytes[256];
  int size = 0;
  void Put(uint8_t b) {
    if (size < 256) bytes[size++] = b;
  }
  void Put(const uint8_t* b, int n) {
    for (int i = 0; i < n; i++) Put(b[i]);
  }
};

void SetSequence(SplitCdp* c, int footer, uint16_t sequence) {
  cdp::WriteSequence(c->bytes + cdp::kSequenceOffset, sequence);
  cdp::WriteSequence(c->bytes + footer + cdp::kFooterSequenceOffset, sequence);
}

// cdp_length is the whole CDP; the checksum makes the 8-bit sum zero.
void Close(SplitCdp* c) {
  c->Put(0);
  c->bytes[cdp::kLengthOffset] = static_cast<uint8_t>(c->size);
  unsigned sum = 0;
  for (int i = 0; i < c->size - 1; i++) sum += c->bytes[i];
  c->bytes[c->size - 1] = cdp::PacketChecksum(sum);
}

// The cc_data section at *position shared out between the two CDPs, each
// with room for half the triples: a 608 pair goes to its own field's CDP, a
// DTVCC triple to the first while it has room, else to the second. A section
// whose triples run past the CDP goes out empty. *position moves past the
// bytes read.
void SplitCCData(const uint8_t* in, int n, int* position, SplitCdp* a, SplitCdp* b) {
  int& i = *position;
  if (!(i < n && in[i] == cdp::kCCDataSectionId && i + 2 <= n)) return;
  a->Put(cdp::kCCDataSectionId);
  b->Put(cdp::kCCDataSectionId);
  const int countA = a->size, countB = b->size;
  a->Put(cdp::CCCountByte(0));
  b->Put(cdp::CCCountByte(0));
  const int c = cdp::CCCount(in[i + 1]);
  i += 2;
  // Room per side; a 608 pair always goes to its own field's side.
  int roomA = c / 2, roomB = c - c / 2;
  int takenA = 0, takenB = 0;
  if (cdp::SectionFits(i - 2, cdp::CCDataSectionSize(c), n)) {
    for (int k = 0; k < c; k++, i += cdp::kCCDataEntrySize) {
      const int type = cdp::TripleType(in[i]);
      const bool dtvcc = type == cdp::kDtvccData || type == cdp::kDtvccStart;
      const bool toA = type == cdp::kNtscField1 || (dtvcc && roomA > 0);
      const bool toB = !toA && (type == cdp::kNtscField2 || roomB > 0);
      if (toA) {
        a->Put(in + i, cdp::kCCDataEntrySize);
        roomA--;
        takenA++;
      } else if (toB) {
        b->Put(in + i, cdp::kCCDataEntrySize);
        roomB--;
        takenB++;
      }
    }
  }
  a->bytes[countA] = cdp::CCCountByte(takenA);
  b->bytes[countB] = cdp::CCCountByte(takenB);
}

}  // namespace

int CQRX8CaptionTranslator708to708::SplitSMPTE334AncPacket(int bufferNumber) {
  decoder.GetSMPTE334AncPacketFromHardware();
  uint8_t* in = nullptr;
  int n = 0;
  decoder.GetSMPTE334AncData(&in, &n);
  // Only a CDP with its header is split; anything else sends nothing.
  if (in == nullptr || n < cdp::kMinSize || n > cdp::kMaxSize || in[0] != cdp::kIdentifierHigh) {
    return 0;
  }

  SplitCdp a, b;
  a.Put(in, cdp::kHeaderSize);
  b.Put(in, cdp::kHeaderSize);
  // One field per CDP: the 59.94 code, the input's reserved bits kept.
  const int code = cdp::FrameRateOf(QRX8_FRAMERATE_5994).code;
  a.bytes[cdp::kFrameRateOffset] = b.bytes[cdp::kFrameRateOffset] =
      static_cast<uint8_t>(code << cdp::kFrameRateShift |
                           (in[cdp::kFrameRateOffset] & cdp::kFrameRateReserved));
  int i = cdp::kHeaderSize;
  if (in[i] == cdp::kTimeCodeSectionId && cdp::SectionFits(i, cdp::kTimeCodeSectionSize, n)) {
    a.Put(in + i, cdp::kTimeCodeSectionSize);
    b.Put(in + i, cdp::kTimeCodeSectionSize);
    i += cdp::kTimeCodeSectionSize;
  }
  SplitCCData(in, n, &i, &a, &b);
  if (i < n && in[i] == cdp::kSvcInfoSectionId && i + 2 <= n) {
    const int length = cdp::SvcInfoSectionSize(in[i + 1] & cdp::kSvcCountMask);
    if (cdp::SectionFits(i, length, n)) {
      a.Put(in + i, length);
      b.Put(in + i, length);
      i += length;
    }
  }
  if (i < n && cdp::IsFutureSectionId(in[i]) && i + 2 <= n) {
    const int length = cdp::FutureSectionSize(in[i + 1]);
    if (cdp::SectionFits(i, length, n)) {
      a.Put(in + i, length);
      b.Put(in + i, length);
      i += length;
    }
  }
  if (!(i < n && in[i] == cdp::kFooterId && cdp::SectionFits(i, cdp::kFooterSize, n))) return 0;  // no footer: nothing sent

  const uint16_t s =
      static_cast<uint16_t>(cdp::ReadSequence(in + i + cdp::kFooterSequenceOffset) * 2);
  const int footerA = a.size, footerB = b.size;
  // Id and sequence; Close adds the checksum.
  const uint8_t footer[cdp::kFooterSize - 1] = {cdp::kFooterId, 0, 0};
  a.Put(footer, cdp::kFooterSize - 1);
  b.Put(footer, cdp::kFooterSize - 1);
  SetSequence(&a, footerA, s);
  SetSequence(&b, footerB, static_cast<uint16_t>(s + 1));
  debug.Emit(kDebugErrors, "Field 1: %d,  Field 2: %d\n", s, s + 1);
  Close(&a);
  Close(&b);

  // Both halves go out, or neither.
  if (a.size > kMaxAncCdpBytes || b.size > kMaxAncCdpBytes) return 0;
  const int first = (bufferNumber & 1) * 2;
  encoder.MakeSMPTE334AncPacketFromData(a.bytes, a.size, 2, nullptr, nullptr);
  encoder.DoSMPTE334HardwareOutput(first);
  encoder.MakeSMPTE334AncPacketFromData(b.bytes, b.size, 2, nullptr, nullptr);
  return encoder.DoSMPTE334HardwareOutput(first + 1);
}
