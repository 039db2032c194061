/*
 * Drives a CEA-608 caption decoder with byte pairs and checks what comes out: picture bytes, trace
 * text, stored characters and return values. Feed and FeedText supply odd parity and push pairs
 * in; the tests then draw into a Frame, whose 8-bit 4:2:2 bytes are compared with known patterns.
 * ScreenCells works out from the stored characters which cells a render may touch, and
 * ExpectOnlyInside checks that the other bytes kept their values. Order matters in two places: the
 * display channel is chosen before a carriage return is fed, and rollUpOffset is set just before a
 * render, because a render lowers it.
 */
#include "caption/608/CQRX8CaptionDecoder608.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "caption/608/QRX8Caption608Font.h"
#include "platform/kr9/KR9SimScc.h"
#include "tests/support/CaptureLines.h"
#include "tests/support/TestHelpers.h"

namespace {

using testsupport::Bytes;
using testsupport::Cat;
using testsupport::HexBytes;
using Pair = std::pair<uint8_t, uint8_t>;

// It owns raw buffers.
static_assert(!std::is_copy_constructible<CQRX8CaptionDecoder608>::value, "no copies");
static_assert(!std::is_copy_assignable<CQRX8CaptionDecoder608>::value, "no copies");

// The using-declarations give inherited members public access, so a test can set the flash counter
// or the roll-up offset directly instead of rendering many frames to reach a state. No behaviour
// changes.
class TestDecoder : public CQRX8CaptionDecoder608 {
 public:
  using CQRX8CaptionDecoder608::cacheFormat;
  using CQRX8CaptionDecoder608::field1Channel;
  using CQRX8CaptionDecoder608::field2Channel;
  using CQRX8CaptionDecoder608::flashCounter;
  using CQRX8CaptionDecoder608::glyphCache;
  using CQRX8CaptionDecoder608::glyphPresent;
  using CQRX8CaptionDecoder608::rollUpOffset;
};

// A decoder whose cache allocation always fails (memory short).
class NoMemoryDecoder : public TestDecoder {
 public:
  // Drops any cache already held before reporting failure, so the decoder cannot go on drawing
  // from an older one. The 0 is the same failure value the real allocation returns for a refused
  // format.
  int AllocGlyphCache(int, const RasterSize*) override {
    FreeGlyphCache();
    return 0;
  }
};

// Gives a byte odd parity in bit 7, whatever bit 7 held before. 0x14 has two bits set, so it
// becomes 0x94; 0x2C has three and stays 0x2C; 0 becomes 0x80, the usual 608 filler byte.
uint8_t Odd(uint8_t b) {
  b &= 0x7F;
  return (__builtin_popcount(b) & 1) ? b : static_cast<uint8_t>(b | 0x80);
}

// Parity is added here, so callers list plain 7-bit values. A test that needs a parity error calls
// Decode608Pair itself.
void Feed(CQRX8CaptionDecoder608& d, const std::vector<Pair>& pairs, int field = 1) {
  for (const Pair& p : pairs) d.Decode608Pair(Odd(p.first), Odd(p.second), field);
}

// Sends two characters a pair. With an odd length the terminator goes out as the second byte, and
// the step of 1 then lands on it and ends the loop: "Hello" is sent as He, ll, o and 0.
void FeedText(CQRX8CaptionDecoder608& d, const char* s, int field = 1) {
  for (; s[0] != 0; s += s[1] != 0 ? 2 : 1)
    d.Decode608Pair(Odd(static_cast<uint8_t>(s[0])), Odd(static_cast<uint8_t>(s[1])), field);
}

// Replaces the two colours in the default attributes, then ORs in the extra bits. The OR can only
// set bits, so an extra cannot switch off something the default has on.
CellAttributes Word(uint32_t fg, uint32_t bg, CellAttributes extra = 0) {
  return cell_attr::WithForeground(cell_attr::WithBackground(cell_attr::kDefault, bg), fg) | extra;
}

const int kFormat = 1;  // 8-bit 4:2:2

// A frame buffer with guard bytes before and after it.
struct Frame {
  // The vector holds 4096 guard bytes, pitch * height bytes of picture, then 4096 more guard
  // bytes. The default fill 0x5A occurs in none of the white, black, yellow or blue pixel patterns
  // used here, so a drawn byte in those colours differs from an untouched one.
  Frame(int width, int height, int pitch, uint8_t fill = 0x5A)
      : raster{width, height}, pitch(pitch), store(kGuard * 2 + size_t(pitch) * height, fill) {}
  // Points at the first picture byte, past the leading guard. This is the address handed to the
  // decoder.
  uint8_t* data() { return store.data() + kGuard; }
  uint8_t at(int line, int byte) const { return store[kGuard + size_t(line) * pitch + byte]; }
  Bytes Line(int line, int byte, int count) const {
    const auto* p = store.data() + kGuard + size_t(line) * pitch + byte;
    return Bytes(p, p + count);
  }
  static constexpr size_t kGuard = 4096;
  RasterSize raster;
  int pitch;
  Bytes store;
};

// Every byte outside the given cells (pixel rectangles, clipped to the
// frame's lines and the bytes of its pixels) still holds what it held.
struct Rect {
  int x, y, w, h;
};
// Marks the bytes that may change, two per pixel, then compares the whole store, guards included.
// Clipping stops at 2 * width and not at the pitch, so padding at the end of a line counts as
// outside: with width 100 and pitch 201, byte 200 of a line must keep its value.
void ExpectOnlyInside(const Frame& before, const Frame& after, const std::vector<Rect>& cells) {
  ASSERT_EQ(before.store.size(), after.store.size());
  std::vector<bool> inside(after.store.size(), false);
  for (const Rect& c : cells)
    for (int y = std::max(c.y, 0); y < std::min(c.y + c.h, after.raster.height); ++y)
      for (int b = std::max(2 * c.x, 0); b < std::min(2 * (c.x + c.w), 2 * after.raster.width); ++b)
        inside[Frame::kGuard + size_t(y) * after.pitch + b] = true;
  size_t changed = 0;
  // Only the first five changed bytes are listed, to keep a bad run readable, but all of them are
  // counted. The printed index is relative to the first picture byte, so a negative one lies in
  // the leading guard.
  for (size_t i = 0; i < after.store.size(); ++i)
    if (!inside[i] && after.store[i] != before.store[i] && changed++ < 5)
      ADD_FAILURE() << "byte " << static_cast<long>(i) - long(Frame::kGuard) << " changed";
  EXPECT_EQ(0u, changed);
}

// The cells a screen draws, by the layout rules: codes and the border cells
// next to them.
std::vector<Rect> ScreenCells(CQRX8CaptionDecoder608& d, const RasterSize& r, int rollUp) {
  // The layout is worked out again here instead of being asked of the decoder, so a shift in the
  // decoder's own layout shows up as a difference. Rasters above 900 lines use scale 2.
  const int s = r.height > 900 ? 2 : 1;
  // 612 is 34 cells of 18 pixels: 32 text columns and a border column at each side. A 720-pixel
  // line gives (720 - 612) / 2 = 54, and 1920 at scale 2 gives (1920 - 1224) / 2 = 348. On a
  // narrow raster x0 is negative: 100 pixels give -256.
  const int x0 = (r.width - 612 * s) / 2, y0 = 46 * s;
  std::vector<Rect> cells;
  for (int row = 1; row <= 15; ++row) {
    for (int i = 0; i < 34; ++i) {
      const bool code = d.GetDisplayChar(row, i, nullptr) != 0;
      // A cell without a code is still drawn when a neighbour has one, which is how columns 0 and
      // 33 come to be painted. The i > 0 test keeps column -1 from being asked for.
      const bool border = (i > 0 && d.GetDisplayChar(row, i - 1, nullptr) != 0) ||
                          d.GetDisplayChar(row, i + 1, nullptr) != 0;
      if (code || border)
        cells.push_back({x0 + 18 * s * i, y0 + (rollUp + 26 * (row - 1)) * s, 18 * s, 26 * s});
    }
  }
  return cells;
}

// Fills the fifteen rows of CC1 in paint-on mode, some runs with underline,
// italics or flash.
void FillScreen(CQRX8CaptionDecoder608& d) {
  // Entry n addresses row n + 1. The 608 row codes are not in numeric order: rows 5 to 10 use 0x15
  // to 0x17, row 11 uses 0x10, and rows 12 and 13 use 0x13.
  static const Pair kRowPacs[15] = {{0x11, 0x40}, {0x11, 0x60}, {0x12, 0x40}, {0x12, 0x60},
                                    {0x15, 0x40}, {0x15, 0x60}, {0x16, 0x40}, {0x16, 0x60},
                                    {0x17, 0x40}, {0x17, 0x60}, {0x10, 0x40}, {0x13, 0x40},
                                    {0x13, 0x60}, {0x14, 0x40}, {0x14, 0x60}};
  Feed(d, {{0x14, 0x29}});
  // The attribute code must come after the row's PAC, which sets the pen afresh, and before the
  // text it applies to. The text has 32 characters, one for each column.
  for (int row = 0; row < 15; ++row) {
    Feed(d, {kRowPacs[row]});
    if (row % 3 == 1) Feed(d, {{0x11, 0x2F}});  // italics underline
    if (row % 3 == 2) Feed(d, {{0x14, 0x28}});  // flash on
    FeedText(d, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
  }
}

// --- Cells --------------------------------------------------------------

const Bytes kBg1 = HexBytes("F0 29 6E 29", 9);
// One line of the solid block at scale 1: cell pixels 1 to 16 are foreground, 0 and 17 background.
// A pixel pair shares one Cb and one Cr, taken from its left pixel, so the first pair has blue
// chroma with a yellow second Y (F0 29 6E A2) and the last has yellow chroma with a blue second Y
// (2C A2 8E 29).
const Bytes kGlyph1 =
    Cat({HexBytes("F0 29 6E A2"), HexBytes("2C A2 8E A2", 7), HexBytes("2C A2 8E 29")});
const Bytes kFg1 = HexBytes("2C A2 8E A2", 9);
const Bytes kBg2 = HexBytes("F0 29 6E 29", 18);
// At scale 2 each font pixel covers a whole chroma pair, so no pair mixes colours: 2 background
// pixels, 32 foreground, 2 background.
const Bytes kGlyph2 =
    Cat({HexBytes("F0 29 6E 29"), HexBytes("2C A2 8E A2", 16), HexBytes("F0 29 6E 29")});
// Italics slant the glyph by moving its rows right, the top rows furthest. The upright block
// starts at pixel 1; here it starts at 4, so the shift is 3, and the two pixels that would pass
// the cell's right edge are cut.
const Bytes kItalicTop = Cat({HexBytes("F0 29 6E 29", 2), HexBytes("2C A2 8E A2", 7)});
// Shift 2: foreground starts at pixel 3 and one pixel is cut at the right edge.
const Bytes kItalicMiddle = Cat({HexBytes("F0 29 6E 29 F0 29 6E A2"), HexBytes("2C A2 8E A2", 7)});
// Shift 1: foreground covers pixels 2 to 17 and just fits.
const Bytes kItalicBottom = Cat({HexBytes("F0 29 6E 29"), HexBytes("2C A2 8E A2", 8)});

struct CellCase {
  const char* name;
  uint8_t code;
  CellAttributes extra;  // on top of yellow on blue
  int height;            // raster lines: above 900 gives scale 2
  int flash;             // flash counter
  Bytes (*line)(int r);  // expected bytes of glyph line r (0-25)
};

Bytes Upright(int r) { return r >= 2 && r <= 19 ? kGlyph1 : kBg1; }
Bytes Upright2(int r) { return r >= 2 && r <= 19 ? kGlyph2 : kBg2; }
Bytes UnderlineOnly(int r) { return r == 22 || r == 23 ? kFg1 : kBg1; }
Bytes Background(int) { return kBg1; }
Bytes Italic(int r) {
  if (r >= 2 && r <= 6) return kItalicTop;
  if (r >= 7 && r <= 13) return kItalicMiddle;
  if (r >= 14 && r <= 19) return kItalicBottom;
  return kBg1;
}

// Draws one cell per case and compares its 26 lines byte for byte. The two opacity cases expect
// the same bytes as the opaque one: the background is painted solid either way. A flashing cell is
// visible for counts 0 to 15 and blank from 16, and the blank phase hides the underline as well as
// the glyph.
TEST(CaptionDecoder608, CellBytes) {
  using namespace cell_attr;
  const CellCase cases[] = {
      {"upright block", 0x7F, 0, 486, 0, Upright},
      {"block at scale 2", 0x7F, 0, 1000, 0, Upright2},
      {"underline on a space", 0x20, kUnderline, 486, 0, UnderlineOnly},
      {"italic block", 0x7F, kItalics, 486, 0, Italic},
      {"semi-transparent background", 0x7F, kOpacity608SemiTransparent << kOpacityShift, 486, 0, Upright},
      {"transparent background", 0x7F, kOpacity608Transparent << kOpacityShift, 486, 0, Upright},
      {"flash shown at 0", 0x7F, kFlash, 486, 0, Upright},
      {"flash shown at 15", 0x7F, kFlash, 486, 15, Upright},
      {"flash blank at 16", 0x7F, kFlash | kUnderline, 486, 16, Background},
      {"flash blank at 29", 0x7F, kFlash | kUnderline, 486, 29, Background},
      {"solid block for 0x9D, past the font", 0x9D, 0, 486, 0, Upright},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestDecoder d;
    d.flashCounter = c.flash;
    Frame before(720, c.height, 1440), f = before;
    const CellAttributes word = Word(kColor608Yellow, kColor608Blue, c.extra);
    // Position 72, 46 is row 1 column 1 of a 720-pixel raster: 54 + 18 across. At two bytes a
    // pixel the cell starts at byte 144, the offset used in the comparison below.
    d.DrawCaptionChar(c.code, &word, f.data(), &f.raster, kFormat, 72, 46, 1440);
    const int s = c.height > 900 ? 2 : 1;
    for (int line = 0; line < 26 * s; ++line)
      EXPECT_EQ(c.line(line / s), f.Line(46 + line, 144, 36 * s)) << "line " << line;
    ExpectOnlyInside(before, f, {{72, 46, 18 * s, 26 * s}});
  }
}

TEST(CaptionDecoder608, FontTable) {
  const auto& h = kCaption608Font['H' - 0x20];
  // Bit 15 is the leftmost font pixel. 0x6006 is the two stems of the H, and 0x7FFE in row 8 is
  // its crossbar.
  for (int r = 4; r <= 13; ++r) EXPECT_EQ(r == 8 ? 0x7FFE : 0x6006, h[r]) << r;
  std::string col0, col8;
  for (int g = 0; g < kCaption608FontGlyphs; ++g) {
    // The OR of all rows shows in one value which pixel columns a glyph uses: bit 15 set means it
    // touches the left edge, bit 0 the right edge, and 0 means the glyph is blank.
    uint16_t all = 0;
    for (uint16_t row : kCaption608Font[g]) all |= row;
    if (all & 0x8000) col0 += std::to_string(g + 0x20) + " ";
    if (all & 0x0001) col8 += std::to_string(g + 0x20) + " ";
    const int code = g + 0x20;
    if (code == 0x20 || code == 0x89 || code == 0x90 || code == 0x91) {
      EXPECT_EQ(0, all) << code;
    }
    if (code == 0x7F) {
      for (uint16_t row : kCaption608Font[g]) EXPECT_EQ(0xFFFF, row);
    }
  }
  EXPECT_EQ("35 127 128 132 148 153 ", col0);  // #, block, registered, trademark, em dash, underbar
  EXPECT_EQ("81 127 132 148 ", col8);          // Q, the block, trademark, em dash
}

// The asterisk and the em dash are stored as codes of their own, not as the
// accented letters of the basic set their look-alikes would be (0x2A a acute,
// 0x5F o acute): the screen shows their own glyphs, and the console dump
// still shows the look-alikes. The broken bar shares the pipe's look-alike
// but not its glyph.
TEST(CaptionDecoder608, ExtendedCharactersAreDrawnAsThemselves) {
  TestDecoder d;
  Feed(d, {{0x14, 0x29}, {0x11, 0x40}});  // RDC, PAC row 1 column 1
  FeedText(d, "x");
  // An extended code replaces the character before it instead of taking a new column. That is why
  // a stand-by letter is sent first each time, and why the four results sit in columns 1 to 4.
  Feed(d, {{0x12, 0x28}});  // asterisk over the x
  FeedText(d, "y");
  Feed(d, {{0x12, 0x2A}});  // em dash over the y
  FeedText(d, "x");
  Feed(d, {{0x13, 0x2E}});  // pipe
  FeedText(d, "y");
  Feed(d, {{0x13, 0x37}});  // broken bar
  Frame f(720, 486, 1440);
  ASSERT_EQ(1, d.RenderCaptionScreen(f.data(), &f.raster, kFormat, 1440));
  // Foreground (white, Y 180) of the 16 font pixels of a cell, as glyph rows:
  // font row r is line r + 2 of the cell, font pixel c is cell pixel c + 1.
  auto drawn = [&](int column) {
    std::vector<uint16_t> rows;
    for (int r = 0; r < 18; ++r) {
      uint16_t bits = 0;
      // Reads the second byte of each pixel, its Y, because chroma is shared between two pixels
      // and could not tell them apart. Font pixel 0 of column 1 is at x = 54 + 18 + 1 = 73.
      for (int c = 0; c < 16; ++c)
        if (f.at(46 + 2 + r, 2 * (54 + 18 * column + 1 + c) + 1) == 180) bits |= 0x8000 >> c;
      rows.push_back(bits);
    }
    return rows;
  };
  std::vector<uint16_t> dash(18, 0);
  dash[9] = 0xFFFF;  // one full-width stroke at mid height
  EXPECT_EQ(dash, drawn(2));
  const std::vector<uint16_t> star = drawn(1);
  const std::vector<uint16_t> aAcute(kCaption608Font[0x2A - 0x20], kCaption608Font[0x2A - 0x20] + 18);
  EXPECT_NE(aAcute, star);
  // Seven rows of a star, rows 4 to 10, symmetric about its middle row and
  // its middle column.
  for (int r = 0; r < 18; ++r) {
    EXPECT_EQ(r >= 4 && r <= 10, star[r] != 0) << r;
    uint16_t mirrored = 0;
    // Bit c moves to bit 15 - c, the mirror image of the row, so equality means left-right
    // symmetry.
    for (int c = 0; c < 16; ++c)
      if (star[r] & (1 << c)) mirrored |= 0x8000 >> c;
    EXPECT_EQ(star[r], mirrored) << r;
  }
  // Compares rows 6 and 8, 5 and 9, then 4 and 10 around middle row 7.
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(star[7 - k], star[7 + k]) << k;

  // The pipe is one unbroken stroke; the broken bar is the same stroke with
  // a gap at mid height, so two runs of rows.
  auto runs = [](const std::vector<uint16_t>& rows) {
    int n = 0;
    for (size_t r = 0; r < rows.size(); ++r)
      if (rows[r] != 0 && (r == 0 || rows[r - 1] == 0)) ++n;
    return n;
  };
  const std::vector<uint16_t> pipe = drawn(3);
  const std::vector<uint16_t> broken = drawn(4);
  EXPECT_EQ(1, runs(pipe));
  EXPECT_EQ(2, runs(broken));
  for (int r = 0; r < 18; ++r) EXPECT_TRUE(broken[r] == 0 || broken[r] == pipe[r]) << r;

  testing::internal::CaptureStdout();
  d.DebugDumpScreen();
  const std::string dump = testing::internal::GetCapturedStdout();
  // The first and last bars are the dump's frame. Between them stand *, _, | and | for the four
  // cells and 28 spaces, 32 columns in all.
  EXPECT_NE(std::string::npos, dump.find("|*_||" + std::string(28, ' ') + "|"));
}

// A glyph drawn on one background and then another shows the second.
TEST(CaptionDecoder608, CachedImageFollowsBackground) {
  TestDecoder d;
  Frame f(720, 486, 1440);
  const CellAttributes red = Word(kColor608White, kColor608Red, cell_attr::kUnderline);
  const CellAttributes blue = Word(kColor608White, kColor608Blue, cell_attr::kUnderline);
  d.DrawCaptionChar('A', &red, f.data(), &f.raster, kFormat, 72, 46, 1440);
  EXPECT_EQ(HexBytes("5A 51 F0 51", 9), f.Line(46, 144, 36));  // red
  d.DrawCaptionChar('A', &blue, f.data(), &f.raster, kFormat, 72, 46, 1440);
  EXPECT_EQ(HexBytes("F0 29 6E 29", 9), f.Line(46, 144, 36));       // top line: blue
  EXPECT_EQ(HexBytes("F0 29 6E 29", 9), f.Line(46 + 25, 144, 36));  // under the underline: blue
  EXPECT_EQ(HexBytes("80 B4 80 B4", 9), f.Line(46 + 22, 144, 36));  // the underline
  // Built on black, then drawn on blue.
  TestDecoder built;
  Frame g(720, 486, 1440);
  ASSERT_EQ(1, built.BuildGlyphCache(kFormat, &g.raster));
  built.DrawCaptionChar('A', &blue, g.data(), &g.raster, kFormat, 72, 46, 1440);
  EXPECT_EQ(f.store, g.store);
}

// Every 608 colour at its BT.601 levels, as the cell's bytes show it: an
// underlined space draws its background on line 0 and its foreground on
// line 22, each pixel pair as Cb Y Cr Y.
TEST(CaptionDecoder608, ColourLevels) {
  const struct {
    uint32_t colour;
    const char* cbYCrY;
  } colours[] = {
      {kColor608White, "80 B4 80 B4"},  {kColor608Green, "48 70 3A 70"},
      {kColor608Blue, "F0 29 6E 29"},   {kColor608Cyan, "9C 83 2C 83"},
      {kColor608Red, "5A 51 F0 51"},    {kColor608Yellow, "2C A2 8E A2"},
      {kColor608Magenta, "B8 54 C6 54"}, {kColor608Black, "80 0A 80 0A"},
  };
  for (const auto& fg : colours) {
    // The index wraps at 8 to stay inside the table while moving the background away from the
    // foreground's own number.
    const auto& bg = colours[(fg.colour + 3) % 8];
    SCOPED_TRACE(fg.cbYCrY);
    TestDecoder d;  // a fresh cache: its image keeps the background of its first use
    Frame f(720, 486, 1440);
    const CellAttributes word = Word(fg.colour, bg.colour, cell_attr::kUnderline);
    d.DrawCaptionChar(' ', &word, f.data(), &f.raster, kFormat, 72, 46, 1440);
    EXPECT_EQ(HexBytes(bg.cbYCrY, 9), f.Line(46, 144, 36));
    EXPECT_EQ(HexBytes(fg.cbYCrY, 9), f.Line(46 + 22, 144, 36));
  }
}

// --- Layout ------------------------------------------------------------

TEST(CaptionDecoder608, LayoutPerRaster) {
  struct Case {
    int width, height, scale, x0, y0;
  } cases[] = {
      {720, 486, 1, 54, 46},    {720, 576, 1, 54, 46},    {1280, 720, 1, 334, 46},
      {1920, 1080, 2, 348, 92}, {720, 524, 1, 54, 46},    {720, 620, 1, 54, 46},
      {1280, 745, 1, 334, 46},  {1920, 1120, 2, 348, 92}, {1920, 1121, 2, 348, 92},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    TestDecoder d;
    const RasterSize r{c.width, c.height};
    int h = 0, v = 0;
    EXPECT_EQ(1, d.GetGlyphScale(&r, &h, &v));
    EXPECT_EQ(c.scale, h);
    EXPECT_EQ(c.scale, v);
    // Row 1 column 1 and row 15 column 32, with the largest roll-up offset.
    Feed(d, {{0x14, 0x29}, {0x11, 0x40}});
    FeedText(d, "A");
    Feed(d, {{0x14, 0x60}});
    // Each space goes out with a 0 as its second byte and moves the pen one column, so 31 of them
    // bring Z to column 32.
    for (int i = 0; i < 31; ++i) FeedText(d, " ");
    FeedText(d, "Z");
    ASSERT_EQ('Z', d.GetDisplayChar(15, 32, nullptr));
    d.rollUpOffset = 0;
    Frame before(c.width, c.height, 2 * c.width), f = before;
    ASSERT_EQ(1, d.RenderCaptionScreen(f.data(), &f.raster, kFormat, f.pitch));
    const int s = c.scale;
    EXPECT_NE(0x5A, f.at(c.y0, 2 * c.x0));  // the border cell at column 0
    EXPECT_EQ(0x5A, f.at(c.y0 - 1, 2 * c.x0));
    EXPECT_EQ(0x5A, f.at(c.y0, 2 * c.x0 - 1));
    ExpectOnlyInside(before, f, ScreenCells(d, r, 0));
    Frame g = before;
    // An offset of 26 pushes the screen down by one full row, its lowest position. It has to be
    // set again here, and ScreenCells is given the number 26, because the render has already
    // lowered the member by the time the cells are worked out.
    d.rollUpOffset = 26;
    ASSERT_EQ(1, d.RenderCaptionScreen(g.data(), &g.raster, kFormat, g.pitch));
    // At 1920x1080, right is 348 + 34 * 36 = 1572 and bottom is 92 + (26 + 390) * 2 = 924, both
    // exclusive.
    const int right = c.x0 + 34 * 18 * s, bottom = c.y0 + (26 + 15 * 26) * s;
    EXPECT_NE(0x5A, g.at(bottom - 1, 2 * right - 1));
    EXPECT_EQ(0x5A, g.at(bottom, 2 * right - 1));
    EXPECT_EQ(0x5A, g.at(bottom - 1, 2 * right));
    ExpectOnlyInside(before, g, ScreenCells(d, r, 26));
    if (c.height == 1080) {
      EXPECT_EQ(1572, right);
      EXPECT_EQ(924, bottom);
    }
  }
}

// --- Clipping ----------------------------------------------------------

TEST(CaptionDecoder608, NothingWrittenOutsideTheFrame) {
  for (int pitch : {200, 201}) {
    SCOPED_TRACE("pitch " + std::to_string(pitch));
    TestDecoder d;
    FillScreen(d);
    for (int offset : {0, 13, 26}) {
      Frame before(100, 50, pitch), f = before;
      d.rollUpOffset = offset;
      EXPECT_EQ(1, d.RenderCaptionScreen(f.data(), &f.raster, kFormat, pitch));
      ExpectOnlyInside(before, f, ScreenCells(d, f.raster, offset));
    }
    const CellAttributes word = Word(kColor608Yellow, kColor608Blue, cell_attr::kUnderline);
    const int positions[][2] = {{-1, -1}, {-17, 0}, {-18, -26}, {99, 49}, {98, 48},
                                {100, 50}, {0, -25}, {50, 24}, {3, 0}};
    for (const auto& p : positions) {
      SCOPED_TRACE("at " + std::to_string(p[0]) + "," + std::to_string(p[1]));
      Frame before(100, 50, pitch), f = before;
      d.DrawCaptionChar(0x7F, &word, f.data(), &f.raster, kFormat, p[0], p[1], pitch);
      // An odd x is rounded down to the even pixel below, since a cell has to begin on a chroma
      // pair. 99 becomes 98 and still shows two pixels; -17 becomes -18, which puts the 18-pixel
      // cell wholly outside.
      ExpectOnlyInside(before, f, {{p[0] & ~1, p[1], 18, 26}});
    }
    // Adding a cell's width or height to these values would overflow an int, so the clipping has
    // to reject them without such a sum.
    const int far[][2] = {{INT_MIN, 0}, {0, INT_MIN}, {INT_MAX, 0}, {0, INT_MAX}, {INT_MIN, INT_MAX}};
    for (const auto& p : far) {
      Frame before(100, 50, pitch), f = before;
      d.DrawCaptionChar(0x7F, &word, f.data(), &f.raster, kFormat, p[0], p[1], pitch);
      EXPECT_EQ(before.store, f.store);
    }
  }
}

// With an odd pitch every line of a cell starts on a Cb byte.
TEST(CaptionDecoder608, OddPitchKeepsTheChromaPhase) {
  TestDecoder d;
  Frame f(100, 50, 201);
  const CellAttributes word = Word(kColor608Yellow, kColor608Blue);
  // x = 3 is rounded down to 2, hence byte 4. With pitch 201 every other line begins at an odd
  // address, so the Cb position has to follow from the start of the line and not from the address.
  d.DrawCaptionChar(0x7F, &word, f.data(), &f.raster, kFormat, 3, 1, 201);
  for (int r = 0; r < 26; ++r) EXPECT_EQ(Upright(r), f.Line(1 + r, 4, 36)) << r;
}

TEST(CaptionDecoder608, RefusedBuffers) {
  TestDecoder d;
  FillScreen(d);
  Frame f(100, 50, 200);
  const RasterSize r = f.raster;
  // A negative width needs a check of its own: 2 * -4 is below any valid pitch, so comparing the
  // pitch with the width would let it through.
  const RasterSize negative{-4, 50};
  struct Case {
    const char* name;
    uint8_t* frame;
    const RasterSize* raster;
    int format, pitch;
  } cases[] = {
      {"null frame", nullptr, &r, kFormat, 200},  {"null raster", f.data(), nullptr, kFormat, 200},
      {"format 0", f.data(), &r, 0, 200},         {"format 2", f.data(), &r, 2, 400},
      {"pitch 0", f.data(), &r, kFormat, 0},      {"pitch -200", f.data(), &r, kFormat, -200},
      {"pitch short", f.data(), &r, kFormat, 199}, {"negative width", f.data(), &negative, kFormat, 200},
  };
  const Frame before = f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each case because even a refused render takes 2 off the offset. A caption
    // therefore finishes its scroll on time when some frames cannot be drawn.
    d.rollUpOffset = 4;
    EXPECT_EQ(0, d.RenderCaptionScreen(c.frame, c.raster, c.format, c.pitch));
    EXPECT_EQ(2, d.rollUpOffset);  // the scroll goes on
    EXPECT_EQ(0, d.RenderCaptionString("AB", nullptr, c.frame, c.raster, c.format, c.pitch, 1, 1));
    // Refusal comes before any cache is allocated, so a bad call leaves no buffer behind.
    EXPECT_EQ(nullptr, d.glyphCache);
  }
  EXPECT_EQ(before.store, f.store);
  EXPECT_EQ(0, d.BuildGlyphCache(2, &r));
  EXPECT_EQ(0, d.BuildGlyphCache(kFormat, nullptr));
  EXPECT_EQ(0, d.AllocGlyphCache(0, &r));
  EXPECT_EQ(nullptr, d.glyphCache);
  EXPECT_EQ(0, d.RenderGlyph(-1, nullptr, &r, kFormat));
  EXPECT_EQ(0, d.RenderGlyph(114, nullptr, &r, kFormat));
  EXPECT_EQ(0, d.GetGlyphScale(nullptr, nullptr, nullptr));
  EXPECT_EQ(0, d.RenderCaptionString(nullptr, nullptr, f.data(), &r, kFormat, 200, 1, 1));

  // A cache built for one raster does not take images for another.
  ASSERT_EQ(1, d.BuildGlyphCache(kFormat, &r));
  // The cache was built for a 100x50 raster at scale 1, while 1920x1080 needs images at scale 2.
  // Glyph 33 is 'A', its code 0x41 less 0x20.
  const RasterSize hd{1920, 1080};
  EXPECT_EQ(0, d.CacheGlyph(33, nullptr, &hd, kFormat));
  EXPECT_EQ(0, d.RenderGlyph(33, nullptr, &hd, kFormat));
}

TEST(CaptionDecoder608, AllocationFailureIsReported) {
  NoMemoryDecoder d;
  Frame f(720, 486, 1440);
  const Frame before = f;
  // With nothing to draw, no cache is needed, so an empty screen and an empty string succeed even
  // when allocation cannot.
  EXPECT_EQ(1, d.RenderCaptionScreen(f.data(), &f.raster, kFormat, 1440));  // empty screen
  EXPECT_EQ(1, d.RenderCaptionString("", nullptr, f.data(), &f.raster, kFormat, 1440, 1, 1));
  FillScreen(d);
  d.rollUpOffset = 26;
  EXPECT_EQ(0, d.RenderCaptionScreen(f.data(), &f.raster, kFormat, 1440));
  // The failed render still counts as a frame for the scroll: 26 becomes 24.
  EXPECT_EQ(24, d.rollUpOffset);
  EXPECT_EQ(0, d.RenderCaptionString("A", nullptr, f.data(), &f.raster, kFormat, 1440, 1, 1));
  EXPECT_EQ(0, d.BuildGlyphCache(kFormat, &f.raster));
  EXPECT_EQ(before.store, f.store);
}

// --- Strings -----------------------------------------------------------

TEST(CaptionDecoder608, RenderCaptionString) {
  const CellAttributes word = Word(kColor608White, kColor608Black);
  // Each string against the codes drawn one by one at columns from 1.
  struct Case {
    const char* name;
    std::string text;
    int row, column;
    std::vector<uint8_t> codes;
    int firstColumn;
  } cases[] = {
      {"music note", "\x11\x37", 1, 1, {0x87}, 1},
      {"registered", "a\x19\x30z", 2, 5, {'a', 0x80, 'z'}, 5},
      {"outside the specials", "\x11\xC0x", 3, 1, {0x7F, 'x'}, 1},
      {"last special, then the bytes either side of them", "\x19\x3F\x11\x2F\x19\x40", 4, 1,
       {0x8F, 0x7F, 0x7F}, 1},
      {"control and high bytes", "\x05\xA0\x9F", 3, 1, {0x7F, 0x7F, 0x9F}, 1},
      {"clamped to row 15 column 32, overwriting", "xyz", 40, 40, {'x', 'y', 'z'}, 32},
      {"clamped to row 1 column 1", "q", -3, 0, {'q'}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDecoder d;
    Frame f(720, 486, 1440), g = f;
    EXPECT_EQ(1, d.RenderCaptionString(c.text.c_str(), &word, f.data(), &f.raster, kFormat, 1440,
                                       c.row, c.column));
    const int row = std::min(std::max(c.row, 1), 15);
    int column = c.firstColumn;
    for (uint8_t code : c.codes) {
      d.DrawCaptionChar(code, &word, g.data(), &g.raster, kFormat, 54 + 18 * column,
                        46 + 26 * (row - 1), 1440);
      // The column stops at 32, so further characters are drawn over one another there and the
      // last one stays visible.
      if (column < 32) ++column;
    }
    EXPECT_EQ(g.store, f.store);
  }
}

// A prefix at the end of the string draws the block and reads nothing after
// the terminator.
TEST(CaptionDecoder608, TrailingSpecialPrefix) {
  for (char prefix : {'\x11', '\x19'}) {
    // The heap block is exactly two bytes long, so a read past the terminator leaves the
    // allocation, where a memory checker can report it.
    std::unique_ptr<char[]> text(new char[2]{prefix, 0});
    TestDecoder d;
    Frame f(720, 486, 1440), g = f;
    EXPECT_EQ(1, d.RenderCaptionString(text.get(), nullptr, f.data(), &f.raster, kFormat, 1440,
                                       1, 1));
    d.DrawCaptionChar(0x7F, nullptr, g.data(), &g.raster, kFormat, 72, 46, 1440);
    EXPECT_EQ(g.store, f.store);
  }
}

// --- Roll-up -----------------------------------------------------------

TEST(CaptionDecoder608, CarriageReturnOffset) {
  struct Case {
    const char* name;
    std::vector<Pair> setup;
    Pair cr;
    int field;
    int display;
    int offset;
  } cases[] = {
      {"pop-on", {{0x14, 0x20}, {0x14, 0x70}}, {0x14, 0x2D}, 1, CC1, 0},
      {"paint-on", {{0x14, 0x29}, {0x14, 0x70}}, {0x14, 0x2D}, 1, CC1, 0},
      {"roll-up", {{0x14, 0x25}, {0x14, 0x70}}, {0x14, 0x2D}, 1, CC1, 26},
      {"roll-up, not the display channel", {{0x14, 0x25}}, {0x14, 0x2D}, 1, CC2, 0},
      {"roll-up on CC3", {{0x15, 0x26}}, {0x15, 0x2D}, 2, CC3, 26},
      {"text above the bottom row", {{0x14, 0x2A}}, {0x14, 0x2D}, 1, Text1, 0},
      {"text on the bottom row",
       {{0x14, 0x2A}, {0x14, 0x2D}, {0, 0}, {0x14, 0x2D}, {0, 0}, {0x14, 0x2D}, {0, 0},
        {0x14, 0x2D}, {0, 0}, {0x14, 0x2D}, {0, 0}, {0x14, 0x2D}, {0, 0}, {0x14, 0x2D}, {0, 0},
        {0x14, 0x2D}, {0, 0}, {0x14, 0x2D}, {0, 0}, {0x14, 0x2D}, {0, 0}, {0x14, 0x2D}, {0, 0},
        {0x14, 0x2D}, {0, 0}, {0x14, 0x2D}, {0, 0}, {0x14, 0x2D}, {0, 0}},
       {0x14, 0x2D}, 1, Text1, 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDecoder d;
    ASSERT_EQ(1, d.SetDisplayChannel(c.display));
    Feed(d, c.setup, c.field);
    // The setup may itself have started a scroll; clearing it leaves only the effect of the return
    // under test.
    d.rollUpOffset = 0;
    Feed(d, {c.cr}, c.field);
    EXPECT_EQ(c.offset, d.rollUpOffset);
  }
  // The offset falls by 2 a rendered frame: 26, 24, ..., 2, then 0.
  TestDecoder d;
  Feed(d, {{0x14, 0x25}, {0x14, 0x70}});
  FeedText(d, "Hello");
  Feed(d, {{0x14, 0x2D}});
  Frame f(720, 486, 1440);
  std::vector<int> seen;
  for (int i = 0; i < 15; ++i) {
    // Recorded before the render, so the first value is the full 26. Thirteen renders bring it to
    // 0, and the last entry shows that it stays there.
    seen.push_back(d.rollUpOffset);
    d.RenderCaptionScreen(f.data(), &f.raster, kFormat, 1440);
  }
  EXPECT_EQ((std::vector<int>{26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0, 0}), seen);
}

// --- Routing -----------------------------------------------------------

std::string Traced(TestDecoder& d, const std::vector<Pair>& pairs, int field) {
  testing::internal::CaptureStdout();
  Feed(d, pairs, field);
  return testing::internal::GetCapturedStdout();
}

// 608 control codes are sent twice for safety, so an immediate repeat is dropped. Dropping it also
// clears the filter, which is why the third copy is decoded again. That third copy is remembered
// in turn, and so the pair sent as field 3 counts as its duplicate.
TEST(CaptionDecoder608, RepeatedControlPairs) {
  TestDecoder d;
  d.SetDebugFlags(kDebug608);
  EXPECT_EQ("   Field 2 [CC3]: 0x15  0x2c  [EDM] Erase Displayed Memory  \n"
            "   Field 2 [CC3]: 0x15  0x2c    (Duplicate)\n"
            "   Field 2 [CC3]: 0x15  0x2c  [EDM] Erase Displayed Memory  \n",
            Traced(d, {{0x15, 0x2C}, {0x15, 0x2C}, {0x15, 0x2C}}, 2));
  // A field number other than 1 shares field 2's repeat filter and channel.
  EXPECT_EQ("   Field 3 [CC3]: 0x15  0x2c    (Duplicate)\n", Traced(d, {{0x15, 0x2C}}, 3));
  // Field 1 keeps its own.
  EXPECT_EQ("   Field 1 [CC1]: 0x14  0x2c  [EDM] Erase Displayed Memory  \n",
            Traced(d, {{0x14, 0x2C}}, 1));
}

TEST(CaptionDecoder608, TraceLines) {
  TestDecoder d;
  d.SetDebugFlags(kDebug608);
  EXPECT_EQ("   Field 1 [CC1]: 0x14  0x29  [RDC] Resume Direct Captioning  \n"
            "   Field 1 [CC1]: 0x11  0x41  PAC: White Row 1 Col 1 (underline)  \n"
            "   Field 1 [CC1]: H  i\n"
            "   Field 1 [CC1]: !  0x00\n"
            "   Field 1 [CC1]: 0x00  0x00\n",
            Traced(d, {{0x14, 0x29}, {0x11, 0x41}, {'H', 'i'}, {'!', 0}, {0, 0}}, 1));
  testing::internal::CaptureStdout();
  // Feed would repair the parity, so the raw bytes go in directly. 0x2C has odd parity already;
  // one bad byte is enough to reject the pair.
  d.Decode608Pair(0x14, 0x2C, 1);  // 0x14 has even parity
  EXPECT_EQ("   Field 1 [CC1]: 0x14  0x2c  - Parity Bad!\n", testing::internal::GetCapturedStdout());

  // The print function takes the shifted category; the trace needs 0x10 both
  // as it stands and shifted.
  testlines::Lines().clear();
  d.SetDebugPrintFunction(testlines::Capture);
  d.SetDebugFlagShift(1);
  d.SetDebugFlags(kDebug608);
  Feed(d, {{'a', 'b'}});
  EXPECT_TRUE(testlines::Lines().empty());
  d.SetDebugFlags(kDebug608 | kDebug608 << 1);
  Feed(d, {{'a', 'b'}});
  ASSERT_EQ(1u, testlines::Lines().size());
  EXPECT_EQ("   Field 1 [CC1]: a  b\n", testlines::Lines()[0].text);
  EXPECT_EQ(kDebug608 << 1, testlines::Lines()[0].category);
  testlines::Lines().clear();
  d.SetDebugFlags(0xFFFFFFFFu);
  // Shifting a 32-bit value by 32 is undefined in C++. A shift of 32 must silence the trace even
  // with every flag set.
  d.SetDebugFlagShift(32);
  testing::internal::CaptureStdout();
  Feed(d, {{'a', 'b'}});
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  EXPECT_TRUE(testlines::Lines().empty());
}

TEST(CaptionDecoder608, ScreenDump) {
  TestDecoder d;
  // Pop-on text is written to the hidden memory, so it shows up only when the EOC below swaps the
  // memories and triggers the dump.
  Feed(d, {{0x14, 0x20}, {0x11, 0x40}});
  FeedText(d, "Hi ");
  Feed(d, {{0x11, 0x30}, {0x11, 0x37}, {0x11, 0x39}, {0x11, 0x3F}, {0x11, 0x2E}});
  d.SetDebugFlags(kDebug608);
  // The dump uses a plain look-alike for special characters: R for 0x30, b for 0x37, a space for
  // 0x39 and u for 0x3F. The mid-row code takes a column too and comes out as the byte 0x90. That
  // fills 8 columns, and 24 spaces complete the 32.
  const std::string out = Traced(d, {{0x14, 0x2F}}, 1);
  const std::string rule = " -------------------------------- \n";
  std::string expected = "   Field 1 [CC1]: 0x14  0x2f  [EOC] End of Caption (flip memories)  \n" +
                         rule + "|Hi Rb u\x90" + std::string(24, ' ') + "|\n";
  for (int row = 2; row <= 15; ++row) expected += "|" + std::string(32, ' ') + "|\n";
  EXPECT_EQ(expected + rule, out);
  // Not the display channel: no dump.
  ASSERT_EQ(1, d.SetDisplayChannel(CC2));
  // The null pair makes the next EOC count as new and not as a repeat. Flags are off so that the
  // pair leaves no trace line of its own.
  d.SetDebugFlags(0);
  Feed(d, {{0, 0}});
  d.SetDebugFlags(kDebug608);
  EXPECT_EQ("   Field 1 [CC1]: 0x14  0x2f  [EOC] End of Caption (flip memories)  \n",
            Traced(d, {{0x14, 0x2F}}, 1));
  // The dump stands under 0x10 as it is, whatever the shift; the trace does not.
  ASSERT_EQ(1, d.SetDisplayChannel(CC1));
  d.SetDebugFlagShift(1);
  const std::string shifted = Traced(d, {{0, 0}, {0x14, 0x2F}}, 1);
  EXPECT_EQ(0u, shifted.find(rule)) << shifted;
  EXPECT_EQ(std::string::npos, shifted.find("Field")) << shifted;
  ASSERT_EQ(1, d.SetDisplayChannel(XDS));
  testing::internal::CaptureStdout();
  d.DebugDumpScreen();
  std::string blank = rule;
  for (int row = 1; row <= 15; ++row) blank += "|" + std::string(32, ' ') + "|\n";
  EXPECT_EQ(blank + rule, testing::internal::GetCapturedStdout());
}

TEST(CaptionDecoder608, ChannelRouting) {
  {
    // EDM heard on Text1 erases CC1's displayed memory.
    TestDecoder d;
    Feed(d, {{0x14, 0x29}, {0x14, 0x70}});
    FeedText(d, "AB");
    ASSERT_EQ('A', d.GetDisplayChar(15, 1, nullptr));
    Feed(d, {{0x14, 0x2A}});
    FeedText(d, "xy");
    ASSERT_EQ(Text1, d.field1Channel);
    // The erase code goes to the caption memory, yet field 1 stays on Text1 and the text channel
    // keeps its "xy".
    Feed(d, {{0x14, 0x2C}});
    EXPECT_EQ(Text1, d.field1Channel);
    EXPECT_EQ(0, d.GetDisplayChar(15, 1, nullptr));
    ASSERT_EQ(1, d.SetDisplayChannel(Text1));
    EXPECT_EQ('x', d.GetDisplayChar(1, 1, nullptr));
  }
  {
    // After Reset field 1 stays on the channel it was on.
    TestDecoder d;
    Feed(d, {{0x1C, 0x29}, {0x1C, 0x70}});
    ASSERT_EQ(CC2, d.field1Channel);
    // Reset must leave a scroll in progress alone, just as it keeps the field's current channel.
    d.rollUpOffset = 6;
    d.Reset();
    EXPECT_EQ(CC2, d.field1Channel);
    EXPECT_EQ(6, d.rollUpOffset);
    // No mode or row code is sent after Reset. The text lands at row 15 column 1 and can be read
    // once EOC has swapped the memories.
    FeedText(d, "Hi");
    Feed(d, {{0x1C, 0x2F}});
    ASSERT_EQ(1, d.SetDisplayChannel(CC2));
    EXPECT_EQ('H', d.GetDisplayChar(15, 1, nullptr));
    // The repeat filter was cleared: the same code right after Reset decodes.
    Feed(d, {{0x1C, 0x2C}});
    d.Reset();
    d.SetDebugFlags(kDebug608);
    EXPECT_EQ("   Field 1 [CC2]: 0x1c  0x2c  [EDM] Erase Displayed Memory  \n",
              Traced(d, {{0x1C, 0x2C}}, 1));
  }
  {
    // Field 2 XDS and back; channel numbers outside 0-8 are ignored.
    TestDecoder d;
    d.SetDebugFlags(kDebugXds);
    EXPECT_EQ("   Field 2 [XDS]: 0x01  0x03 - Current Class Start, Type = Program Name\n",
              Traced(d, {{0x01, 0x03}}, 2));
    EXPECT_EQ(XDS, d.field2Channel);
    // A caption control code on field 2 ends XDS routing and makes CC3 current again.
    Feed(d, {{0x15, 0x2C}}, 2);
    EXPECT_EQ(CC3, d.field2Channel);
    d.SetDebugFlags(kDebug608 | kDebugXds);
    testing::internal::CaptureStdout();
    // Output is captured around all three calls, so the expected text also proves that the two
    // refused channel numbers print nothing.
    EXPECT_EQ(0, d.DecodeChannelPair('a', 'b', 1, 9));
    EXPECT_EQ(0, d.DecodeChannelPair('a', 'b', 1, -1));
    EXPECT_EQ(1, d.DecodeChannelPair(0x0F, 0x1D, 2, XDS));
    EXPECT_EQ("   Field 2 [XDS]: 0x0f  0x1d - Current Class End, Type = Program Name\n"
              "      Program Name = \n",
              testing::internal::GetCapturedStdout());
  }
  {
    TestDecoder d;
    EXPECT_EQ(1, d.Decode608Data(nullptr));
    const Caption608Data data[2] = {{1, Odd(0x14), Odd(0x29)}, {0, 0x80, 0x80}};
    EXPECT_EQ(1, d.Decode608Data(data));
    EXPECT_EQ(0, d.SetDisplayChannel(9));
    EXPECT_EQ(0, d.SetDisplayChannel(-1));
    EXPECT_STREQ("", d.GetChannelName(9));
    EXPECT_STREQ("Text4", d.GetChannelName(Text4));
    EXPECT_STREQ("XDS", d.GetChannelName(XDS));
    CellAttributes w = 0;
    d.GetDefaultAttributes(&w);
    EXPECT_EQ(0x01C00000u, w);
    d.GetDefaultAttributes(nullptr);
    EXPECT_EQ(1, d.IsCaptionChannel(CC4));
    EXPECT_EQ(0, d.IsCaptionChannel(Text1));
    EXPECT_EQ(1, d.IsTextChannel(Text1));
    EXPECT_EQ(0, d.IsTextChannel(XDS));
    EXPECT_EQ(200, d.GetRowBytes(1, 100));
    // A row is rounded up to whole bytes: format 0 packs 100 pixels into 800 / 3 = 266.67, so 267.
    // Format 1 uses two bytes a pixel, format 7 four, and a format without a known size gives 0.
    EXPECT_EQ(267, d.GetRowBytes(0, 100));
    EXPECT_EQ(400, d.GetRowBytes(7, 100));
    EXPECT_EQ(0, d.GetRowBytes(5, 100));
  }
}

// The cycle is 30 frames, 0 to 29. With the cell cases above, that makes 16 frames visible and 14
// blank.
TEST(CaptionDecoder608, FlashCounterWraps) {
  TestDecoder d;
  for (int i = 0; i < 29; ++i) EXPECT_EQ(1, d.AdvanceFlashCounter());
  EXPECT_EQ(29, d.flashCounter);
  d.AdvanceFlashCounter();
  EXPECT_EQ(0, d.flashCounter);
}

// --- A real file -------------------------------------------------------

// Frame 6200 of the feature test stream at 525i: four rows of a pop-on
// caption, the first yellow underlined, the second white italics.
TEST(CaptionDecoder608, RealFileFrame) {
  std::vector<kr9sim::Step> steps;
  std::string error;
  ASSERT_TRUE(kr9sim::KR9SimScc::Load(std::string(KR9_TEST_DATA_DIR) + "/608-all-features.scc",
                                      4, &steps, &error))
      << error;
  // One entry per frame, so the index is the frame number. A run of empty frames is spread out
  // into that many -1 entries, which no 16-bit pair can equal.
  std::vector<int> pairs;
  for (const auto& s : steps) {
    if (s.kind == kr9sim::Step::kFrame) pairs.push_back(s.frame.f1);
    if (s.kind == kr9sim::Step::kEmptyFrames) pairs.insert(pairs.end(), size_t(s.count), -1);
  }
  ASSERT_GT(pairs.size(), 6200u);
  TestDecoder d;
  Frame before(720, 486, 1440, 0x10), f = before;
  for (int n = 0; n <= 6200; ++n) {
    // Entry 0 carries field 1. Frames without data pass a 0 flag with 0x80 fillers; otherwise the
    // pair is split high byte first, with the parity bits as the file has them.
    Caption608Data data[2] = {{0, 0x80, 0x80}, {0, 0x80, 0x80}};
    if (pairs[n] >= 0) data[0] = {1, uint8_t(pairs[n] >> 8), uint8_t(pairs[n])};
    d.Decode608Data(data);
    d.AdvanceFlashCounter();
    // Earlier frames are rendered too, since rendering changes decoder state such as the scroll
    // offset and the glyph cache. The picture is wiped only for the last one, so what is checked
    // comes from that single render.
    if (n == 6200) f = before;
    ASSERT_EQ(1, d.RenderCaptionScreen(f.data(), &f.raster, kFormat, 1440));
  }
  EXPECT_EQ('T', d.GetDisplayChar(12, 1, nullptr));
  const int row12 = 46 + 26 * 11, row13 = row12 + 26;
  EXPECT_EQ(HexBytes("2C A2 8E A2", 9), f.Line(row12 + 22, 144, 36));  // yellow underline
  EXPECT_EQ(HexBytes("80 0A 80 0A", 9),
            f.Line(row13 + 22, 144, 36));  // white italics, no underline
  for (int line = 0; line < 26; ++line)
    EXPECT_EQ(HexBytes("80 0A 80 0A", 9), f.Line(row12 + line, 108, 36)) << line;  // the border
  ExpectOnlyInside(before, f, ScreenCells(d, f.raster, 0));
}

}  // namespace
