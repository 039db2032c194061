// The 8-byte stamp the configuration manager attaches to replies, events and
// stream headers.
#pragma once

#include <cstdint>

struct ConfigStamp {
  uint32_t high = 0;
  uint32_t low = 0;
};

inline bool operator==(const ConfigStamp& a, const ConfigStamp& b) {
  return a.high == b.high && a.low == b.low;
}
inline bool operator!=(const ConfigStamp& a, const ConfigStamp& b) { return !(a == b); }
