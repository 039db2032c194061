// Bitmap font of the 608 caption renderer: one glyph per stored 608 code
// from the space to kCode608Last (glyph = code - 0x20), 18 rows of 16
// pixels, bit 15 the leftmost.
#pragma once

#include <cstdint>

#include "caption/608/QRX8Caption608Types.h"

enum : int {
  kCaption608FontFirstCode = 0x20,
  kCaption608FontGlyphs = kCode608Last - kCaption608FontFirstCode + 1,
  kCaption608FontRows = 18,
};

extern const uint16_t kCaption608Font[kCaption608FontGlyphs][kCaption608FontRows];
