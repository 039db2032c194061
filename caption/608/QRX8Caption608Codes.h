// CEA-608 control codes: the channel fold of the first byte, the code groups
// as predicates and the miscellaneous control commands. Bytes are given with
// their parity bit already removed.
#pragma once

#include <cstdint>

namespace cc608 {

// Data channel 2 (CC2, CC4, T2, T4) sends the channel 1 codes with bit 3 of
// the first byte set; folded, both channels read as channel 1.
constexpr uint8_t kDataChannel2Bit = 0x08;
constexpr uint8_t FoldChannel(uint8_t c1) { return static_cast<uint8_t>(c1 & ~kDataChannel2Bit); }

// First bytes of the two-byte control codes, both data channels.
constexpr bool IsControlCode(uint8_t c1) { return c1 >= 0x10 && c1 <= 0x1F; }
constexpr bool IsDataChannel2(uint8_t c1) { return (c1 & kDataChannel2Bit) != 0; }
// XDS control codes, first bytes sent on field 2 only: for each of the
// classes 1 to 7 (Current, Future, Channel, Misc, Public Service, Reserved,
// Private Data) a start code 2n - 1 and a continue code 2n, which resumes an
// interrupted packet; then the end code, whose second byte is the checksum.
constexpr uint8_t kXdsFirstClassCode = 0x01;  // Current start
constexpr uint8_t kXdsLastClassCode = 0x0E;   // Private Data continue
constexpr uint8_t kXdsEnd = 0x0F;
constexpr uint8_t XdsStart(int xdsClass) { return static_cast<uint8_t>(2 * xdsClass - 1); }
constexpr uint8_t XdsContinue(int xdsClass) { return static_cast<uint8_t>(2 * xdsClass); }
constexpr bool IsXdsControl(uint8_t c1) { return c1 >= kXdsFirstClassCode && c1 <= kXdsEnd; }
// A start or continue code, and the class it names.
constexpr bool IsXdsClassCode(uint8_t c1) {
  return c1 >= kXdsFirstClassCode && c1 <= kXdsLastClassCode;
}
constexpr bool IsXdsStart(uint8_t c1) { return (c1 & 1) != 0; }
constexpr int XdsClassOf(uint8_t c1) { return (c1 + 1) / 2; }

// Miscellaneous control commands: 0x14 (field 1) or 0x15 (field 2), folded.
constexpr uint8_t kMiscFirstField1 = 0x14;
constexpr uint8_t kMiscFirstField2 = 0x15;
constexpr bool IsMiscControl(uint8_t c1) {
  return FoldChannel(c1) == kMiscFirstField1 || FoldChannel(c1) == kMiscFirstField2;
}

enum MiscCommand : uint8_t {
  kRCL = 0x20,  // resume caption loading
  kBS = 0x21,   // backspace
  kAOF = 0x22,  // alarm off (reserved)
  kAON = 0x23,  // alarm on (reserved)
  kDER = 0x24,  // delete to end of row
  kRU2 = 0x25,  // roll-up, 2 rows
  kRU3 = 0x26,
  kRU4 = 0x27,
  kFON = 0x28,  // flash on
  kRDC = 0x29,  // resume direct captioning (paint-on)
  kTR = 0x2A,   // text restart
  kRTD = 0x2B,  // resume text display
  kEDM = 0x2C,  // erase displayed memory
  kCR = 0x2D,   // carriage return
  kENM = 0x2E,  // erase non-displayed memory
  kEOC = 0x2F,  // end of caption (flip memories)
};
constexpr bool IsMiscCommand(uint8_t c1, uint8_t c2) {
  return IsMiscControl(c1) && c2 >= kRCL && c2 <= kEOC;
}

// Background attributes: 0x10 0x20-0x2F.
constexpr bool IsBackgroundAttribute(uint8_t c1, uint8_t c2) {
  return FoldChannel(c1) == 0x10 && c2 >= 0x20 && c2 <= 0x2F;
}
// Mid-row codes, 0x11 0x20-0x2F, and special characters, 0x11 0x30-0x3F.
constexpr uint8_t kMidRowAndSpecialSet = 0x11;
constexpr bool IsMidRow(uint8_t c1, uint8_t c2) {
  return FoldChannel(c1) == kMidRowAndSpecialSet && c2 >= 0x20 && c2 <= 0x2F;
}
constexpr bool IsSpecialCharacter(uint8_t c1, uint8_t c2) {
  return FoldChannel(c1) == kMidRowAndSpecialSet && c2 >= 0x30 && c2 <= 0x3F;
}
// Extended characters: 0x12 (Spanish, French) and 0x13 (Portuguese, German,
// Danish), 0x20-0x3F.
constexpr uint8_t kExtendedSet1 = 0x12;
constexpr uint8_t kExtendedSet2 = 0x13;
constexpr bool IsExtendedCharacter(uint8_t c1, uint8_t c2) {
  return (FoldChannel(c1) == kExtendedSet1 || FoldChannel(c1) == kExtendedSet2) && c2 >= 0x20 &&
         c2 <= 0x3F;
}
// 0x17: tab offsets 0x21-0x23, character sets 0x24-0x2A, and the background
// transparent / foreground black attributes 0x2D-0x2F.
constexpr bool IsTabGroup(uint8_t c1) { return FoldChannel(c1) == 0x17; }
constexpr bool IsTabOffset(uint8_t c1, uint8_t c2) {
  return IsTabGroup(c1) && c2 >= 0x21 && c2 <= 0x23;
}
constexpr bool IsCharacterSet(uint8_t c1, uint8_t c2) {
  return IsTabGroup(c1) && c2 >= 0x24 && c2 <= 0x2A;
}
constexpr bool IsTabGroupAttribute(uint8_t c1, uint8_t c2) {
  return IsTabGroup(c1) && c2 >= 0x2D && c2 <= 0x2F;
}
// Preamble address codes: any control first byte, 0x40-0x7F.
constexpr bool IsPac(uint8_t c1, uint8_t c2) { return IsControlCode(c1) && c2 >= 0x40 && c2 <= 0x7F; }

}  // namespace cc608
