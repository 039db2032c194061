#include "platform/kr9/QRX8Types.h"

namespace {

// Raster of a standard. With VANC shown the frame buffer holds, above the
// picture, every blanking line of each field from the first whole line after
// the field's start (interlaced fields hold the same number each):
//   525i  lines 2-20 and 264-282 (486 active: 21-263, 283-525; field 2 on top)
//   625i  lines 1-22 and 314-335 (576 active: 23-310, 336-623)
//   720p  lines 1-25             (720 active: 26-745)
//   1080i, 1080psf lines 1-20 and 564-583 (1080 active: 21-560, 584-1123)
//   1080p lines 1-41             (1080 active: 42-1121)
struct Raster {
  uint32_t pixels;
  uint32_t activeLines;
  uint32_t vancLines;  // both fields together
  uint32_t field1Line;
  uint32_t field2Line;  // progressive: field1Line + 1
  bool firstFieldTop;
};

bool RasterOf(QRX8Standard standard, Raster* r) {
  switch (standard) {
    case QRX8_STANDARD_525i: *r = {720, 486, 38, 21, 283, false}; return true;
    case QRX8_STANDARD_625i: *r = {720, 576, 44, 23, 336, true}; return true;
    case QRX8_STANDARD_720p: *r = {1280, 720, 25, 26, 27, true}; return true;
    case QRX8_STANDARD_1080i:
    case QRX8_STANDARD_1080psf: *r = {1920, 1080, 40, 21, 584, true}; return true;
    case QRX8_STANDARD_1080p: *r = {1920, 1080, 41, 42, 43, true}; return true;
    default: return false;
  }
}

// 32-bit words of one line of a buffer format; 0 for an unknown format.
uint32_t LinePitch(uint32_t pixels, QRX8FrameBufferFormat format) {
  switch (format) {
    case QRX8_FBF_10BIT_YCBCR: {
      // v210: 6 pixels in 16 bytes, lines padded to 128 bytes.
      const uint32_t bytes = (pixels + 5) / 6 * 16;
      return (bytes + 127) / 128 * 128 / 4;
    }
    case QRX8_FBF_8BIT_YCBCR: return pixels / 2;  // Cb Y Cr Y: 2 bytes a pixel
    case QRX8_FBF_ARGB:
    case QRX8_FBF_RGBA:
    case QRX8_FBF_ABGR:
    case QRX8_FBF_10BIT_RGB:
    case QRX8_FBF_BGRA:
    case QRX8_FBF_RGBX: return pixels;  // one 32-bit word a pixel
    default: return 0;
  }
}

}  // namespace

QRX8Standard GetQRX8StandardFromVideoFormat(QRX8VideoFormat format) {
  switch (format) {
    case QRX8_VIDEOFORMAT_525i_2997: return QRX8_STANDARD_525i;
    case QRX8_VIDEOFORMAT_625i_2500: return QRX8_STANDARD_625i;
    case QRX8_VIDEOFORMAT_720p_5994:
    case QRX8_VIDEOFORMAT_720p_6000:
    case QRX8_VIDEOFORMAT_720p_5000: return QRX8_STANDARD_720p;
    case QRX8_VIDEOFORMAT_1080i_2997:
    case QRX8_VIDEOFORMAT_1080i_3000:
    case QRX8_VIDEOFORMAT_1080i_2500: return QRX8_STANDARD_1080i;
    case QRX8_VIDEOFORMAT_1080psf_2398:
    case QRX8_VIDEOFORMAT_1080psf_2400:
    case QRX8_VIDEOFORMAT_1080psf_2500: return QRX8_STANDARD_1080psf;
    case QRX8_VIDEOFORMAT_1080p_2398:
    case QRX8_VIDEOFORMAT_1080p_2400:
    case QRX8_VIDEOFORMAT_1080p_2500:
    case QRX8_VIDEOFORMAT_1080p_2997:
    case QRX8_VIDEOFORMAT_1080p_3000: return QRX8_STANDARD_1080p;
    default: return QRX8_STANDARD_INVALID;
  }
}

// wideVanc and hdmiFormat change nothing here: the VANC area already holds
// every stored blanking line.
QRX8FormatDescriptor GetFormatDescriptor(QRX8Standard standard, QRX8FrameBufferFormat format,
                                         bool vancShown, bool, bool) {
  Raster r;
  const uint32_t pitch = RasterOf(standard, &r) ? LinePitch(r.pixels, format) : 0;
  if (pitch == 0) return QRX8FormatDescriptor{0, 0, 0, 0};
  const uint32_t vanc = vancShown ? r.vancLines : 0;
  return QRX8FormatDescriptor{r.pixels, pitch, vanc, r.activeLines + vanc};
}

QRX8SmpteLineNumber GetSmpteLineNumber(QRX8Standard standard) {
  Raster r;
  if (!RasterOf(standard, &r)) return QRX8SmpteLineNumber{0, 0, true};
  return QRX8SmpteLineNumber{r.field1Line, r.field2Line, r.firstFieldTop};
}
