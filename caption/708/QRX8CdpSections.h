// SMPTE 334-2 caption distribution packet: the section identifiers, the
// header's fields and flags, the frame-rate table, the cc_data triple and the
// ccsvcinfo entry, shared by the CDP writer, both walks of the decoder and
// the 708-to-708 re-packer.
#pragma once

#include <cstdint>

namespace cdp {

// cdp_identifier, the packet's first two bytes (0x9669).
constexpr uint8_t kIdentifierHigh = 0x96;
constexpr uint8_t kIdentifierLow = 0x69;

constexpr uint8_t kTimeCodeSectionId = 0x71;  // time_code_section_id
constexpr uint8_t kCCDataSectionId = 0x72;    // ccdata_id
constexpr uint8_t kSvcInfoSectionId = 0x73;   // ccsvcinfo_id
constexpr uint8_t kFooterId = 0x74;           // cdp_footer_id
// future_section_id: sections a decoder of today skips by their length.
constexpr uint8_t kFutureSectionFirst = 0x75;
constexpr uint8_t kFutureSectionLast = 0xEF;

constexpr bool IsFutureSectionId(uint8_t id) {
  return id >= kFutureSectionFirst && id <= kFutureSectionLast;
}

constexpr int kHeaderSize = 7;           // identifier, length, rate, flags, sequence
constexpr int kTimeCodeSectionSize = 5;  // id and four timecode bytes
constexpr int kFooterSize = 4;           // id, sequence, packet_checksum
constexpr int kCCDataEntrySize = 3;      // cc_valid/cc_type byte and two data bytes
constexpr int kSvcInfoEntrySize = 7;
// Header and footer: anything shorter cannot be a CDP. cdp_length is one
// byte, so no CDP is longer than 255 bytes.
constexpr int kMinSize = kHeaderSize + kFooterSize;
constexpr int kMaxSize = 255;

// id, cc_count byte and the triples.
constexpr int CCDataSectionSize(int ccCount) { return 2 + kCCDataEntrySize * ccCount; }
// id, svc_count byte and the entries.
constexpr int SvcInfoSectionSize(int svcCount) { return 2 + kSvcInfoEntrySize * svcCount; }
// id, length byte and the data.
constexpr int FutureSectionSize(int length) { return 2 + length; }

// ---- cdp_header ----
// Byte offsets of its fields; the sequence counter is sent high byte first,
// in the header and again in the footer, one byte behind its id.
constexpr int kLengthOffset = 2;     // cdp_length: the whole packet, identifier to checksum
constexpr int kFrameRateOffset = 3;  // cdp_frame_rate in bits 7-4, bits 3-0 reserved (1111)
constexpr int kFlagsOffset = 4;
constexpr int kSequenceOffset = 5;   // cdp_hdr_sequence_cntr
constexpr int kFooterSequenceOffset = 1;  // cdp_ftr_sequence_cntr, from the footer's id
constexpr int kFrameRateShift = 4;
constexpr uint8_t kFrameRateReserved = 0x0F;

constexpr uint8_t FrameRateByte(int code) {
  return static_cast<uint8_t>(code << kFrameRateShift | kFrameRateReserved);
}
constexpr int FrameRateCode(uint8_t byte) { return byte >> kFrameRateShift; }
constexpr uint16_t ReadSequence(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] << 8 | at[1]);
}
inline void WriteSequence(uint8_t* at, uint16_t sequence) {
  at[0] = static_cast<uint8_t>(sequence >> 8);
  at[1] = static_cast<uint8_t>(sequence);
}

// The flags byte: which sections follow, the ccsvcinfo section's own start,
// change and complete bits, and a reserved bit sent as 1.
constexpr uint8_t kTimeCodePresent = 0x80;
constexpr uint8_t kCCDataPresent = 0x40;
constexpr uint8_t kSvcInfoPresent = 0x20;
constexpr uint8_t kSvcInfoStartFlag = 0x10;
constexpr uint8_t kSvcInfoChangeFlag = 0x08;
constexpr uint8_t kSvcInfoCompleteFlag = 0x04;
constexpr uint8_t kCaptionServiceActive = 0x02;
constexpr uint8_t kFlagsReserved = 0x01;

// A CDP of this system: cc_data, an active caption service, no time code.
constexpr uint8_t kWrittenFlags = kCCDataPresent | kCaptionServiceActive | kFlagsReserved;

// ---- Frame rates ----
// cdp_frame_rate, cc_count and the triples given to 608 pairs, by the card's
// frame-rate index 1 to 8 (row 0 for any other index). cc_count keeps the
// DTVCC rate at 600 triples per second; 608 pairs go one field per CDP at
// 59.94/60, both at 29.97/30 and with a 2-3 cadence at 23.98/24; 25 and 50
// carry no 608 service.
struct FrameRate {
  int code;
  int ccCount;
  int triples608;
};
constexpr int kFrameRateIndexCount = 8;
constexpr FrameRate kFrameRates[kFrameRateIndexCount + 1] = {
    {0, 0, 0},  {8, 10, 1}, {7, 10, 1}, {5, 20, 2}, {4, 20, 2},
    {3, 24, 0}, {2, 25, 3}, {1, 25, 3}, {6, 12, 0},
};
constexpr bool IsFrameRateIndex(int index) { return index >= 1 && index <= kFrameRateIndexCount; }
constexpr const FrameRate& FrameRateOf(int index) {
  return kFrameRates[IsFrameRateIndex(index) ? index : 0];
}

// cdp_length of a CDP at cc_count without a ccsvcinfo section; a section
// adds SvcInfoSectionSize.
constexpr int CdpLength(int ccCount) {
  return kHeaderSize + CCDataSectionSize(ccCount) + kFooterSize;
}

// ---- ccdata_section ----
// The count byte: marker bits 111 above the 5-bit cc_count.
constexpr uint8_t kCCCountMarker = 0xE0;
constexpr uint8_t kCCCountMask = 0x1F;
constexpr uint8_t CCCountByte(int ccCount) {
  return static_cast<uint8_t>(kCCCountMarker | (ccCount & kCCCountMask));
}
constexpr int CCCount(uint8_t byte) { return byte & kCCCountMask; }

// First byte of a triple: marker bits 11111, cc_valid, cc_type.
constexpr uint8_t kTripleMarker = 0xF8;
constexpr uint8_t kTripleValid = 0x04;
constexpr uint8_t kTripleTypeMask = 0x03;
enum CCType : int {
  kNtscField1 = 0,   // 608 pair of field 1
  kNtscField2 = 1,   // 608 pair of field 2
  kDtvccData = 2,    // caption channel packet bytes
  kDtvccStart = 3,   // first two bytes of a caption channel packet
};
constexpr uint8_t TripleHead(bool valid, int type) {
  return static_cast<uint8_t>(kTripleMarker | (valid ? kTripleValid : 0) | type);
}
constexpr int TripleValid(uint8_t head) { return (head & kTripleValid) != 0 ? 1 : 0; }
constexpr int TripleType(uint8_t head) { return head & kTripleTypeMask; }

// ---- ccsvcinfo_section ----
// The count byte: a reserved bit sent as 1, svc_info_start, _change and
// _complete, and the 4-bit svc_count. The header's flags carry the same three
// bits two places lower.
constexpr uint8_t kSvcInfoReserved = 0x80;
constexpr uint8_t kSvcInfoStart = 0x40;
constexpr uint8_t kSvcInfoChange = 0x20;
constexpr uint8_t kSvcInfoComplete = 0x10;
constexpr uint8_t kSvcCountMask = 0x0F;
constexpr int kSvcInfoToFlagsShift = 2;
constexpr int kMaxSvcCount = 15;

// One entry, seven bytes; reserved bits are sent as 1:
//   e0      reserved bit 7, csn_size bit 6; set: reserved bit 5 and
//           caption_service_number in bits 4-0, clear: the number in bits 5-0
//   e1-e3   language, ISO 639
//   e4      digital_cc bit 7; set: reserved bit 6 and the service number in
//           bits 5-0, clear: reserved bits 6-1 and line21_field in bit 0
//   e5      easy_reader bit 7, wide_aspect_ratio bit 6, reserved bits 5-0
//   e6      reserved
constexpr int kEntryLanguage = 1;
constexpr int kEntryService = 4;  // e4
constexpr int kEntryFlags = 5;    // e5
constexpr uint8_t kCsnSize = 0x40;
constexpr uint8_t kDigitalCC = 0x80;
constexpr uint8_t kEasyReader = 0x80;
constexpr uint8_t kWideAspect = 0x40;
constexpr uint8_t kEntryReserved = 0xFF;

constexpr int EntryServiceNumber(uint8_t e0) {
  return (e0 & kCsnSize) ? (e0 & 0x1F) : (e0 & 0x3F);
}
// Numbers above 31 need the 6-bit form.
constexpr uint8_t EntryServiceNumberByte(int number) {
  return static_cast<uint8_t>(number <= 0x1F ? 0xA0 | kCsnSize | number : 0x80 | number);
}
constexpr int EntryDigitalCC(uint8_t e4) { return (e4 & kDigitalCC) != 0 ? 1 : 0; }
constexpr int EntryDigitalServiceNumber(uint8_t e4) { return e4 & 0x3F; }
constexpr int EntryLine21Field(uint8_t e4) { return e4 & 1; }
constexpr uint8_t EntryServiceByte(bool digital, int number, int line21Field) {
  return static_cast<uint8_t>(digital ? kDigitalCC | 0x40 | (number & 0x3F)
                                      : 0x7E | (line21Field & 1));
}
constexpr int EntryEasyReader(uint8_t e5) { return (e5 & kEasyReader) != 0 ? 1 : 0; }
constexpr int EntryWideAspect(uint8_t e5) { return (e5 & kWideAspect) != 0 ? 1 : 0; }
constexpr uint8_t EntryFlagsByte(bool easyReader, bool wideAspect) {
  return static_cast<uint8_t>((easyReader ? kEasyReader : 0) | (wideAspect ? kWideAspect : 0) |
                              0x3F);
}

// packet_checksum: what makes the 8-bit sum of the packet's bytes 0, from the
// sum of the bytes before it.
constexpr uint8_t PacketChecksum(unsigned sum) {
  return static_cast<uint8_t>((256 - sum % 256) % 256);
}

// A section starting at p lies within the size bytes held.
constexpr bool SectionFits(int p, int sectionSize, int size) { return p + sectionSize <= size; }
// The service information section is taken only with a byte after it: a
// complete packet always has its footer there.
constexpr bool SvcInfoSectionFits(int p, int svcCount, int size) {
  return p + SvcInfoSectionSize(svcCount) < size;
}

}  // namespace cdp
