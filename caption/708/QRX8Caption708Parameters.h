// CEA-708 command parameter layouts: where each field of the parameter
// records sits in the bytes of its command (byte 0 being the command code),
// stated once per record. The command parser and the console dump read the
// records through them; the builders write the records through them.
//
// Reading gives every field as sent. Writing takes a record as the encoding
// side holds it: DefineWindow's rowCount and colCount are the real counts
// there and go out minus one, so a record read back holds them minus one. A
// flag (a one-bit field) is sent as set when its value is nonzero.
#pragma once

#include <cstdint>

#include "caption/708/QRX8CaptionTypes.h"

// Everything here is inlined into its use, where the places fold into
// constant shifts and masks: the builders run on the frame path.
#define KR9_INLINE inline __attribute__((always_inline))

namespace cc708 {

// One field: width bits from bit shift up of command byte `byte`. The
// record's value from its bit `from` on goes there (a field split over two
// bytes has a part for each), less `bias`.
struct BitField {
  int byte;
  int shift;
  int width;
  int from = 0;
  int bias = 0;

  constexpr int Mask() const { return (1 << width) - 1; }
  constexpr int Read(const uint8_t* command) const { return (command[byte] >> shift) & Mask(); }
  // ORs the value into the command byte.
  KR9_INLINE void Write(uint8_t* command, int32_t value) const {
    int sent = (value - bias) >> from;
    if (width == 1) sent = sent != 0 ? 1 : 0;
    command[byte] = static_cast<uint8_t>(command[byte] | (sent & Mask()) << shift);
  }
};

// A colour byte: opacity in bits 7-6 where the colour has one, then red,
// green and blue in two bits each. Edge and border colours carry no opacity:
// it reads as 0 and is not sent.
struct ColorField {
  int byte;
  bool withOpacity;

  constexpr CaptionColor Read(const uint8_t* command) const {
    return CaptionColor{BitField{byte, 4, 2}.Read(command), BitField{byte, 2, 2}.Read(command),
                        BitField{byte, 0, 2}.Read(command),
                        withOpacity ? BitField{byte, 6, 2}.Read(command) : 0};
  }
  KR9_INLINE void Write(uint8_t* command, const CaptionColor& c) const {
    if (withOpacity) BitField{byte, 6, 2}.Write(command, c.opacity);
    BitField{byte, 4, 2}.Write(command, c.red);
    BitField{byte, 2, 2}.Write(command, c.green);
    BitField{byte, 0, 2}.Write(command, c.blue);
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
  v(a.italics, BitField{2, 7, 1});
  v(a.underline, BitField{2, 6, 1});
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
  v(a.wordWrap, BitField{3, 6, 1});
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
  v(p.visible, BitField{1, 5, 1});
  v(p.rowLock, BitField{1, 4, 1});
  v(p.colLock, BitField{1, 3, 1});
  v(p.priority, BitField{1, 0, 3});
  v(p.relativePos, BitField{2, 7, 1});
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

// The record's fields into the command's zeroed parameter bytes.
template <class Record>
KR9_INLINE void WriteParameters(uint8_t* command, Record r) {
  VisitFields(r, FieldWriter{command});
}

}  // namespace cc708

#undef KR9_INLINE
