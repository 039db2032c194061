// Helpers shared by the unit tests and the fuzz targets.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace testsupport {

// Bytes as "96 69 2B", upper-case hex, one space apart.
inline std::string Hex(const uint8_t* b, int n) {
  std::string s;
  char t[4];
  for (int i = 0; i < n; ++i) {
    std::snprintf(t, sizeof t, i ? " %02X" : "%02X", b[i]);
    s += t;
  }
  return s;
}
inline std::string Hex(const std::vector<uint8_t>& b) {
  return Hex(b.data(), static_cast<int>(b.size()));
}

}  // namespace testsupport

// A fuzz target's invariant: a failure names the line and aborts, which
// libFuzzer reports with the input that broke it.
#define KR9_CHECK(c)                                                               \
  do {                                                                             \
    if (!(c)) {                                                                    \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #c); \
      std::abort();                                                                \
    }                                                                              \
  } while (0)
