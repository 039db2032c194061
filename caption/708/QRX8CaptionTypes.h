// Types shared by the CEA-608 and CEA-708 caption classes.
#pragma once

#include <cstdint>

// One CEA-608 byte pair as carried on line 21, parity bits included.
// Empty is valid 0 with both bytes 0x80.
struct Caption608Data {
  int32_t valid;
  uint8_t char1;
  uint8_t char2;
};

enum QRX8Caption608Channel : int {
  CC1 = 0,
  CC2 = 1,
  CC3 = 2,
  CC4 = 3,
  Text1 = 4,
  Text2 = 5,
  Text3 = 6,
  Text4 = 7,
  XDS = 8,
};

// A channel's name on the console: "CC1" to "Text4", "XDS"; "" for any
// other number.
inline const char* Caption608ChannelName(int channel) {
  static const char* const kNames[9] = {"CC1",   "CC2",   "CC3",   "CC4", "Text1",
                                        "Text2", "Text3", "Text4", "XDS"};
  return channel >= CC1 && channel <= XDS ? kNames[channel] : "";
}

// Debug print callback: (category shifted by the object's flag shift,
// printf format, arguments).
typedef void (*DebugPrintFunction)(uint32_t category, const char* format, ...);

// Debug categories.
enum : uint32_t {
  kDebugAnc = 0x01,
  kDebugCdp = 0x02,
  kDebugServiceInfo = 0x04,
  kDebug708 = 0x08,
  kDebug608 = 0x10,
  kDebugXds = 0x20,
  kDebugErrors = 0x40,
};

// CEA-708 command parameter records. On this encoding side rowCount and
// colCount hold the real counts; the command carries them minus one.
struct CaptionColor {
  int32_t red;      // 0..3
  int32_t green;    // 0..3
  int32_t blue;     // 0..3
  int32_t opacity;  // 0..3
};

struct WindowParameters {
  int32_t priority;     // 0..7
  int32_t anchorPt;     // 0..8
  int32_t relativePos;  // flag
  int32_t anchorV;      // 0..127
  int32_t anchorH;      // 0..255
  int32_t rowCount;     // 1..16
  int32_t colCount;     // 1..64
  int32_t rowLock;      // flag
  int32_t colLock;      // flag
  int32_t visible;      // flag
  int32_t windowStyleID;  // 0..7
  int32_t penStyleID;     // 0..7
};

struct WindowAttributes {
  int32_t justify;          // 0..3
  int32_t printDirection;   // 0..3
  int32_t scrollDirection;  // 0..3
  int32_t wordWrap;         // flag
  int32_t displayEffect;    // 0..2
  int32_t effectDirection;  // 0..3
  int32_t effectSpeed;      // 0..15
  CaptionColor fillColor;
  int32_t borderType;         // 0..5
  CaptionColor borderColor;   // opacity neither checked nor sent
};

struct PenAttributes {
  int32_t penSize;    // 0..2
  int32_t fontStyle;  // 0..7
  int32_t textTag;    // 0..15
  int32_t offset;     // 0..2
  int32_t italics;    // flag
  int32_t underline;  // flag
  int32_t edgeType;   // 0..5
};

struct PenColor {
  CaptionColor foreground;
  CaptionColor background;
  CaptionColor edge;  // opacity neither checked nor sent
};

struct PenLocation {
  int32_t row;     // 0..14
  int32_t column;  // 0..41
};
