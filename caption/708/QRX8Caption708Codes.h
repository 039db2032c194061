// CEA-708 service-block codes as data: the code space of one byte, and of the
// byte after EXT1, as ranges with their command length, name and code set.
// The command parser, its console dump and the builders take their opcodes
// and lengths from here.
#pragma once

#include <cstdint>

namespace cc708 {

// Code sets, as the window model takes a character's set.
enum CodeSet : int {
  kC0 = 0,
  kG0 = 1,  // ASCII, 0x20-0x7F
  kC1 = 2,
  kG1 = 3,  // Latin-1, 0xA0-0xFF
  kC2 = 4,
  kG2 = 5,  // EXT1 0x20-0x7F: extra symbols
  kC3 = 6,
  kG3 = 7,  // EXT1 0xA0-0xFF: the [CC] icon
};

// C0 codes.
constexpr uint8_t kNUL = 0x00;
constexpr uint8_t kETX = 0x03;  // end of text
constexpr uint8_t kBS = 0x08;   // backspace
constexpr uint8_t kFF = 0x0C;   // form feed
constexpr uint8_t kCR = 0x0D;   // carriage return
constexpr uint8_t kHCR = 0x0E;  // horizontal carriage return
constexpr uint8_t kEXT1 = 0x10; // the next byte is of C2, G2, C3 or G3
constexpr uint8_t kP16 = 0x18;  // 16-bit character follows

// C1 codes (window and pen commands).
constexpr uint8_t kCW0 = 0x80;  // SetCurrentWindow 0, to kCW0 + 7
constexpr uint8_t kCLW = 0x88;  // ClearWindows
constexpr uint8_t kDSW = 0x89;  // DisplayWindows
constexpr uint8_t kHDW = 0x8A;  // HideWindows
constexpr uint8_t kTGW = 0x8B;  // ToggleWindows
constexpr uint8_t kDLW = 0x8C;  // DeleteWindows
constexpr uint8_t kDLY = 0x8D;  // Delay
constexpr uint8_t kDLC = 0x8E;  // DelayCancel
constexpr uint8_t kRST = 0x8F;  // Reset
constexpr uint8_t kSPA = 0x90;  // SetPenAttributes
constexpr uint8_t kSPC = 0x91;  // SetPenColor
constexpr uint8_t kSPL = 0x92;  // SetPenLocation
constexpr uint8_t kSWA = 0x97;  // SetWindowAttributes
constexpr uint8_t kDF0 = 0x98;  // DefineWindow 0, to kDF0 + 7

// G0 space, and the G2 transparent space (after EXT1).
constexpr uint8_t kSpace = 0x20;
constexpr uint8_t kTSP = 0x20;

// Command length kVariableLength: EXT1 C3 0x90-0x9F, whose third byte holds
// the command's type in bits 7-6 and the count of the data bytes that follow
// it in bits 4-0.
constexpr int kVariableLength = -1;
constexpr int kVariableHeaderLength = 3;  // EXT1, the code, the type/count byte
constexpr int VariableType(uint8_t b2) { return (b2 >> 6) & 3; }
constexpr int VariableDataCount(uint8_t b2) { return b2 & 0x1F; }

struct CodeRange {
  uint8_t first, last;
  int length;        // bytes of the command, EXT1 included
  const char* name;  // short name of the dump, "???" for reserved codes
  const char* longName;
  CodeSet set;
};

// One byte; EXT1 (0x10) goes on in kExt1Codes.
constexpr CodeRange kCodes[] = {
    {0x00, 0x0F, 1, "???", "", kC0},  // C0 names by C0Name
    {kEXT1, kEXT1, 0, "EXT1", "", kC0},
    {0x11, 0x17, 2, "???", "", kC0},
    {0x18, 0x1F, 3, "???", "", kC0},  // P16 at 0x18
    {0x20, 0x7F, 1, "", "", kG0},
    {kCW0, kCW0 + 7, 1, "CW", "Set Current Window", kC1},
    {kCLW, kCLW, 2, "CLW", "ClearWindows", kC1},
    {kDSW, kDSW, 2, "DSW", "DisplayWindows", kC1},
    {kHDW, kHDW, 2, "HDW", "HideWindows", kC1},
    {kTGW, kTGW, 2, "TGW", "ToggleWindows", kC1},
    {kDLW, kDLW, 2, "DLW", "DeleteWindows", kC1},
    {kDLY, kDLY, 2, "DLY", "Delay", kC1},
    {kDLC, kDLC, 1, "DLC", "DelayCancel", kC1},
    {kRST, kRST, 1, "RST", "Reset", kC1},
    {kSPA, kSPA, 3, "SPA", "SetPenAttributes", kC1},
    {kSPC, kSPC, 4, "SPC", "SetPenColor", kC1},
    {kSPL, kSPL, 3, "SPL", "SetPenLocation", kC1},
    {0x93, 0x96, 1, "???", "", kC1},
    {kSWA, kSWA, 5, "SWA", "SetWindowAttributes", kC1},
    {kDF0, kDF0 + 7, 7, "DF", "DefineWindow", kC1},
    {0xA0, 0xFF, 1, "", "", kG1},
};

// The byte after EXT1.
constexpr CodeRange kExt1Codes[] = {
    {0x00, 0x07, 2, "EXT1", "", kC2},
    {0x08, 0x0F, 3, "EXT1", "", kC2},
    {0x10, 0x17, 4, "EXT1", "", kC2},
    {0x18, 0x1F, 5, "EXT1", "", kC2},
    {0x20, 0x7F, 2, "EXT1", "", kG2},
    {0x80, 0x87, 6, "EXT1", "", kC3},
    {0x88, 0x8F, 7, "EXT1", "", kC3},
    {0x90, 0x9F, kVariableLength, "EXT1", "", kC3},
    {0xA0, 0xFF, 2, "EXT1", "", kG3},
};

// The range holding code; every byte value lies in one.
template <int N>
constexpr const CodeRange& Lookup(const CodeRange (&table)[N], uint8_t code) {
  int i = 0;
  while (i + 1 < N && code > table[i].last) ++i;
  return table[i];
}
inline const CodeRange& CodeOf(uint8_t b0) { return Lookup(kCodes, b0); }
inline const CodeRange& Ext1CodeOf(uint8_t b1) { return Lookup(kExt1Codes, b1); }

}  // namespace cc708
