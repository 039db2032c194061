// Complete CEA-608 decoder for both fields of a video signal, with an
// on-screen renderer: field-1 and field-2 pairs are routed to the eight
// caption and text channels and to XDS, and the screen of one chosen channel
// (the display channel) is drawn into an 8-bit 4:2:2 frame buffer with the
// built-in font, flashing, italics, underline, colours and a smooth roll-up.
//
// The renderer only overlays: the caller supplies the picture. Glyph images
// are cached per foreground colour and italics; the cache is rebuilt
// whenever the buffer format or the raster changes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "caption/608/CQRX8CaptionDecodeChannel608.h"
#include "caption/608/CQRX8XDSDecodeChannel608.h"
#include "caption/608/QRX8Caption608Font.h"
#include "caption/608/QRX8Caption608Types.h"
#include "caption/708/CQRX8CaptionDebug.h"
#include "caption/708/QRX8CaptionTypes.h"

// A frame buffer's raster: pixels per line and lines of the frame.
struct RasterSize {
  int width;
  int height;
};

class CQRX8CaptionDecoder608 {
 public:
  enum : int {
    kGlyphs = kCaption608FontGlyphs,
    kUnderlineGlyph = kCode608UnderlineGlyph - kCaption608FontFirstCode,
    kVariants = 16,            // foreground colour, + 8 for italics
    kCacheEntries = kGlyphs * kVariants,
    kCellWidth = 18,           // pixels of a cell at scale 1
    kCellHeight = 26,          // lines of a cell at scale 1
    kScreenCells = 34,         // cells across: columns 0-33, 0 and 33 always empty
    kTopMargin = 46,           // lines above row 1 at scale 1
    kFlashPeriod = 30,         // frames
  };

  CQRX8CaptionDecoder608();
  virtual ~CQRX8CaptionDecoder608();

  virtual void Reset();
  virtual int SetDisplayChannel(int channel);
  virtual int AdvanceFlashCounter();
  // data[0] is the field-1 record, data[1] the field-2 record.
  virtual int Decode608Data(const Caption608Data* data);
  virtual uint8_t GetDisplayChar(int row, int column, CellAttributes* attributes);
  virtual int RenderCaptionScreen(uint8_t* frame, const RasterSize* raster, int format, int pitch);
  virtual int RenderCaptionString(const char* text, const CellAttributes* attributes,
                                  uint8_t* frame, const RasterSize* raster, int format, int pitch,
                                  int row, int column);
  virtual void FreeGlyphCache();
  virtual int BuildGlyphCache(int format, const RasterSize* raster);
  virtual int SetDebugFlags(uint32_t flags);
  virtual void SetDebugPrintFunction(DebugPrintFunction function);
  virtual void SetDebugFlagShift(uint32_t shift);
  virtual int Decode608Pair(uint8_t c1, uint8_t c2, int field);
  virtual int DecodeChannelPair(uint8_t c1, uint8_t c2, int field, int channel);
  virtual int DecodeXDSPair(uint8_t c1, uint8_t c2, int field);
  virtual QRX8Caption608Channel SelectChannel(uint8_t c1, uint8_t c2, int field);
  virtual const char* GetChannelName(int channel);
  virtual void GetDefaultAttributes(CellAttributes* attributes);
  virtual int IsCaptionChannel(int channel);
  virtual int IsTextChannel(int channel);
  virtual void DrawCaptionChar(uint8_t code, const CellAttributes* attributes, uint8_t* frame,
                               const RasterSize* raster, int format, int x, int y, int pitch);
  virtual int CacheGlyph(int glyph, const CellAttributes* attributes, const RasterSize* raster,
                         int format);
  virtual int RenderGlyph(int glyph, const CellAttributes* attributes, const RasterSize* raster,
                          int format);
  virtual int GetRowBytes(int format, int pixels);
  virtual int GetGlyphScale(const RasterSize* raster, int* horizontal, int* vertical);
  virtual int AllocGlyphCache(int format, const RasterSize* raster);
  virtual void DebugDumpScreen();

  CQRX8CaptionDecoder608(const CQRX8CaptionDecoder608&) = delete;
  CQRX8CaptionDecoder608& operator=(const CQRX8CaptionDecoder608&) = delete;

 protected:
  // Whether frame, raster, format and pitch describe a buffer glyphs can be
  // drawn into.
  bool CanDraw(const uint8_t* frame, const RasterSize* raster, int format, int pitch);
  // Whether the cache exists and was built for this format and raster.
  bool CacheMatches(int format, const RasterSize* raster) const;
  // Allocates the cache unless it matches; false when that fails.
  bool EnsureCache(int format, const RasterSize* raster);
  // Left edge of cell 0 and the scale for a raster.
  void Layout(const RasterSize* raster, int* x0, int* y0, int* scale);
  uint8_t* CacheImage(int entry) const;

  int displayChannel;
  QRX8Caption608Channel field1Channel;
  QRX8Caption608Channel field2Channel;
  CQRX8CaptionDecodeChannel608 channelDecoders[8];
  CQRX8XDSDecodeChannel608 xdsDecoder;
  uint16_t lastControlCode[2];
  int rollUpOffset;  // lines at scale 1
  int flashCounter;
  uint8_t* glyphCache;
  // Per entry: the background colour its image was rendered on, + 1; 0 when
  // not rendered.
  int* glyphPresent;
  int cacheFormat;
  int cacheHeight;
  int cacheWidth;
  int glyphRowBytes;
  int glyphLines;
  int cacheAlignment;
  CQRX8CaptionDebug debug;
};
