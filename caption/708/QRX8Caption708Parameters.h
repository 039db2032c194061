// CEA-708 command parameter layouts: where each field of the parameter
// records sits in the bytes of its command (byte 0 being the command code),
// stated once per record. The command parser and the console dump read the
// records through them; the builders write the records through them.
//
// Reading gives every field as sent. Writing takes a record as the encoding
// side holds it: DefineWindow's rowCount and colCount are the real counts
// there and go out minus one, so a record read back holds them minus one. A
// flag is sent as set when its value is nonzero.
#pragma once

#include <cstdint>

#include "caption/708/QRX8CaptionTypes.h"

// Everything here is inlined into its use, where the places fold into
// constant shifts and masks: the builders run on the frame path.
#define KR9_INLINE inline __attribute__((always_inline))

namespace cc708 {

// One field: width bits from bit shift up of command byte `byte`. The
// record's value from its bit `from` on goes there (a field split over two
// bytes has a part for each), less `bias`. A flag is sent as 1 when nonzero.
struct BitField {
  int byte;
  int shift;
  int width;
  int from = 0;
  int bias = 0;
  bool flag = false;

  constexpr int Mask() const { return (1 << width) - 1; }
  constexpr int Read(const uint8_t* command) const { return (command[byte] >> shift) & Mask(); }
  // ORs the value into the command byte.
  KR9_INLINE void Write(uint8_t* command, int32_t value) const {
    const int sent = flag ? (value != 0 ? 1 : 0) : ((value - bias) >> from) & Mask();
    command[byte] = static_cast<uint8_t>(command[byte] | sent << shift);
  }
};

// A flag: bit `bit` of command byte `byte`.
constexpr BitField Flag(int byte, int bit) { return BitField{byte, bit, 1, 0, 0, true}; }

// A colour byte: opacity in bits 7-6 where the colour has one, then red,
// green and blue in two bits each. Edge and border colours carry no opacity:
// it reads as 0 and is not sent.
struct ColorField {
  int byte;
  bool withOpacity;

  static constexpr int kOpacityShift = 6, kRedShift = 4, kGreenShift = 2, kBlueShift = 0;
  static constexpr int kMask = 3;

  constexpr int Part(const uint8_t* command, int shift) const {
    return (command[byte] >> shift) & kMask;
  }
  constexpr CaptionColor Read(const uint8_t* command) const {
    return CaptionColor{Part(command, kRedShift), Part(command, kGreenShift),
                        Part(command, kBlueShift),
                        withOpacity ? Part(command, kOpacityShift) : 0};
  }
  // ORs the colour into the command byte, built whole first.
  KR9_INLINE void Write(uint8_t* command, const CaptionColor& c) const {
    const int bits = (withOpacity ? (c.opacity & kMask) << kOpacityShift : 0) |
                     (c.red & kMask) << kRedShift | (c.green & kMask) << kGreenShift |
                     (c.blue & kMask) << kBlueShift;
    command[byte] = static_cast<uint8_t>(command[byte] | bits);
  }
};

// The layouts: each hands every field of the record with its place to v.

// SetPenAttributes: b1 text tag, offset, pen size; b2 italics, underline,
// edge type, font style.
template <class V>
KR9_INLINE void VisitFields(PenAttributes& a, V&& v) {
  v(a.textTag, BitField{1, 4, 4});
  v(a.offset, BitField{1, 2, 2});
  v(a.penSize, BitField{1, 0, 2});
  v(a.italics, Flag(2, 7));
  v(a.underline, Flag(2, 6));
  v(a.edgeType, BitField{2, 3, 3});
  v(a.fontStyle, BitField{2, 0, 3});
}

// SetPenColor: foreground, background, edge.
template <class V>
KR9_INLINE void VisitFields(PenColor& c, V&& v) {
  v(c.foreground, ColorField{1, true});
  v(c.background, ColorField{2, true});
  v(c.edge, ColorField{3, false});
}

// SetPenLocation: b1 row, b2 column.
template <class V>
KR9_INLINE void VisitFields(PenLocation& l, V&& v) {
  v(l.row, BitField{1, 0, 4});
  v(l.column, BitField{2, 0, 6});
}

// SetWindowAttributes: b1 fill colour; b2 border type (low bits), border
// colour; b3 border type (third bit), word wrap, print direction, scroll
// direction, justify; b4 effect speed, effect direction, display effect.
template <class V>
KR9_INLINE void VisitFields(WindowAttributes& a, V&& v) {
  v(a.fillColor, ColorField{1, true});
  v(a.borderType, BitField{2, 6, 2});
  v(a.borderColor, ColorField{2, false});
  v(a.borderType, BitField{3, 7, 1, 2});
  v(a.wordWrap, Flag(3, 6));
  v(a.printDirection, BitField{3, 4, 2});
  v(a.scrollDirection, BitField{3, 2, 2});
  v(a.justify, BitField{3, 0, 2});
  v(a.effectSpeed, BitField{4, 4, 4});
  v(a.effectDirection, BitField{4, 2, 2});
  v(a.displayEffect, BitField{4, 0, 2});
}

// DefineWindow: b1 visible, row lock, column lock, priority; b2 relative
// position, anchor vertical; b3 anchor horizontal; b4 anchor point, row count;
// b5 column count; b6 window style, pen style.
template <class V>
KR9_INLINE void VisitFields(WindowParameters& p, V&& v) {
  v(p.visible, Flag(1, 5));
  v(p.rowLock, Flag(1, 4));
  v(p.colLock, Flag(1, 3));
  v(p.priority, BitField{1, 0, 3});
  v(p.relativePos, Flag(2, 7));
  v(p.anchorV, BitField{2, 0, 7});
  v(p.anchorH, BitField{3, 0, 8});
  v(p.anchorPt, BitField{4, 4, 4});
  v(p.rowCount, BitField{4, 0, 4, 0, 1});
  v(p.colCount, BitField{5, 0, 6, 0, 1});
  v(p.windowStyleID, BitField{6, 3, 3});
  v(p.penStyleID, BitField{6, 0, 3});
}

// Reads each field into a zeroed record; a split field gathers its parts.
struct FieldReader {
  const uint8_t* command;
  KR9_INLINE void operator()(int32_t& value, const BitField& f) const {
    value |= f.Read(command) << f.from;
  }
  KR9_INLINE void operator()(CaptionColor& color, const ColorField& f) const {
    color = f.Read(command);
  }
};

struct FieldWriter {
  uint8_t* command;
  KR9_INLINE void operator()(int32_t value, const BitField& f) const { f.Write(command, value); }
  KR9_INLINE void operator()(const CaptionColor& color, const ColorField& f) const {
    f.Write(command, color);
  }
};

// The record of the command at command.
template <class Record>
KR9_INLINE Record ReadParameters(const uint8_t* command) {
  Record r{};
  VisitFields(r, FieldReader{command});
  return r;
}

// The record's fields into the command's zeroed parameter bytes. The writer
// only reads the fields it is handed.
template <class Record>
KR9_INLINE void WriteParameters(uint8_t* command, const Record& r) {
  VisitFields(const_cast<Record&>(r), FieldWriter{command});
}

}  // namespace cc708

#undef KR9_INLINE
