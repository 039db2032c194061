// Enumerations and video geometry of the QRX8 video card.
#pragma once

#include <cstdint>

// Frame-rate index of the card's video.
enum QRX8FrameRate : int {
  QRX8_FRAMERATE_UNKNOWN = 0,
  QRX8_FRAMERATE_6000 = 1,
  QRX8_FRAMERATE_5994 = 2,
  QRX8_FRAMERATE_3000 = 3,
  QRX8_FRAMERATE_2997 = 4,
  QRX8_FRAMERATE_2500 = 5,
  QRX8_FRAMERATE_2400 = 6,
  QRX8_FRAMERATE_2398 = 7,
  QRX8_FRAMERATE_5000 = 8,
};

// Video standard (raster) of a signal; also the converter output standard.
enum QRX8Standard : int {
  QRX8_STANDARD_1080i = 0,
  QRX8_STANDARD_720p = 1,
  QRX8_STANDARD_525i = 2,
  QRX8_STANDARD_625i = 3,
  QRX8_STANDARD_1080psf = 4,
  QRX8_STANDARD_1080p = 5,
  QRX8_STANDARD_INVALID = 8,
};

// Video format: standard and frame rate together.
enum QRX8VideoFormat : int {
  QRX8_VIDEOFORMAT_UNKNOWN = 0,
  QRX8_VIDEOFORMAT_525i_2997 = 1,
  QRX8_VIDEOFORMAT_625i_2500 = 2,
  QRX8_VIDEOFORMAT_720p_5994 = 3,
  QRX8_VIDEOFORMAT_720p_6000 = 4,
  QRX8_VIDEOFORMAT_720p_5000 = 5,
  QRX8_VIDEOFORMAT_1080i_2997 = 6,
  QRX8_VIDEOFORMAT_1080i_3000 = 7,
  QRX8_VIDEOFORMAT_1080i_2500 = 8,
  QRX8_VIDEOFORMAT_1080psf_2398 = 9,
  QRX8_VIDEOFORMAT_1080psf_2400 = 10,
  QRX8_VIDEOFORMAT_1080psf_2500 = 11,
  QRX8_VIDEOFORMAT_1080p_2398 = 12,
  QRX8_VIDEOFORMAT_1080p_2400 = 13,
  QRX8_VIDEOFORMAT_1080p_2500 = 14,
  QRX8_VIDEOFORMAT_1080p_2997 = 15,
  QRX8_VIDEOFORMAT_1080p_3000 = 16,
};

// Frame-buffer layout of one line.
enum QRX8FrameBufferFormat : int {
  QRX8_FBF_10BIT_YCBCR = 0,  // v210: three 10-bit samples per 32-bit word
  QRX8_FBF_8BIT_YCBCR = 1,   // 8-bit 4:2:2, Cb Y Cr Y
  QRX8_FBF_ARGB = 2,
  QRX8_FBF_RGBA = 3,
  QRX8_FBF_ABGR = 4,
  QRX8_FBF_10BIT_RGB = 5,
  QRX8_FBF_BGRA = 6,
  QRX8_FBF_RGBX = 7,
};

// Frame-buffer geometry of a standard in a buffer format.
struct QRX8FormatDescriptor {
  uint32_t numPixels;        // pixels per line
  uint32_t linePitch;        // 32-bit words per line
  uint32_t firstActiveLine;  // blanking lines held above the picture
  uint32_t numLines;         // lines in the frame buffer
};

// SMPTE line numbers of the first active line of each field.
struct QRX8SmpteLineNumber {
  uint32_t smpteFirstActiveLine;   // field 1
  uint32_t smpteSecondActiveLine;  // field 2; progressive standards: field 1 + 1
  bool firstFieldTop;              // field 1 holds the frame's first line
};

QRX8Standard GetQRX8StandardFromVideoFormat(QRX8VideoFormat format);
QRX8FormatDescriptor GetFormatDescriptor(QRX8Standard standard, QRX8FrameBufferFormat format,
                                         bool vancShown, bool wideVanc, bool hdmiFormat);
QRX8SmpteLineNumber GetSmpteLineNumber(QRX8Standard standard);
