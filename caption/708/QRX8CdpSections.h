// SMPTE 334-2 caption distribution packet: the section identifiers and the
// lengths of the sections, shared by the CDP writer, both walks of the
// decoder and the 708-to-708 re-packer.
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

// id, cc_count byte and the triples.
constexpr int CCDataSectionSize(int ccCount) { return 2 + kCCDataEntrySize * ccCount; }
// id, svc_count byte and the entries.
constexpr int SvcInfoSectionSize(int svcCount) { return 2 + kSvcInfoEntrySize * svcCount; }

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
