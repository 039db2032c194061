/*
 * Turns one frame's captions into a SMPTE 291 ancillary packet. The Make...Command and header
 * builders write CEA-708 bytes into m_packetBuffer, and closing the packet gives them a size.
 * MakeSMPTE334AncPacket then gathers the stored 608 pairs, that packet and the service table into
 * CDP bytes, which WrapCdp turns into the words of m_anc334Data. The two output calls send
 * whatever those words hold, so a build must come first. Building a CDP empties neither the 608
 * store nor the packet buffer: unless the caller clears or replaces them, the next CDP carries the
 * same data again.
 */
#include "caption/708/CQRX8CaptionEncoder708.h"

#include <cstdio>
#include <cstring>

#include "caption/708/QRX8Caption708Codes.h"
#include "caption/708/QRX8Caption708Framing.h"
#include "caption/708/QRX8Caption708Parameters.h"
#include "caption/708/QRX8CdpSections.h"
#include "platform/kr9/QRX8CaptionRegisters.h"

namespace {

constexpr int kCdpDid = 0x61;   // SMPTE 334 CEA-708 caption distribution packet
constexpr int kCdpSdid = 0x01;
// Six header words take places 0 to 5, so 249 user words end at 254 and the checksum lands at 255.
constexpr int kMaxCdpBytes = 249;  // keeps the ANC checksum at word 255 at most

// 32 unused DTVCC triples, FA 00 00: the room a CDP's caption channel packet
// leaves.
struct DtvccPadding {
  uint8_t bytes[cdp::kCCDataEntrySize * 32];
  constexpr DtvccPadding() : bytes() {
    for (int i = 0; i < 32; ++i) {
      // Just the head byte of a triple needs a value; its two data bytes stay 0 from the
      // initialisation of bytes.
      bytes[cdp::kCCDataEntrySize * i] = cdp::TripleHead(false, cdp::kDtvccData);
    }
  }
};
constexpr DtvccPadding kDtvccPadding;

// Both bounds are inclusive.
bool In(int32_t value, int lo, int hi) { return value >= lo && value <= hi; }
// Pass withOpacity false for edge and border colours: their opacity is then left unchecked,
// whatever the record holds.
bool ColorOk(const CaptionColor& c, bool withOpacity) {
  return In(c.red, 0, 3) && In(c.green, 0, 3) && In(c.blue, 0, 3) &&
         (!withOpacity || In(c.opacity, 0, 3));
}

void ParameterError(const char* name) {
  std::printf("%s() ERROR - one or more parameters out of range\n", name);
}
void NullError(const char* name) { std::printf("%s() ERROR - null parameter record\n", name); }

}  // namespace

// Both sequence counters start at 0 here and Reset leaves them alone, so a reset in mid-stream
// does not break the count a receiver follows. The kept service section starts as not valid, which
// forces the first one to be built.
CQRX8CaptionEncoder708::CQRX8CaptionEncoder708()
    : m_card(nullptr),
      m_608Data{},
      m_packetBuffer{},
      m_packetSize(0),
      m_packetSequence(0),
      m_anc334Data{},
      m_anc334Size(0),
      m_anc334Used(0),
      m_cdpSequence(0),
      m_maxServices(15),
      m_swapCase(0),
      m_rateOutsideTable(false) {
  SetDebugFlags(0);
  SetDebugPrintFunction(nullptr);
  SetDebugFlagShift(0);
  Reset();
}

CQRX8CaptionEncoder708::~CQRX8CaptionEncoder708() {}

// The pointer is borrowed: the destructor does not release the card, so it must outlive its use
// here. With null, DoSMPTE334HardwareOutput refuses.
void CQRX8CaptionEncoder708::SetCard(CQRX8Card* card) { m_card = card; }

// Empties the 608 store and the packet buffer and starts the service table anew, whose result is
// returned. The swap-case mode and the last ANC packet stay, so that packet can still be sent
// after a reset.
int CQRX8CaptionEncoder708::Reset() {
  Clear608Data();
  ClearPacketBuffer();
  return m_serviceInfo.Init();
}

// Takes effect on pairs stored from now on; those already in the store keep their case.
void CQRX8CaptionEncoder708::SetSwapCaseMode(int on) { m_swapCase = on; }

// ---------------------------------------------------------------- 608 store

int CQRX8CaptionEncoder708::Clear608Data() {
  // 0x80 is the 608 null character 0x00 with its odd parity bit, so even a pair marked invalid
  // holds well-formed bytes.
  for (Caption608Data& d : m_608Data) d = Caption608Data{0, 0x80, 0x80};
  return 1;
}

// Null leaves the stored pairs as they were.
int CQRX8CaptionEncoder708::Set608Data(const Caption608Data data[3]) {
  if (data == nullptr) return 0;
  for (int i = 0; i < 3; ++i) m_608Data[i] = data[i];
  if (m_swapCase) SwapCaseField1();
  return 1;
}

// Stores one pair and leaves the other field's pair alone. A field other than 1 or 2 stores
// nothing and still gives 1; the third record can be set through Set608Data but not from here.
int CQRX8CaptionEncoder708::Set608Pair(int field, uint8_t byte1, uint8_t byte2, int valid) {
  // A first byte up to 0x1F, parity aside, begins a control code, whose second byte is no letter.
  // Swapping it would alter the command: 0x11 0x50 would turn into 0x11 0x70, which addresses
  // another row.
  if (m_swapCase && field == 1 && (byte1 & 0x7F) > 0x1F) {
    byte1 = SwapCase(byte1);
    byte2 = SwapCase(byte2);
  }
  if (field == 1) m_608Data[0] = Caption608Data{valid, byte1, byte2};
  if (field == 2) m_608Data[1] = Caption608Data{valid, byte1, byte2};
  return 1;
}

void CQRX8CaptionEncoder708::SwapCaseField1() {
  Caption608Data& d = m_608Data[0];
  if (d.valid && (d.char1 & 0x7F) > 0x1F) {
    d.char1 = SwapCase(d.char1);
    d.char2 = SwapCase(d.char2);
  }
}

// Strips the parity bit for the range tests and makes it anew afterwards, since moving by 0x20
// changes the number of ones. 'A' comes in as 0xC1, is 0x41 without parity, becomes 0x61 and, with
// three ones already, goes out as 0x61.
uint8_t CQRX8CaptionEncoder708::SwapCase(uint8_t code) {
  uint8_t c = code & 0x7F;
  if (c >= 0x40 && c <= 0x5A) {
    c = static_cast<uint8_t>(c + 0x20);
  } else if (c >= 0x60 && c <= 0x7A) {
    c = static_cast<uint8_t>(c - 0x20);
  }
  return AddOddParity(c);
}

// The incoming top bit is ignored, so a code with or without parity gives the same answer. 0x41
// has two ones and becomes 0xC1; 0x20 has one and stays as it is.
uint8_t CQRX8CaptionEncoder708::AddOddParity(uint8_t code) {
  int ones = 0;
  for (int v = code & 0x7F; v != 0; v >>= 1) ones += v & 1;
  return static_cast<uint8_t>((code & 0x7F) | ((ones & 1) ? 0 : 0x80));
}

// ---------------------------------------------------------------- CDP

int CQRX8CaptionEncoder708::GetCDPFrameRateInfo(int frameRate, int* code, int* ccCount,
                                                int* triples608) {
  const cdp::FrameRate& r = cdp::FrameRateOf(frameRate);
  if (code) *code = r.code;
  if (ccCount) *ccCount = r.ccCount;
  if (triples608) *triples608 = r.triples608;
  return cdp::IsFrameRateIndex(frameRate);
}

// This is the same limit MakeCDPCCData applies, so a packet larger than this is dropped whole
// there. With 20 triples of which 2 carry 608, the answer is 36 bytes.
int CQRX8CaptionEncoder708::GetDtvccBytesPerCdp(int frameRate) {
  int ccCount = 0, triples608 = 0;
  if (!GetCDPFrameRateInfo(frameRate, nullptr, &ccCount, &triples608)) return 0;
  return 2 * (ccCount - triples608);
}

// Compares the rate with the state of the last call and prints when it differs, so a caller may
// ask on every frame without flooding the console.
int CQRX8CaptionEncoder708::CheckOutputFrameRate(int frameRate) {
  const bool outside = !cdp::IsFrameRateIndex(frameRate);
  if (outside != m_rateOutsideTable) {
    if (outside)
      std::printf("CheckOutputFrameRate - output frame rate %d has no CDP, captions are dropped\n",
                  frameRate);
    else
      std::printf("CheckOutputFrameRate - output frame rate %d is back, captions are sent again\n",
                  frameRate);
    m_rateOutsideTable = outside;
  }
  return outside ? 0 : 1;
}

// The length and flags written here describe a CDP without service section; MakeSMPTE334AncPacket
// corrects both bytes once it knows that a section went in.
int CQRX8CaptionEncoder708::MakeCDPHeader(uint8_t* cdp, int index, int code, int ccCount,
                                          int* next) const {
  uint8_t* h = cdp + index;
  h[0] = cdp::kIdentifierHigh;
  h[1] = cdp::kIdentifierLow;
  h[cdp::kLengthOffset] = static_cast<uint8_t>(cdp::CdpLength(ccCount));  // without ccsvcinfo
  h[cdp::kFrameRateOffset] = cdp::FrameRateByte(code);
  h[cdp::kFlagsOffset] = cdp::kWrittenFlags;
  // The footer repeats this number, so m_cdpSequence must not move between the two calls.
  cdp::WriteSequence(h + cdp::kSequenceOffset, m_cdpSequence);
  *next = index + cdp::kHeaderSize;
  return 1;
}

// Writes the 608 triples first, then the DTVCC ones, and fills up to ccCount triples whatever the
// packet holds. The header's length depends on that fixed size. A return of 0 means the packet was
// left out; the section itself is still complete.
int CQRX8CaptionEncoder708::MakeCDPCCData(uint8_t* cdp, int index, int ccCount, int triples608,
                                          int field, int* next) {
  int p = index;
  cdp[p++] = cdp::kCCDataSectionId;
  cdp[p++] = cdp::CCCountByte(ccCount);
  // Captures p by reference, so a call both writes three bytes and moves the position on.
  const auto triple = [cdp, &p](bool valid, int type, uint8_t b1, uint8_t b2) {
    cdp[p++] = cdp::TripleHead(valid, type);
    cdp[p++] = b1;
    cdp[p++] = b2;
  };
  const auto pair608 = [&triple, this](int record, int type) {
    // The stored valid flag becomes the triple's cc_valid bit; an invalid pair still takes up its
    // triple.
    const Caption608Data& d = m_608Data[record];
    triple(d.valid != 0, type, d.char1, d.char2);
  };
  if (triples608 == 3) {
    pair608(0, cdp::kNtscField1);
    pair608(1, cdp::kNtscField2);
    pair608(2, cdp::kNtscField1);
  } else if (triples608 == 2) {
    pair608(0, cdp::kNtscField1);
    pair608(1, cdp::kNtscField2);
  } else if (triples608 == 1) {
    // With room for one pair in a CDP, the caller's field chooses which goes out. Anything but 2
    // means field 1.
    if (field == 2) {
      pair608(1, cdp::kNtscField2);
    } else {
      pair608(0, cdp::kNtscField1);
    }
  }
  const int dtvcc = ccCount - triples608;
  int size = m_packetSize;
  int result = 1;
  // A cut packet would still announce its full length in its header: send
  // none of it rather than a corrupt one.
  if (size > 2 * dtvcc) {
    std::printf("MakeCDPCCData() ERROR - packet of %d bytes exceeds the %d DTVCC bytes of the CDP\n",
                size, 2 * dtvcc);
    size = 0;
    result = 0;
  }
  // The packet two bytes a triple: DTVCC_PACKET_START first, _DATA after; an
  // odd last byte goes with a 0.
  const int pairs = size / 2 < dtvcc ? size / 2 : dtvcc;
  const uint8_t* from = m_packetBuffer;
  int k = 0;
  for (; k < pairs; ++k, from += 2) {
    triple(true, k == 0 ? cdp::kDtvccStart : cdp::kDtvccData, from[0], from[1]);
  }
  // True for an odd size. Packets from CloseCaptionChannelPacket have an even one, so this serves
  // sizes set through SetPacketBuffer or SetPacketSize. The test of k lets a packet of a single
  // byte still open with a start triple.
  if (k < dtvcc && 2 * k < size) {
    triple(true, k++ == 0 ? cdp::kDtvccStart : cdp::kDtvccData, from[0], 0);
  }
  // The rest of the DTVCC room: invalid DTVCC triples.
  if (k < dtvcc) {
    const int n = cdp::kCCDataEntrySize * (dtvcc - k);  // cc_count is 5 bits: at most 31 triples
    std::memcpy(cdp + p, kDtvccPadding.bytes, static_cast<size_t>(n));
    p += n;
  }
  *next = p;
  return result;
}

// The section's entries, its count and where the walk leaves the index
// follow from the records, the index it starts from and the room: kept while
// those stay the same, so a frame with the services of the one before copies
// them.
int CQRX8CaptionEncoder708::MakeCDPServiceInfo(uint8_t* cdp, int index, int* count, int* flags,
                                               int* next) {
  // The entries array holds kMaxSvcInfoEntries, so a larger setting would write past its end.
  if (m_maxServices > kMaxSvcInfoEntries) m_maxServices = kMaxSvcInfoEntries;
  SvcInfoSection& k = m_svcInfoSection;
  const uint64_t generation = m_serviceInfo.GetGeneration();
  const int from = m_serviceInfo.GetIndex();
  // The section's place belongs to the key because the room left before the CDP limit, and with it
  // whether a section fits, depends on it.
  if (!k.valid || k.generation != generation || k.from != from || k.at != index ||
      k.maxServices != m_maxServices) {
    k.valid = true;
    k.generation = generation;
    k.from = from;
    k.at = index;
    k.maxServices = m_maxServices;
    k.written = BuildServiceEntries(index, &k);
  }
  // Needed for a kept section too: the table's index must move as if the entries had been walked
  // again, or a list spread over several CDPs would not get past its first part.
  m_serviceInfo.RestoreIndex(k.indexAfter);
  // Nothing has been written and *next is untouched, so the caller's footer takes the place the
  // section would have had.
  if (k.written < 1) return 0;
  // Asked afresh on each call because the change state is no part of the key. It is announced with
  // the first section of a list, not with its continuations.
  const int change = k.start && m_serviceInfo.GetChange() ? 1 : 0;
  // start, change and complete are 0 or 1.
  const int bits = k.start * cdp::kSvcInfoStart | change * cdp::kSvcInfoChange |
                   k.complete * cdp::kSvcInfoComplete;
  int p = index;
  cdp[p++] = cdp::kSvcInfoSectionId;
  // The low bits of this byte carry the entry count, next to the reserved, start, change and
  // complete bits.
  cdp[p++] = static_cast<uint8_t>(cdp::kSvcInfoReserved | bits | k.written);
  const int n = cdp::kSvcInfoEntrySize * k.written;
  std::memcpy(cdp + p, k.entries, static_cast<size_t>(n));
  *count = k.written;
  *flags = bits >> cdp::kSvcInfoToFlagsShift;  // as svcinfo_start, _change, _complete of the header
  *next = p + n;
  return 1;
}

// Counts again when the table's generation has moved. It has its own generation mark because it
// must also answer when no section has been built, and it counts from 0, leaving the table's index
// out of the question.
bool CQRX8CaptionEncoder708::AnyServiceActive() {
  SvcInfoSection& k = m_svcInfoSection;
  const uint64_t generation = m_serviceInfo.GetGeneration();
  if (k.anyGeneration != generation) {
    k.anyGeneration = generation;
    k.anyActive = m_serviceInfo.CountActiveServices(0) > 0;
  }
  return k.anyActive;
}

// The entries of a section at index from the table at its index; the number
// written, 0 when no section goes in. Leaves the table's index in
// k->indexAfter.
int CQRX8CaptionEncoder708::BuildServiceEntries(int index, SvcInfoSection* k) {
  int from = m_serviceInfo.GetIndex();
  int n = m_serviceInfo.CountActiveServices(from);
  // No active service remains from the index on, so the list starts over from the front. If the
  // table has none at all, n stays 0 and no section is made.
  if (n < 1) {
    m_serviceInfo.ResetIndex();
    from = 0;
    n = m_serviceInfo.CountActiveServices(0);
  }
  k->complete = 1;
  if (n > m_maxServices) {
    n = m_maxServices;
    k->complete = 0;
  }
  // A walk from index 0 is the beginning of the list; any other start continues an earlier
  // section.
  k->start = from == 0;
  int written = 0;
  // The footer must fit behind the section as well. When there is no room the search below does
  // not run, so no waiting service is passed over.
  if (n >= 1 && index + cdp::SvcInfoSectionSize(n) + cdp::kFooterSize <= kMaxCdpBytes) {
    uint8_t* p = k->entries;
    // The step runs before the test, so after the last entry the table is searched once more. The
    // index saved below is the one that search leaves.
    for (int s = m_serviceInfo.FindActiveService(true); written < n && s >= 0;
         s = m_serviceInfo.FindActiveService(false), ++written) {
      const ServiceRecord& r = *m_serviceInfo.GetServiceRecord(s);
      // The service number field is six bits wide, 0 to 63.
      const int number = r.serviceNumber & 0x3F;
      *p++ = cdp::EntryServiceNumberByte(number);
      *p++ = r.language[0];
      *p++ = r.language[1];
      *p++ = r.language[2];
      // Line-21 services carry their field in the last bit (1 = field 2).
      *p++ = cdp::EntryServiceByte(r.digitalCC != 0, number, r.line21Field);
      *p++ = cdp::EntryFlagsByte(r.easyReader != 0, r.wideAspect != 0);
      *p++ = cdp::kEntryReserved;
    }
  }
  k->indexAfter = m_serviceInfo.GetIndex();
  return written;
}

// The footer's packet_checksum is left to the wrapping, which sums the bytes
// as it goes (WrapCdp with closing set): 0 here.
int CQRX8CaptionEncoder708::MakeCDPFooter(uint8_t* cdp, int index, int* next) const {
  *next = index + cdp::kFooterSize;
  uint8_t* f = cdp + index;
  f[0] = cdp::kFooterId;
  cdp::WriteSequence(f + cdp::kFooterSequenceOffset, m_cdpSequence);
  // Must stay the last byte of the CDP, as WrapCdp with closing set puts the checksum in the last
  // word without reading this value.
  f[3] = 0;
  return 1;
}

// Six words: three of ancillary data flag, then DID, SDID and data count. The count goes in as 0
// here and is set by the wrapping once it is known.
int CQRX8CaptionEncoder708::MakeSMPTE334AncHeader(int index, int* next) {
  if (!m_ancData.MakeAncHeader(&m_anc334Data[index], kCdpDid, kCdpSdid, 0)) return 0;
  *next = index + 6;
  return 1;
}

int CQRX8CaptionEncoder708::MakeSMPTE334AncChecksum(int dc) {
  return m_ancData.CalcAncChecksum(m_anc334Data, dc);
}

// The CDP bytes as the user data of a SMPTE 291 packet, DC = count. With
// closing set the last byte goes out as the CDP's packet_checksum, made here
// from the bytes before it.
int CQRX8CaptionEncoder708::WrapCdp(const uint8_t* cdp, int count, bool closing) {
  int p = 0;
  MakeSMPTE334AncHeader(0, &p);
  int result;
  if (count >= 0 && count <= 255) {
    // Must come before the sum is completed: word 5, the data count, is part of the ANC checksum.
    m_ancData.SetAncDataCount(m_anc334Data, count);
    // Both checksums come from the sum of the user words: its nine low bits
    // for the ANC one (with DID, SDID and DC); its eight low bits are the
    // bytes' own sum, the parity bits being 0x100 or 0x200, for the CDP's.
    uint32_t sum = 0;
    // With no bytes there is no last one to treat apart, and cdp may be null.
    if (count > 0) {
      uint16_t* to = m_anc334Data + p;
      const int last = count - 1;
      for (int i = 0; i < last; ++i) {
        const uint16_t w = CQRX8SMPTEAncData::AddAncParity(cdp[i]);
        to[i] = w;
        sum += w;
      }
      // The sum at this point covers all bytes before the last, which is what the CDP checksum is
      // made from. If it were 0x1F3, the low byte 0xF3 would call for 0x0D to bring the total to 0
      // modulo 256.
      const uint16_t w = CQRX8SMPTEAncData::AddAncParity(closing ? cdp::PacketChecksum(sum) : cdp[last]);
      to[last] = w;
      // The CDP checksum is an ordinary user word to the ANC packet, so it counts towards the ANC
      // checksum too.
      sum += w;
      p += count;
    }
    // DID, SDID and data count. The three flag words before them stay out of the checksum, as
    // SMPTE 291 has it.
    sum += (m_anc334Data[3] & 0x1FFu) + (m_anc334Data[4] & 0x1FFu) + (m_anc334Data[5] & 0x1FFu);
    result = m_ancData.MakeAncChecksumWord(&m_anc334Data[p], sum);
  } else {
    for (int i = 0; i < count; ++i) m_anc334Data[p++] = CQRX8SMPTEAncData::AddAncParity(cdp[i]);
    m_ancData.SetAncDataCount(m_anc334Data, count);
    result = MakeSMPTE334AncChecksum(count);
  }
  // Six header words, the user words and one checksum word.
  m_anc334Size = count + 7;
  // The high-water mark may rise here but not fall; ClearAncWords relies on it to reach every word
  // written.
  if (m_anc334Used < m_anc334Size) m_anc334Used = m_anc334Size;
  return result;
}

// Words past the ones written since the last clear are zero already.
void CQRX8CaptionEncoder708::ClearAncWords() {
  std::memset(m_anc334Data, 0, sizeof m_anc334Data[0] * static_cast<size_t>(m_anc334Used));
  m_anc334Used = 0;
}

// Lays out header, cc_data, optional service section and footer in that order, then wraps them. An
// unknown rate gives 0 and a count of 0. A packet too long for the CDP also gives 0, but there the
// words hold a complete CDP without it, so the count tells the two cases apart.
int CQRX8CaptionEncoder708::MakeSMPTE334AncPacket(int frameRate, int field, uint16_t** words,
                                                  int* count) {
  ClearAncWords();
  m_anc334Size = 0;
  int code = 0, ccCount = 0, triples608 = 0;
  int result = 0;
  // Frame-rate code 0 is forbidden in SMPTE 334: build nothing for an unknown rate.
  if (GetCDPFrameRateInfo(frameRate, &code, &ccCount, &triples608)) {
    // Left uninitialised: the steps below fill it without gaps up to p, and nothing behind p is
    // read.
    uint8_t cdp[kPacketBufferSize];
    int p = 0;
    MakeCDPHeader(cdp, p, code, ccCount, &p);
    result = MakeCDPCCData(cdp, p, ccCount, triples608, field, &p);
    int services = 0, flags = 0;
    // With no active service the section step is skipped and the table's index stays put. The flag
    // and length bytes are corrected below only when a section was written, and before the
    // wrapping computes the checksums.
    if (AnyServiceActive() && MakeCDPServiceInfo(cdp, p, &services, &flags, &p)) {
      cdp[cdp::kFlagsOffset] =
          static_cast<uint8_t>(cdp[cdp::kFlagsOffset] | cdp::kSvcInfoPresent | flags);
      cdp[cdp::kLengthOffset] =
          static_cast<uint8_t>(cdp[cdp::kLengthOffset] + cdp::SvcInfoSectionSize(services));
    }
    MakeCDPFooter(cdp, p, &p);
    if (!WrapCdp(cdp, p, true)) result = 0;
    // Advances after header and footer have both used the number, and for a CDP that lost its
    // packet as well, since that CDP can still be sent.
    ++m_cdpSequence;  // wraps from 0xFFFF to 0
  }
  // Points into this object, not to a copy.
  if (words) *words = m_anc334Data;
  if (count) *count = m_anc334Size;
  return result;
}

// The bytes go out as given: their own sequence number and checksum are kept, and m_cdpSequence
// does not advance.
int CQRX8CaptionEncoder708::MakeSMPTE334AncPacketFromData(const uint8_t* cdp, int count, int,
                                                          uint16_t** words, int* wordCount) {
  // Null is accepted together with count 0, which makes a packet without user data.
  if (count < 0 || count > kMaxCdpBytes || (cdp == nullptr && count > 0)) {
    std::printf("MakeSMPTE334AncPacketFromData() ERROR - count %d out of range\n", count);
    // Size 0 makes the hardware output refuse, so an earlier packet is not sent in place of the
    // rejected one.
    m_anc334Size = 0;
    if (words) *words = m_anc334Data;
    if (wordCount) *wordCount = 0;
    return 0;
  }
  ClearAncWords();
  const int result = WrapCdp(cdp, count, false);
  if (words) *words = m_anc334Data;
  if (wordCount) *wordCount = m_anc334Size;
  return result;
}

// Sends the last built packet to the card's inserter. Unlike the frame buffer route it hands over
// just the user bytes; DID, SDID and count go in through the control register.
int CQRX8CaptionEncoder708::DoSMPTE334HardwareOutput(int bufferNumber) {
  if (m_card == nullptr) {
    std::printf("DoSMPTE334HardwareOutput() - Error: not connected to hardware\n");
    return 0;
  }
  QRX8Standard standard = QRX8_STANDARD_INVALID;
  m_card->GetZ5ConverterOutStandard(&standard);
  // Register 160 takes the data count as it stands: a packet without a CDP
  // byte, or longer than a DC can say, would make the card insert stale bytes.
  if (m_anc334Size < 8 || m_anc334Size > 262) {
    std::printf("Error? m_anc334Size = %d\n", m_anc334Size);
    return 0;
  }
  // Register 162 takes buffer << 16 | index << 8 | byte: the index part runs
  // on with the words, the byte is each word's low eight bits.
  CQRX8Card* const card = m_card;
  const uint16_t* word = m_anc334Data + 6;
  // Size less 7 is the number of user words, which puts the end on the checksum word and keeps it
  // from being written as data.
  const uint16_t* const end = word + (m_anc334Size - 7);
  uint32_t at = (static_cast<uint32_t>(bufferNumber) & qrx8reg::kBufferMask)
                << qrx8reg::kAncInserterBufferShift;
  constexpr uint32_t kNext = 1u << qrx8reg::kAncInserterIndexShift;
  // Two bytes a turn: half the loop's own steps between the calls.
  for (; end - word >= 2; word += 2, at += 2 * kNext) {
    card->WriteRegister(qrx8reg::kAncInserterData, at | (word[0] & 0xFFu), 0xFFFFFFFF, 0);
    card->WriteRegister(qrx8reg::kAncInserterData, (at + kNext) | (word[1] & 0xFFu), 0xFFFFFFFF,
                        0);
  }
  // An odd number of bytes leaves one over.
  if (word != end) {
    card->WriteRegister(qrx8reg::kAncInserterData, at | (*word & 0xFFu), 0xFFFFFFFF, 0);
  }
  m_card->WriteRegister(qrx8reg::kAncCommand, qrx8reg::kAncCommandValue, 0xFFFFFFFF, 0);
  // The insert request follows the data bytes, so the whole packet is in the card's buffer by
  // then. A packet of 80 words announces 73 bytes.
  m_card->WriteRegister(qrx8reg::kAncControl,
                        qrx8reg::kAncControlInsert |
                            static_cast<uint32_t>((m_anc334Size - 7) & 0xFF)
                                << qrx8reg::kAncControlCountShift |
                            kCdpDid << qrx8reg::kAncControlDidShift | kCdpSdid,
                        0xFFFFFFFF, 0);
  return 1;
}

// Passes on the whole packet, header and checksum words included, and returns the answer of the
// frame-line writer.
int CQRX8CaptionEncoder708::DoSMPTE334FrameBufferOutput(int frameLine, void* frameBuffer,
                                                        QRX8VideoFormat videoFormat,
                                                        QRX8FrameBufferFormat bufferFormat) {
  // Luma: where SMPTE 334-1 puts caption data in HD and where the decoder looks.
  return m_ancData.WriteAncToFrameLine(m_anc334Data, m_anc334Size, frameLine, 1, frameBuffer,
                                       videoFormat, bufferFormat);
}

// ---------------------------------------------------------------- services, debug

int CQRX8CaptionEncoder708::SetServiceActive(int index, int active) {
  return m_serviceInfo.SetActive(index, active);
}

int CQRX8CaptionEncoder708::SetServicesActive(int service0, uint64_t services) {
  return m_serviceInfo.SetActiveServices(service0, services);
}

int CQRX8CaptionEncoder708::SetServiceInfo(const ServiceInfoBlock* block) {
  return m_serviceInfo.SetServiceInfo(block);
}

int CQRX8CaptionEncoder708::SetServiceInfo(const CQRX8Caption708ServiceInfo& table) {
  return m_serviceInfo.SetServiceInfo(table);
}

// Sets the flags here and in the service table, so that both follow the same debug settings.
int CQRX8CaptionEncoder708::SetDebugFlags(uint32_t flags) {
  debug.debugFlags = flags;
  m_serviceInfo.SetDebugFlags(flags);
  return 1;
}

void CQRX8CaptionEncoder708::SetDebugPrintFunction(DebugPrintFunction function) {
  debug.debugPrintFunction = function;
  m_serviceInfo.SetDebugPrintFunction(function);
}

void CQRX8CaptionEncoder708::SetDebugFlagShift(uint32_t shift) {
  debug.debugFlagShift = shift;
  m_serviceInfo.SetDebugFlagShift(shift);
}

// ---------------------------------------------------------------- packet buffer

void CQRX8CaptionEncoder708::ClearPacketBuffer() {
  std::memset(m_packetBuffer, 0, sizeof m_packetBuffer);
  m_packetSize = 0;
}

// Hands out the buffer itself, so bytes written through the pointer are in the packet at once.
// SetPacketSize then says how many count.
int CQRX8CaptionEncoder708::GetPacketBuffer(uint8_t** buffer, int* size) {
  if (buffer) *buffer = m_packetBuffer;
  if (size) *size = m_packetSize;
  return 1;
}

// The clearing comes first, so data must not point into this object's own packet buffer: it would
// be zeros by the time of the copy. A refusal therefore leaves an empty packet, not the previous
// one.
int CQRX8CaptionEncoder708::SetPacketBuffer(const uint8_t* data, int size) {
  ClearPacketBuffer();
  if (data == nullptr || size < 0 || size > 255) return 0;
  std::memcpy(m_packetBuffer, data, size);
  m_packetSize = size;
  return 1;
}

// The size stays 0 until the packet is closed, so a CDP built in between carries none of the
// unfinished bytes.
uint8_t* CQRX8CaptionEncoder708::StartCaptionChannelPacket() {
  ClearPacketBuffer();
  return m_packetBuffer;
}

// Brings the packet to an even length, as its size code counts byte pairs. Blocks ending at 5 get
// one null header at 5, for a size of 6; blocks ending at 6 get null headers at 6 and 7, for a
// size of 8.
int CQRX8CaptionEncoder708::CloseCaptionChannelPacket(int position) {
  // No header is made, so no packet sequence number is used up.
  if (position <= 1) return 1;  // byte 0 alone: no service block went in
  if (!MakeNullServiceBlockHeader(position, &position)) return 0;
  if ((position & 1) && !MakeNullServiceBlockHeader(position, &position)) return 0;
  // Counts the bytes behind the header, hence one less than the position. On refusal the size is
  // not set and remains what StartCaptionChannelPacket left, 0.
  if (!MakeCaptionChannelPacketHeader(0, position - 1, nullptr)) return 0;
  SetPacketSize(position);
  return 1;
}

// Changes the count alone and neither checks nor clears the bytes.
int CQRX8CaptionEncoder708::SetPacketSize(int size) {
  if (size < 0 || size > kPacketBufferSize) {
    std::printf("SetPacketSize() ERROR - size %d out of range\n", size);
    return 0;
  }
  m_packetSize = size;
  return 1;
}

// ---------------------------------------------------------------- builders

int CQRX8CaptionEncoder708::IndexError(const char* name, int index) {
  std::printf("%s() ERROR - index %d out of range\n", name, index);
  return 0;
}

int CQRX8CaptionEncoder708::MakeCaptionChannelPacketHeader(int index, int packetSize, int* next) {
  const int sequence = m_packetSequence;
  // The sequence runs 0, 1, 2, 3 and back to 0, as the header has two bits for it.
  m_packetSequence = (m_packetSequence + 1) % 4;  // counts refused headers too
  // packet_size_code n announces 2n bytes with the header (0: 128), so the
  // bytes after the header must lie in 1..127.
  if (packetSize < 1 || packetSize > dtvcc::kMaxPacketData) {
    std::printf("MakeCaptionChannelPacketHeader() ERROR - packetSize %d out of range\n",
                packetSize);
    return 0;
  }
  const uint8_t b = dtvcc::PacketHeader(sequence, packetSize);
  return WriteCommand("MakeCaptionChannelPacketHeader", index, &b, 1, next);
}

int CQRX8CaptionEncoder708::MakeNullServiceBlockHeader(int index, int* next) {
  const uint8_t b = dtvcc::kNullBlockHeader;
  return WriteCommand("MakeNullServiceBlockHeader", index, &b, 1, next);
}

// A block size of 0 is accepted. The caller must follow the header with exactly blockSize data
// bytes, because a receiver finds the next block by this count.
int CQRX8CaptionEncoder708::MakeServiceBlockHeader(int index, int serviceNumber, int blockSize,
                                                   int* next) {
  if (blockSize > dtvcc::kMaxBlockSize) {
    std::printf("MakeServiceBlockHeader() ERROR - Block Size %d too large\n", blockSize);
    return 0;
  }
  if (blockSize < 0) {
    std::printf("MakeServiceBlockHeader() ERROR - Block Size %d out of range\n", blockSize);
    return 0;
  }
  if (serviceNumber == 0) {
    std::printf("MakeServiceBlockHeader() ERROR - Service Number 0 not allowed\n");
    return 0;
  }
  if (serviceNumber < 0 || serviceNumber > dtvcc::kExtendedServiceMask) {
    std::printf("MakeServiceBlockHeader() ERROR - Service Number %d out of range\n",
                serviceNumber);
    return 0;
  }
  // Services 7..63 take the extended header, their number in a second byte.
  uint8_t b[2];
  // The header's length decides where the data begins: service 3 takes one byte and leaves next at
  // index + 1, service 9 takes two and leaves it at index + 2.
  if (dtvcc::WriteBlockHeader(b, serviceNumber, blockSize) == 1) {
    return WriteCommand("MakeServiceBlockHeader", index, b, 1, next);
  }
  return WriteCommand("MakeServiceBlockHeader", index, b, 2, next);
}

// Writes the byte as it stands, without range or parity handling; keeping to the announced block
// size is up to the caller.
int CQRX8CaptionEncoder708::MakeServiceBlockCharData(int index, uint8_t byte, int* next) {
  return WriteCommand("MakeServiceBlockCharData", index, &byte, 1, next);
}

int CQRX8CaptionEncoder708::MakeSetCurrentWindowCommand(int index, int windowID, int* next) {
  static const char kName[] = "MakeSetCurrentWindowCommand";
  // The window number is added to the command code, so a number out of range would make a
  // different command: 0x80 + 8 is 0x88, ClearWindows in CEA-708.
  if (!In(windowID, 0, 7)) {
    ParameterError(kName);
    return 0;
  }
  const uint8_t b = static_cast<uint8_t>(cc708::kCW0 + windowID);
  return WriteCommand(kName, index, &b, 1, next);
}

int CQRX8CaptionEncoder708::MakeDefineWindowCommand(int index, int windowID,
                                                    const WindowParameters* w, int* next) {
  static const char kName[] = "MakeDefineWindowCommand";
  if (w == nullptr) {
    NullError(kName);
    return 0;
  }
  // Rows and columns are counts and start at 1, while the other fields start at 0. The checks come
  // before the packing so that no value spills into bits next to its own.
  if (!In(windowID, 0, 7) || !In(w->priority, 0, 7) || !In(w->anchorPt, 0, 8) ||
      !In(w->anchorV, 0, 127) || !In(w->anchorH, 0, 255) || !In(w->rowCount, 1, 16) ||
      !In(w->colCount, 1, 64) || !In(w->windowStyleID, 0, 7) || !In(w->penStyleID, 0, 7)) {
    ParameterError(kName);
    std::printf("   windowID = %d, priority = %d, anchorPt = %d, anchorV = %d, anchorH = %d\n",
                windowID, w->priority, w->anchorPt, w->anchorV, w->anchorH);
    std::printf("   rowCount = %d, colCount = %d, windowStyleID = %d, penStyleID = %d\n",
                w->rowCount, w->colCount, w->windowStyleID, w->penStyleID);
    return 0;
  }
  uint8_t b[7] = {static_cast<uint8_t>(cc708::kDF0 + windowID)};
  cc708::WriteParameters(b, *w);
  return WriteCommand(kName, index, b, 7, next);
}

// One bit stands for one window, so 0x05 means windows 0 and 2. Every byte value is a legal set,
// which is why this command and the four below have no range check.
int CQRX8CaptionEncoder708::MakeClearWindowsCommand(int index, uint8_t windowBitmap, int* next) {
  const uint8_t b[2] = {cc708::kCLW, windowBitmap};
  return WriteCommand("MakeClearWindowsCommand", index, b, 2, next);
}

int CQRX8CaptionEncoder708::MakeDisplayWindowsCommand(int index, uint8_t windowBitmap,
                                                      int* next) {
  const uint8_t b[2] = {cc708::kDSW, windowBitmap};
  return WriteCommand("MakeDisplayWindowsCommand", index, b, 2, next);
}

int CQRX8CaptionEncoder708::MakeHideWindowsCommand(int index, uint8_t windowBitmap, int* next) {
  const uint8_t b[2] = {cc708::kHDW, windowBitmap};
  return WriteCommand("MakeHideWindowsCommand", index, b, 2, next);
}

int CQRX8CaptionEncoder708::MakeToggleWindowsCommand(int index, uint8_t windowBitmap, int* next) {
  const uint8_t b[2] = {cc708::kTGW, windowBitmap};
  return WriteCommand("MakeToggleWindowsCommand", index, b, 2, next);
}

int CQRX8CaptionEncoder708::MakeDeleteWindowsCommand(int index, uint8_t windowBitmap, int* next) {
  const uint8_t b[2] = {cc708::kDLW, windowBitmap};
  return WriteCommand("MakeDeleteWindowsCommand", index, b, 2, next);
}

// Taking an int lets an overlong delay be refused; as a byte, 300 would silently become 44. A
// value of 25 means 2.5 seconds.
int CQRX8CaptionEncoder708::MakeDelayCommand(int index, int tenths, int* next) {
  static const char kName[] = "MakeDelayCommand";
  if (!In(tenths, 0, 255)) {
    ParameterError(kName);
    return 0;
  }
  const uint8_t b[2] = {cc708::kDLY, static_cast<uint8_t>(tenths)};
  return WriteCommand(kName, index, b, 2, next);
}

int CQRX8CaptionEncoder708::MakeDelayCancelCommand(int index, int* next) {
  const uint8_t b = cc708::kDLC;
  return WriteCommand("MakeDelayCancelCommand", index, &b, 1, next);
}

int CQRX8CaptionEncoder708::MakeResetCommand(int index, int* next) {
  const uint8_t b = cc708::kRST;
  return WriteCommand("MakeResetCommand", index, &b, 1, next);
}

int CQRX8CaptionEncoder708::MakeSetPenAttributesCommand(int index, const PenAttributes* a,
                                                        int* next) {
  static const char kName[] = "MakeSetPenAttributesCommand";
  if (a == nullptr) {
    NullError(kName);
    return 0;
  }
  // Several limits lie below what the bits could hold: penSize and offset have two bits each, yet
  // 3 is refused because it has no defined meaning.
  if (!In(a->penSize, 0, 2) || !In(a->fontStyle, 0, 7) || !In(a->textTag, 0, 15) ||
      !In(a->offset, 0, 2) || !In(a->edgeType, 0, 5)) {
    ParameterError(kName);
    return 0;
  }
  uint8_t b[3] = {cc708::kSPA};
  cc708::WriteParameters(b, *a);
  return WriteCommand(kName, index, b, 3, next);
}

int CQRX8CaptionEncoder708::MakeSetPenColorCommand(int index, const PenColor* c, int* next) {
  static const char kName[] = "MakeSetPenColorCommand";
  if (c == nullptr) {
    NullError(kName);
    return 0;
  }
  // Foreground and background carry an opacity, the edge colour does not.
  if (!ColorOk(c->foreground, true) || !ColorOk(c->background, true) ||
      !ColorOk(c->edge, false)) {
    ParameterError(kName);
    return 0;
  }
  uint8_t b[4] = {cc708::kSPC};
  cc708::WriteParameters(b, *c);
  return WriteCommand(kName, index, b, 4, next);
}

int CQRX8CaptionEncoder708::MakeSetPenLocationCommand(int index, const PenLocation* l, int* next) {
  static const char kName[] = "MakeSetPenLocationCommand";
  if (l == nullptr) {
    NullError(kName);
    return 0;
  }
  // Zero-based, so 15 rows and 42 columns can be addressed, fewer than the counts
  // MakeDefineWindowCommand accepts.
  if (!In(l->row, 0, 14) || !In(l->column, 0, 41)) {
    std::printf("%s() ERROR - one or more parameters out of range (row = %d, column = %d)\n",
                kName, l->row, l->column);
    return 0;
  }
  uint8_t b[3] = {cc708::kSPL};
  cc708::WriteParameters(b, *l);
  return WriteCommand(kName, index, b, 3, next);
}

int CQRX8CaptionEncoder708::MakeSetWindowAttributesCommand(int index, const WindowAttributes* a,
                                                           int* next) {
  static const char kName[] = "MakeSetWindowAttributesCommand";
  if (a == nullptr) {
    NullError(kName);
    return 0;
  }
  // The fill colour is checked with its opacity and the border colour without, as the command has
  // no border opacity.
  if (!In(a->justify, 0, 3) || !In(a->printDirection, 0, 3) || !In(a->scrollDirection, 0, 3) ||
      !In(a->displayEffect, 0, 2) || !In(a->effectDirection, 0, 3) ||
      !In(a->effectSpeed, 0, 15) || !ColorOk(a->fillColor, true) || !In(a->borderType, 0, 5) ||
      !ColorOk(a->borderColor, false)) {
    ParameterError(kName);
    return 0;
  }
  uint8_t b[5] = {cc708::kSWA};
  cc708::WriteParameters(b, *a);
  return WriteCommand(kName, index, b, 5, next);
}
