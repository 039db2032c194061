// CEA-608 channel state types: the caption mode and the attribute word of
// one caption-memory cell.
#pragma once

#include <cstdint>

// Caption mode of one 608 channel.
enum QRX8Caption608Mode : int {
  kCaptionModeNone = 0,
  kCaptionModePopOn = 1,     // RCL, EOC
  kCaptionModeRollUp2 = 2,   // RU2
  kCaptionModeRollUp3 = 3,   // RU3
  kCaptionModeRollUp4 = 4,   // RU4
  kCaptionModePaintOn = 5,   // RDC
};

inline bool IsRollUpMode(int mode) { return mode >= kCaptionModeRollUp2 && mode <= kCaptionModeRollUp4; }

// Attribute word of one caption-memory cell, most significant bit first:
// explicit, flash, italics, underline, foreground (3 bits), background
// (3 bits), background opacity (2 bits); bits 19-0 unused.
typedef uint32_t CellAttributes;

// 608 colour numbers, as foreground and background colours.
enum : uint32_t {
  kColor608White = 0,
  kColor608Green = 1,
  kColor608Blue = 2,
  kColor608Cyan = 3,
  kColor608Red = 4,
  kColor608Yellow = 5,
  kColor608Magenta = 6,
  kColor608Black = 7,
};

// Background opacities.
enum : uint32_t {
  kOpacity608Opaque = 0,
  kOpacity608SemiTransparent = 1,
  kOpacity608Transparent = 2,
};

namespace cell_attr {

constexpr CellAttributes kExplicit = 0x80000000u;
constexpr CellAttributes kFlash = 0x40000000u;
constexpr CellAttributes kItalics = 0x20000000u;
constexpr CellAttributes kUnderline = 0x10000000u;
constexpr int kForegroundShift = 25;
constexpr CellAttributes kForegroundMask = 0x7u << kForegroundShift;
constexpr int kBackgroundShift = 22;
constexpr CellAttributes kBackgroundMask = 0x7u << kBackgroundShift;
constexpr int kOpacityShift = 20;
constexpr CellAttributes kOpacityMask = 0x3u << kOpacityShift;
// Bits 31-20 of every word.
constexpr CellAttributes kUsedMask = 0xFFF00000u;
// White on black, opaque, not explicit: bits 31-20 read 0x01C.
constexpr CellAttributes kDefault = kColor608Black << kBackgroundShift;

inline uint32_t Foreground(CellAttributes a) { return (a & kForegroundMask) >> kForegroundShift; }
inline uint32_t Background(CellAttributes a) { return (a & kBackgroundMask) >> kBackgroundShift; }
inline uint32_t Opacity(CellAttributes a) { return (a & kOpacityMask) >> kOpacityShift; }
inline CellAttributes WithForeground(CellAttributes a, uint32_t c) {
  return (a & ~kForegroundMask) | ((c & 7u) << kForegroundShift);
}
inline CellAttributes WithBackground(CellAttributes a, uint32_t c) {
  return (a & ~kBackgroundMask) | ((c & 7u) << kBackgroundShift);
}
inline CellAttributes WithOpacity(CellAttributes a, uint32_t o) {
  return (a & ~kOpacityMask) | ((o & 3u) << kOpacityShift);
}

}  // namespace cell_attr

// Codes of a caption-memory cell: 0 an empty cell, 0x20-0x7F the basic
// character set as received, and above it codes of the decoder's own. Every
// code from 0x20 to kCode608Last has a glyph in the renderer's font.
enum : uint8_t {
  // The special characters 0x11 0x30-0x3F, in the order of their second byte.
  kCode608SpecialFirst = 0x80,
  kCode608TransparentSpace = 0x89,  // never stored: its cell stays empty
  kCode608SpecialLast = 0x8F,
  // The cell a mid-row code or flash on takes; shown as a space.
  kCode608Placeholder = 0x90,
  // Never stored: the font's blank glyph the renderer draws the underline on.
  kCode608UnderlineGlyph = 0x91,
  // Extended characters whose basic-set look-alike would be a position that
  // holds an accented letter in the 608 basic set (0x2A is a acute there,
  // not the asterisk): each is stored as a code of its own and drawn with
  // its own glyph.
  kCode608Asterisk = 0x92,
  kCode608OpeningSingleQuote,
  kCode608EmDash,
  kCode608OpeningBrace,
  kCode608ClosingBrace,
  kCode608Backslash,
  kCode608Caret,
  kCode608Underbar,
  kCode608Pipe,
  kCode608Tilde,
  kCode608BrokenBar,
  kCode608Last = kCode608BrokenBar,
};

// The code of the special character whose second byte is c2 (0x30-0x3F).
constexpr uint8_t Code608Special(uint8_t c2) {
  return static_cast<uint8_t>(kCode608SpecialFirst + (c2 & 0x0F));
}

// A stored cell code as a screen dump shows it on the console: a space for an
// empty cell, a basic-set look-alike for the special characters and for the
// extended characters stored as codes of their own, any other code as the
// byte it is.
inline char Caption608DumpChar(uint8_t code) {
  static const char kLookAlike[17] = "Ro5?TcLba eaeiou";
  static const char kOwnLookAlike[12] = "*`_{}\\^_|~|";
  if (code == 0) return ' ';
  if (code >= kCode608SpecialFirst && code <= kCode608SpecialLast)
    return kLookAlike[code - kCode608SpecialFirst];
  if (code >= kCode608Asterisk && code <= kCode608Last)
    return kOwnLookAlike[code - kCode608Asterisk];
  return static_cast<char>(code);
}
