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
