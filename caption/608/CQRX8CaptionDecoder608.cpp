/*
 * Decodes line-21 pairs from both fields and paints the screen of one channel over a video frame.
 * Each pair goes through SelectChannel, which keeps a current channel per field, and then to one
 * of eight channel decoders or to the XDS decoder. Drawing reads the chosen channel's cells back
 * through GetDisplayChar and copies cached glyph images into the frame, rendering an image the
 * first time a cell needs it. Decoding and drawing share the roll-up offset: a carriage return
 * sets it and each RenderCaptionScreen call counts it down. The caller advances the flash counter
 * itself.
 */
#include "caption/608/CQRX8CaptionDecoder608.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "caption/608/QRX8Caption608Codes.h"
#include "caption/608/QRX8Caption608Font.h"
#include "caption/608/QRX8Caption608Trace.h"

namespace {

// Frame-buffer formats (the card's numbering).
const int kFormat8BitYCbCr = 1;  // 4:2:2, Cb Y Cr Y: the only one glyphs are drawn in

// Codes of the renderer's own.
const uint8_t kCodeSpace = 0x20;
const uint8_t kCodeBlock = 0x7F;  // drawn for anything without a glyph
const int kGlyphBlock = kCodeBlock - kCaption608FontFirstCode;
const int kGlyphFlashBlank = kCode608Placeholder - kCaption608FontFirstCode;  // a blank

// Font rows sit on glyph lines 2-19; the underline takes lines 22 and 23.
const int kFontTopLine = 2;
const int kUnderlineFirstLine = 22;
const int kUnderlineLastLine = 23;
// Bit tested for each pixel column; an upright row is shifted up by 3 so its
// 16 pixels land on columns 1-16, an italic one by line / 7 (0 to 3).
const int kPixelBit = 19;
const int kUprightShift = 3;
const int kItalicStep = 7;
// Flashing cells are blank in frames 16-29 of the counter.
const int kFlashLastShown = 15;
// A carriage return starts the screen one row low; it moves up 2 lines a frame.
const int kRollUpStart = 26;
// From 26 the offset takes 13 rendered frames to reach 0. The step should divide the start evenly,
// or the last move is shorter than the others.
const int kRollUpStep = 2;
// Rasters taller than this get glyphs of twice the size.
const int kDoubleScaleAbove = 900;

struct YCbCr {
  uint8_t y, cb, cr;
};
// 608 colour numbers, 8-bit BT.601 levels.
const YCbCr kColours[8] = {
    {180, 128, 128},  // white
    {112, 72, 58},    // green
    {41, 240, 110},   // blue
    {131, 156, 44},   // cyan
    {81, 90, 240},    // red
    {162, 44, 142},   // yellow
    {84, 184, 198},   // magenta
    {10, 128, 128},   // black
};

const char kDumpRule[] = " -------------------------------- \n";

int AlignmentOf(int format) {
  switch (format) {
    case 0: return 16;
    case 1: case 2: case 3: case 4: case 6: case 7: return 4;
    default: return 1;
  }
}

// Rounds down (towards minus infinity) to a multiple of a positive step.
ptrdiff_t FloorTo(ptrdiff_t v, ptrdiff_t step) {
  // Division truncates towards zero, so a negative value with a remainder needs one more step
  // down: -6 with step 4 gives quotient -1, corrected to -2, and the result -8 rather than -4.
  ptrdiff_t q = v / step;
  if (v % step != 0 && v < 0) --q;
  return q * step;
}

CellAttributes WordOrDefault(const CellAttributes* attributes) {
  return attributes != nullptr ? *attributes : cell_attr::kDefault;
}

// Picks the group of cached images a cell belongs to: colour 3 gives 3 upright and 11 in italics.
// Background, underline and flash are not part of it; DrawCaptionChar deals with those separately.
int Variant(CellAttributes word) {
  return static_cast<int>(cell_attr::Foreground(word)) +
         ((word & cell_attr::kItalics) != 0 ? 8 : 0);
}

}  // namespace

CQRX8CaptionDecoder608::CQRX8CaptionDecoder608()
    : displayChannel(CC1),
      field1Channel(CC1),
      field2Channel(CC3),
      lastControlCode{0, 0},
      rollUpOffset(0),
      flashCounter(0),
      glyphCache(nullptr),
      glyphPresent(nullptr),
      cacheFormat(kFormat8BitYCbCr),
      cacheHeight(0),
      cacheWidth(0),
      glyphRowBytes(0),
      glyphLines(0),
      cacheAlignment(0) {
  for (int i = 0; i < 8; ++i) channelDecoders[i].SetChannel(i);
}

CQRX8CaptionDecoder608::~CQRX8CaptionDecoder608() { FreeGlyphCache(); }

// Clears decoded state and the repeat filter. The display channel, the channel each field is on,
// the flash and roll-up counters and the glyph cache are left as they are.
void CQRX8CaptionDecoder608::Reset() {
  for (int i = 0; i < 8; ++i) {
    channelDecoders[i].Reset();
    channelDecoders[i].SetChannel(i);
  }
  xdsDecoder.Reset();
  lastControlCode[0] = lastControlCode[1] = 0;
}

// XDS is accepted although it has no screen: GetDisplayChar then returns 0 and RenderCaptionScreen
// draws nothing yet still reports success. An out-of-range channel leaves the choice unchanged.
int CQRX8CaptionDecoder608::SetDisplayChannel(int channel) {
  if (channel < CC1 || channel > XDS) return 0;
  displayChannel = channel;
  return 1;
}

int CQRX8CaptionDecoder608::AdvanceFlashCounter() {
  flashCounter = (flashCounter + 1) % kFlashPeriod;
  return 1;
}

int CQRX8CaptionDecoder608::Decode608Data(const Caption608Data* data) {
  if (data == nullptr) return 1;
  int result = 1;
  if (data[0].valid) result = Decode608Pair(data[0].char1, data[0].char2, 1);
  if (data[1].valid) result = Decode608Pair(data[1].char1, data[1].char2, 2);
  return result;
}

uint8_t CQRX8CaptionDecoder608::GetDisplayChar(int row, int column, CellAttributes* attributes) {
  // XDS passes SetDisplayChannel but lies past the end of the eight decoders, so it must be
  // stopped before the index. The attributes are not written in that case.
  if (displayChannel < CC1 || displayChannel > Text4) return 0;
  return channelDecoders[displayChannel].GetChar(row, column, attributes);
}

// Reads a whole row before drawing it, because the border of a cell depends on both neighbours.
// Each call also moves the roll-up on by one step, so calling it twice for one frame scrolls twice
// as fast.
int CQRX8CaptionDecoder608::RenderCaptionScreen(uint8_t* frame, const RasterSize* raster,
                                                int format, int pitch) {
  bool ok = CanDraw(frame, raster, format, pitch);
  if (ok && displayChannel >= CC1 && displayChannel <= Text4) {
    int x0, y0, s;
    Layout(raster, &x0, &y0, &s);
    CellAttributes blank;
    GetDefaultAttributes(&blank);
    uint8_t codes[kScreenCells + 1];
    CellAttributes words[kScreenCells];
    for (int row = 1; ok && row <= CQRX8CaptionDecodeChannel608::kRows; ++row) {
      const int y = y0 + (rollUpOffset + kCellHeight * (row - 1)) * s;
      for (int i = 0; i < kScreenCells; ++i) {
        words[i] = blank;
        codes[i] = GetDisplayChar(row, i, &words[i]);
      }
      codes[kScreenCells] = 0;
      for (int i = 0; i < kScreenCells; ++i) {
        // An empty cell beside a filled one is drawn as a space in default attributes, giving each
        // run of text a margin: text in columns 5-7 also fills cells 4 and 8. Other empty cells
        // leave the picture untouched.
        const bool border = codes[i] == 0 && ((i > 0 && codes[i - 1] != 0) || codes[i + 1] != 0);
        if (codes[i] == 0 && !border) continue;
        // Done here as well as in DrawCaptionChar because that returns nothing; this way a failed
        // allocation stops both loops and is reported.
        if (!EnsureCache(format, raster)) {
          ok = false;
          break;
        }
        const int x = x0 + kCellWidth * s * i;
        if (border)
          DrawCaptionChar(kCodeSpace, &blank, frame, raster, format, x, y, pitch);
        else
          DrawCaptionChar(codes[i], &words[i], frame, raster, format, x, y, pitch);
      }
    }
  }
  rollUpOffset = rollUpOffset > 1 ? rollUpOffset - kRollUpStep : 0;
  return ok ? 1 : 0;
}

// Draws a string with one set of attributes, without the margin cells of RenderCaptionScreen and
// regardless of the display channel. Row and column are clamped to the screen rather than refused,
// and an empty string succeeds without allocating the cache.
int CQRX8CaptionDecoder608::RenderCaptionString(const char* text,
                                                const CellAttributes* attributes,
                                                uint8_t* frame, const RasterSize* raster,
                                                int format, int pitch, int row, int column) {
  if (text == nullptr || !CanDraw(frame, raster, format, pitch)) return 0;
  if (text[0] != 0 && !EnsureCache(format, raster)) return 0;
  const CellAttributes word = WordOrDefault(attributes);
  row = std::min(std::max(row, 1), static_cast<int>(CQRX8CaptionDecodeChannel608::kRows));
  column = std::min(std::max(column, 1), static_cast<int>(CQRX8CaptionDecodeChannel608::kColumns));
  int x0, y0, s;
  Layout(raster, &x0, &y0, &s);
  const int y = y0 + kCellHeight * s * (row - 1);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0) {
    const unsigned char b = *p++;
    uint8_t code;
    bool last = false;
    // 0x11/0x19: the next byte names a special character.
    if (cc608::FoldChannel(b) == cc608::kMidRowAndSpecialSet) {
      if (*p == 0) {
        // A prefix without its second byte: drawn as the block, and the
        // terminator is not consumed.
        code = kCodeBlock;
        last = true;
      } else {
        const uint8_t c2 = *p++;
        code = cc608::IsSpecialCharacter(b, c2) ? Code608Special(c2) : kCodeBlock;
      }
    } else if (b < 0x20 || b > 0x9F) {
      code = kCodeBlock;
    } else {
      code = b;
    }
    DrawCaptionChar(code, &word, frame, raster, format, x0 + kCellWidth * s * column, y, pitch);
    if (last) break;
    // At the last column it stops moving, so further characters overwrite that cell instead of
    // running off the screen.
    if (column < CQRX8CaptionDecodeChannel608::kColumns) ++column;
  }
  return 1;
}

// May be called with no cache: deleting a null pointer does nothing. With glyphCache null,
// CacheMatches fails and the next draw allocates again.
void CQRX8CaptionDecoder608::FreeGlyphCache() {
  delete[] glyphCache;
  delete[] glyphPresent;
  glyphCache = nullptr;
  glyphPresent = nullptr;
  cacheFormat = kFormat8BitYCbCr;
  cacheHeight = cacheWidth = 0;
  glyphRowBytes = glyphLines = cacheAlignment = 0;
}

// Renders the images ahead of time so that the first draws need not. It starts from a new cache
// even when the old one still matches, and covers the default background only; a cell on another
// background is rendered again when drawn. The result tells only whether the allocation worked.
int CQRX8CaptionDecoder608::BuildGlyphCache(int format, const RasterSize* raster) {
  const int result = AllocGlyphCache(format, raster);
  if (!result) return result;
  for (uint32_t fg = 0; fg < 8; ++fg) {
    CellAttributes word;
    GetDefaultAttributes(&word);
    word = cell_attr::WithForeground(word, fg);
    const CellAttributes italic = word | cell_attr::kItalics;
    for (int glyph = 0; glyph < kGlyphs; ++glyph) {
      if (glyph == kUnderlineGlyph) continue;
      CacheGlyph(glyph, &word, raster, format);
      CacheGlyph(glyph, &italic, raster, format);
    }
    const CellAttributes underline = word | cell_attr::kUnderline;
    const CellAttributes italicUnderline = italic | cell_attr::kUnderline;
    CacheGlyph(kUnderlineGlyph, &underline, raster, format);
    CacheGlyph(kUnderlineGlyph, &italicUnderline, raster, format);
  }
  return result;
}

int CQRX8CaptionDecoder608::SetDebugFlags(uint32_t flags) {
  debug.debugFlags = flags;
  for (auto& d : channelDecoders) d.SetDebugFlags(flags);
  xdsDecoder.SetDebugFlags(flags);
  return 1;
}

void CQRX8CaptionDecoder608::SetDebugPrintFunction(DebugPrintFunction function) {
  debug.debugPrintFunction = function;
  for (auto& d : channelDecoders) d.SetDebugPrintFunction(function);
  xdsDecoder.SetDebugPrintFunction(function);
}

void CQRX8CaptionDecoder608::SetDebugFlagShift(uint32_t shift) {
  debug.debugFlagShift = shift;
  for (auto& d : channelDecoders) d.SetDebugFlagShift(shift);
  xdsDecoder.SetDebugFlagShift(shift);
}

int CQRX8CaptionDecoder608::Decode608Pair(uint8_t c1, uint8_t c2, int field) {
  const QRX8Caption608Channel channel = SelectChannel(c1, c2, field);
  if (channel == XDS) return DecodeXDSPair(c1, c2, field);
  return DecodeChannelPair(c1, c2, field, channel);
}

int CQRX8CaptionDecoder608::DecodeChannelPair(uint8_t c1, uint8_t c2, int field, int channel) {
  if (channel == XDS) return DecodeXDSPair(c1, c2, field);
  if (channel < CC1 || channel > Text4) return 0;
  const bool parityGood = channelDecoders[CC1].CheckParity(c1, c2, nullptr) != 0;
  const uint8_t b1 = c1 & 0x7F;
  const uint8_t b2 = c2 & 0x7F;
  const bool control = cc608::IsControlCode(b1);
  const uint16_t code = static_cast<uint16_t>(b1 << 8 | b2);
  uint16_t& last = lastControlCode[field == 1 ? 0 : 1];
  const bool duplicate = control && code == last;
  const bool misc = cc608::IsMiscControl(b1);

  // EDM and ENM heard on a text channel act on the caption channel of the
  // same number.
  int target = channel;
  if (misc && (b2 == cc608::kEDM || b2 == cc608::kENM) && IsTextChannel(channel))
    target = channel - 4;

  // A carriage return moves the screen only where it scrolls: a caption
  // channel in roll-up, a text channel on its bottom row.
  CQRX8CaptionDecodeChannel608& decoder = channelDecoders[channel];
  // Worked out before the pair is parsed, because parsing can change the mode or the row.
  const bool scrolls = IsCaptionChannel(channel) ? IsRollUpMode(decoder.GetCaptionMode())
                                                 : decoder.GetRow() >= decoder.kRows;

  const char* description = "";
  bool dump = false;
  if (!duplicate) {
    channelDecoders[target].Parse608CCData(b1, b2, &description);
    if (description == nullptr) description = "";
    if (misc && b2 == cc608::kCR && channel == displayChannel) {
      if (scrolls) rollUpOffset = kRollUpStart;
      dump = true;
    }
    if (misc && b2 == cc608::kEOC) dump = true;
  }
  // Control codes are normally sent twice. After a duplicate the filter is cleared, so of three
  // equal codes in a row the first and third act; a pair of characters clears it too. Each field
  // has its own filter.
  last = control && !duplicate ? code : 0;

  if ((debug.debugFlags & kTrace608) != 0 && debug.IsOn(kTrace608)) {
    TraceCaption608Pair(debug,
                        {field, GetChannelName(channel), c1, c2, parityGood, b1, b2, description,
                         decoder.GetRow(), decoder.GetColumn(), duplicate},
                        true);
  }
  if (dump && (debug.debugFlags & kTrace608) != 0 && channel == displayChannel) DebugDumpScreen();
  return 1;
}

int CQRX8CaptionDecoder608::DecodeXDSPair(uint8_t c1, uint8_t c2, int field) {
  xdsDecoder.ParseXDSData(c1 & 0x7F, c2 & 0x7F, field);
  return 1;
}

// Character pairs carry no channel, so they go to the channel the field is on. The current decoder
// names the channel for the new pair, and the reference stores it in the field's member for the
// next one; a number out of range changes nothing. Any field but 1 counts as field 2.
QRX8Caption608Channel CQRX8CaptionDecoder608::SelectChannel(uint8_t c1, uint8_t c2, int field) {
  const uint8_t b1 = c1 & 0x7F;
  const uint8_t b2 = c2 & 0x7F;
  QRX8Caption608Channel& current = field == 1 ? field1Channel : field2Channel;
  const QRX8Caption608Channel next =
      current == XDS ? xdsDecoder.GetChannelForCCData(b1, b2, field)
                     : channelDecoders[current].GetChannelForCCData(b1, b2, field);
  if (next >= CC1 && next <= XDS) current = next;
  return current;
}

const char* CQRX8CaptionDecoder608::GetChannelName(int channel) {
  return Caption608ChannelName(channel);
}

void CQRX8CaptionDecoder608::GetDefaultAttributes(CellAttributes* attributes) {
  if (attributes != nullptr) *attributes = cell_attr::kDefault;
}

int CQRX8CaptionDecoder608::IsCaptionChannel(int channel) {
  return channel >= CC1 && channel <= CC4 ? 1 : 0;
}

int CQRX8CaptionDecoder608::IsTextChannel(int channel) {
  return channel >= Text1 && channel <= Text4 ? 1 : 0;
}

void CQRX8CaptionDecoder608::DrawCaptionChar(uint8_t code, const CellAttributes* attributes,
                                             uint8_t* frame, const RasterSize* raster,
                                             int format, int x, int y, int pitch) {
  if (!CanDraw(frame, raster, format, pitch)) return;
  CellAttributes word = WordOrDefault(attributes);
  int glyph = code >= kCaption608FontFirstCode &&
                      code < kCaption608FontFirstCode + kCaption608FontGlyphs
                  ? code - kCaption608FontFirstCode
                  : kGlyphBlock;
  // In the blank phase the cell keeps its background; just the glyph and the underline go.
  const bool blank = (word & cell_attr::kFlash) != 0 && flashCounter > kFlashLastShown;
  if (blank) glyph = kGlyphFlashBlank;
  const bool underline = (word & cell_attr::kUnderline) != 0 && !blank;
  const int variant = Variant(word);
  const int entry = variant * kGlyphs + glyph;
  const int underlineEntry = variant * kGlyphs + kUnderlineGlyph;
  // Stored plus 1 because 0 in glyphPresent means not rendered; background 7 is held as 8. The
  // background is not part of the entry number, so drawing the same glyph on another background
  // replaces its image.
  const int background = static_cast<int>(cell_attr::Background(word)) + 1;

  // Must come before glyphPresent is read: it may allocate the arrays, or replace them when the
  // raster has changed.
  if (!EnsureCache(format, raster)) return;
  if (glyphPresent[entry] != background && !CacheGlyph(glyph, &word, raster, format)) return;
  if (underline && glyphPresent[underlineEntry] != background &&
      !CacheGlyph(kUnderlineGlyph, &word, raster, format))
    return;

  int vertical = 1;
  GetGlyphScale(raster, nullptr, &vertical);
  const uint8_t* image = CacheImage(entry);
  const uint8_t* underlineImage = CacheImage(underlineEntry);
  // Whole 4:2:2 pixel pairs: the offset is aligned within the line, so the
  // chroma phase is the same on every line whatever the pitch.
  const ptrdiff_t start = FloorTo(GetRowBytes(format, x), cacheAlignment);
  const ptrdiff_t lineEnd = std::min(pitch, GetRowBytes(format, raster->width));
  // Clips in bytes. With x = -3 at scale 1 the offset -6 is rounded down to -8; copying starts at
  // frame byte 0 with image byte 8 and ends before frame byte 28, since the image is 36 bytes
  // wide.
  const ptrdiff_t from = std::max<ptrdiff_t>(start, 0);
  const ptrdiff_t to = std::min<ptrdiff_t>(start + glyphRowBytes, lineEnd);
  if (from >= to) return;
  for (int line = 0; line < glyphLines; ++line) {
    const ptrdiff_t fy = static_cast<ptrdiff_t>(y) + line;
    if (fy < 0 || fy >= raster->height) continue;
    const uint8_t* src = (underline && line >= kUnderlineFirstLine * vertical ? underlineImage
                                                                               : image) +
                         static_cast<ptrdiff_t>(line) * glyphRowBytes;
    std::memcpy(frame + fy * pitch + from, src + (from - start), static_cast<size_t>(to - from));
  }
}

// Renders an image and records its background. On failure the record goes to 0, so the next draw
// tries again. It does not allocate: the cache must exist.
int CQRX8CaptionDecoder608::CacheGlyph(int glyph, const CellAttributes* attributes,
                                       const RasterSize* raster, int format) {
  if (glyphCache == nullptr || glyph < 0 || glyph >= kGlyphs) return 0;
  if (format != kFormat8BitYCbCr) return 0;
  const CellAttributes word = WordOrDefault(attributes);
  const int entry = Variant(word) * kGlyphs + glyph;
  const int result = RenderGlyph(glyph, &word, raster, format);
  glyphPresent[entry] = result ? static_cast<int>(cell_attr::Background(word)) + 1 : 0;
  return result;
}

int CQRX8CaptionDecoder608::RenderGlyph(int glyph, const CellAttributes* attributes,
                                        const RasterSize* raster, int format) {
  if (glyph < 0 || glyph >= kGlyphs) return 0;
  // The image has the cache's size only when the cache was built for this
  // raster and format.
  if (!CacheMatches(format, raster) || format != kFormat8BitYCbCr) return 0;
  const CellAttributes word = WordOrDefault(attributes);
  const YCbCr& fg = kColours[cell_attr::Foreground(word)];
  const YCbCr& bg = kColours[cell_attr::Background(word)];
  const bool italic = (word & cell_attr::kItalics) != 0;
  // The underline is composed from its own image when a cell is drawn, so
  // only that image carries it.
  const bool underline = glyph == kUnderlineGlyph;
  int h = 1, v = 1;
  GetGlyphScale(raster, &h, &v);
  uint8_t* out = CacheImage(Variant(word) * kGlyphs + glyph);
  for (int r = 0; r < kCellHeight; ++r) {
    const int fontRow = r - kFontTopLine;
    uint32_t bits = fontRow >= 0 && fontRow < kCaption608FontRows ? kCaption608Font[glyph][fontRow]
                                                                  : 0u;
    bits <<= italic ? r / kItalicStep : kUprightShift;
    const bool underlineRow = underline && r >= kUnderlineFirstLine && r <= kUnderlineLastLine;
    uint8_t* line = out;
    for (int column = 0; column < kCellWidth; ++column) {
      const bool on = underlineRow || (bits & (1u << kPixelBit)) != 0;
      bits <<= 1;
      const YCbCr& c = on ? fg : bg;
      for (int k = 0; k < h; ++k) {
        const int p = column * h + k;
        // Even pixels carry the pair's chroma; odd ones only their luma.
        if ((p & 1) == 0) {
          // Pixel 4 fills bytes 8-10 with Cb, Y and Cr, and pixel 5 just byte 11. At scale 1 an
          // odd column therefore takes the chroma of its left neighbour; at scale 2 each font
          // pixel is a whole pair with its own.
          line[2 * p] = c.cb;
          line[2 * p + 1] = c.y;
          line[2 * p + 2] = c.cr;
        } else {
          line[2 * p + 1] = c.y;
        }
      }
    }
    for (int k = 1; k < v; ++k) std::memcpy(out + k * glyphRowBytes, line, glyphRowBytes);
    out += static_cast<ptrdiff_t>(v) * glyphRowBytes;
  }
  return 1;
}

// Computed in 64 bits and clamped, so a large pixel count cannot wrap. Negative counts are
// allowed, for cells left of the raster. Format 0 packs 6 pixels in 16 bytes, rounded up to a
// whole byte: 7 pixels give 19. An unknown format gives 0.
int CQRX8CaptionDecoder608::GetRowBytes(int format, int pixels) {
  const long long n = pixels;
  long long bytes;
  switch (format) {
    case 0: bytes = (16 * n + 5) / 6; break;
    case 1: bytes = 2 * n; break;
    case 2: case 3: case 4: case 6: case 7: bytes = 4 * n; break;
    default: bytes = 0; break;
  }
  return static_cast<int>(std::min<long long>(std::max<long long>(bytes, INT_MIN), INT_MAX));
}

int CQRX8CaptionDecoder608::GetGlyphScale(const RasterSize* raster, int* horizontal,
                                          int* vertical) {
  if (raster == nullptr) return 0;
  const int scale = raster->height > kDoubleScaleAbove ? 2 : 1;
  if (horizontal != nullptr) *horizontal = scale;
  if (vertical != nullptr) *vertical = scale;
  return 1;
}

int CQRX8CaptionDecoder608::AllocGlyphCache(int format, const RasterSize* raster) {
  // Only 4:2:2 is ever drawn: a cache for another format would stay empty.
  if (raster == nullptr || format != kFormat8BitYCbCr) return 0;
  FreeGlyphCache();
  int h = 1, v = 1;
  GetGlyphScale(raster, &h, &v);
  const int rowBytes = GetRowBytes(format, kCellWidth * h);
  const int lines = kCellHeight * v;
  // One image takes 36 x 26 = 936 bytes at scale 1 and 72 x 52 = 3744 at scale 2.
  const size_t bytes = static_cast<size_t>(kCacheEntries) * rowBytes * lines;
  glyphCache = new (std::nothrow) uint8_t[bytes]();
  glyphPresent = new (std::nothrow) int[kCacheEntries]();
  if (glyphCache == nullptr || glyphPresent == nullptr) {
    FreeGlyphCache();
    return 0;
  }
  cacheFormat = format;
  cacheHeight = raster->height;
  cacheWidth = raster->width;
  glyphRowBytes = rowBytes;
  glyphLines = lines;
  cacheAlignment = AlignmentOf(format);
  return 1;
}

void CQRX8CaptionDecoder608::DebugDumpScreen() {
  std::fputs(kDumpRule, stdout);
  const bool shown = displayChannel >= CC1 && displayChannel <= Text4;
  for (int row = 1; row <= CQRX8CaptionDecodeChannel608::kRows; ++row) {
    char text[CQRX8CaptionDecodeChannel608::kColumns + 1];
    for (int column = 1; column <= CQRX8CaptionDecodeChannel608::kColumns; ++column) {
      text[column - 1] = Caption608DumpChar(shown ? GetDisplayChar(row, column, nullptr) : 0);
    }
    text[CQRX8CaptionDecodeChannel608::kColumns] = 0;
    std::printf("|%s|\n", text);
  }
  std::fputs(kDumpRule, stdout);
}

bool CQRX8CaptionDecoder608::CanDraw(const uint8_t* frame, const RasterSize* raster, int format,
                                     int pitch) {
  if (frame == nullptr || raster == nullptr || format != kFormat8BitYCbCr) return false;
  if (raster->width < 0 || raster->height < 0) return false;
  return pitch > 0 && pitch >= GetRowBytes(format, raster->width);
}

// The width is compared although only the height sets the glyph size, so a change of width alone
// also rebuilds the cache.
bool CQRX8CaptionDecoder608::CacheMatches(int format, const RasterSize* raster) const {
  return glyphCache != nullptr && glyphPresent != nullptr && raster != nullptr &&
         cacheFormat == format && cacheHeight == raster->height && cacheWidth == raster->width;
}

bool CQRX8CaptionDecoder608::EnsureCache(int format, const RasterSize* raster) {
  return CacheMatches(format, raster) || AllocGlyphCache(format, raster) != 0;
}

// 34 cells of 18 pixels are 612 wide: a 720-pixel raster at scale 1 gets x0 = 54, and 1920 at
// scale 2 gets (1920 - 1224) / 2 = 348. A raster narrower than the cells gives a negative x0,
// which DrawCaptionChar clips.
void CQRX8CaptionDecoder608::Layout(const RasterSize* raster, int* x0, int* y0, int* scale) {
  int s = 1;
  GetGlyphScale(raster, nullptr, &s);
  *scale = s;
  *x0 = (raster->width - kScreenCells * kCellWidth * s) / 2;
  *y0 = kTopMargin * s;
}

// The images lie one after another by entry number. The pointer is good until the cache is freed
// or reallocated.
uint8_t* CQRX8CaptionDecoder608::CacheImage(int entry) const {
  return glyphCache + static_cast<ptrdiff_t>(entry) * glyphRowBytes * glyphLines;
}
