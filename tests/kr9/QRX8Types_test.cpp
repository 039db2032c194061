// Video geometry of the card library.
#include "platform/kr9/QRX8Types.h"

#include <gtest/gtest.h>

namespace {

TEST(QRX8TypesTest, FormatDescriptor) {
  struct Case {
    QRX8Standard standard;
    QRX8FrameBufferFormat format;
    bool vanc;
    uint32_t pixels, pitch, firstActive, lines;
  } cases[] = {
      // v210: 720 px = 120 groups of 16 bytes = 1920 bytes (a 128 multiple)
      {QRX8_STANDARD_525i, QRX8_FBF_10BIT_YCBCR, true, 720, 480, 38, 524},
      {QRX8_STANDARD_525i, QRX8_FBF_10BIT_YCBCR, false, 720, 480, 0, 486},
      {QRX8_STANDARD_625i, QRX8_FBF_10BIT_YCBCR, true, 720, 480, 44, 620},
      {QRX8_STANDARD_625i, QRX8_FBF_8BIT_YCBCR, true, 720, 360, 44, 620},
      // 1280 px: 214 groups = 3424 bytes, padded to 3456
      {QRX8_STANDARD_720p, QRX8_FBF_10BIT_YCBCR, true, 1280, 864, 25, 745},
      {QRX8_STANDARD_720p, QRX8_FBF_8BIT_YCBCR, true, 1280, 640, 25, 745},
      {QRX8_STANDARD_720p, QRX8_FBF_ARGB, false, 1280, 1280, 0, 720},
      {QRX8_STANDARD_1080i, QRX8_FBF_10BIT_YCBCR, true, 1920, 1280, 40, 1120},
      {QRX8_STANDARD_1080psf, QRX8_FBF_8BIT_YCBCR, true, 1920, 960, 40, 1120},
      {QRX8_STANDARD_1080p, QRX8_FBF_10BIT_YCBCR, true, 1920, 1280, 41, 1121},
      {QRX8_STANDARD_1080p, QRX8_FBF_10BIT_RGB, true, 1920, 1920, 41, 1121},
      {QRX8_STANDARD_1080p, QRX8_FBF_RGBX, false, 1920, 1920, 0, 1080},
      {QRX8_STANDARD_INVALID, QRX8_FBF_10BIT_YCBCR, true, 0, 0, 0, 0},
      {QRX8_STANDARD_1080p, static_cast<QRX8FrameBufferFormat>(99), true, 0, 0, 0, 0},
  };
  // The last two cases, an invalid standard and a format value outside those listed, must give a
  // descriptor of zeros.
  for (const Case& c : cases) {
    const QRX8FormatDescriptor d = GetFormatDescriptor(c.standard, c.format, c.vanc, false, false);
    EXPECT_EQ(d.numPixels, c.pixels) << c.standard << " " << c.format;
    EXPECT_EQ(d.linePitch, c.pitch) << c.standard << " " << c.format;
    EXPECT_EQ(d.firstActiveLine, c.firstActive) << c.standard << " " << c.format;
    EXPECT_EQ(d.numLines, c.lines) << c.standard << " " << c.format;
  }
}

TEST(QRX8TypesTest, SmpteLineNumbers) {
  struct Case {
    QRX8Standard standard;
    // Line numbers count from 1. For interlaced and psf standards f2 is the first active line of
    // the second field; for progressive ones it is simply the line after f1.
    uint32_t f1, f2;
    bool top;
  } cases[] = {
      {QRX8_STANDARD_525i, 21, 283, false},  {QRX8_STANDARD_625i, 23, 336, true},
      {QRX8_STANDARD_720p, 26, 27, true},    {QRX8_STANDARD_1080i, 21, 584, true},
      {QRX8_STANDARD_1080psf, 21, 584, true}, {QRX8_STANDARD_1080p, 42, 43, true},
  };
  for (const Case& c : cases) {
    const QRX8SmpteLineNumber n = GetSmpteLineNumber(c.standard);
    EXPECT_EQ(n.smpteFirstActiveLine, c.f1) << c.standard;
    EXPECT_EQ(n.smpteSecondActiveLine, c.f2) << c.standard;
    EXPECT_EQ(n.firstFieldTop, c.top) << c.standard;
    // Interlaced buffers hold the same number of blanking lines per field.
    const QRX8FormatDescriptor d = GetFormatDescriptor(c.standard, QRX8_FBF_10BIT_YCBCR, true,
                                                       false, false);
    // Tells the two kinds apart by their numbers: 720p has 26 and 27, while 1080i has 21 and 584.
    if (c.f2 != c.f1 + 1) {
      EXPECT_EQ(d.firstActiveLine % 2, 0u);
      // Half of the blanking lines belong to each field, and they cannot outnumber the lines
      // before f1. For 1080i 40 / 2 = 20 just fits 21 - 1; for 525i 38 / 2 = 19 is below 20.
      EXPECT_LE(d.firstActiveLine / 2, c.f1 - 1);
    } else {
      EXPECT_EQ(d.firstActiveLine, c.f1 - 1);
    }
  }
}

TEST(QRX8TypesTest, StandardFromVideoFormat) {
  // Indexed by the numeric value of QRX8VideoFormat, so the order of the entries must follow that
  // enum. The first and last entries check values that map to no standard.
  const QRX8Standard want[] = {
      QRX8_STANDARD_INVALID, QRX8_STANDARD_525i,    QRX8_STANDARD_625i,    QRX8_STANDARD_720p,
      QRX8_STANDARD_720p,    QRX8_STANDARD_720p,    QRX8_STANDARD_1080i,   QRX8_STANDARD_1080i,
      QRX8_STANDARD_1080i,   QRX8_STANDARD_1080psf, QRX8_STANDARD_1080psf, QRX8_STANDARD_1080psf,
      QRX8_STANDARD_1080p,   QRX8_STANDARD_1080p,   QRX8_STANDARD_1080p,   QRX8_STANDARD_1080p,
      QRX8_STANDARD_1080p,   QRX8_STANDARD_INVALID,
  };
  // The bound is the number of entries in want; change both together, or the loop reads past the
  // table or skips its end.
  for (int f = 0; f < 18; ++f) {
    EXPECT_EQ(GetQRX8StandardFromVideoFormat(static_cast<QRX8VideoFormat>(f)), want[f]) << f;
  }
}

}  // namespace
