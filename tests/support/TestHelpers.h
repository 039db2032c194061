// Helpers shared by the unit tests and the fuzz targets.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

using Bytes = std::vector<uint8_t>;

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

// "96 69 2B" to bytes, the whole of it `times` times. A token that is not
// one byte in hex is a slip in the test and throws.
inline Bytes HexBytes(const std::string& text, int times = 1) {
  Bytes one;
  std::istringstream in(text);
  for (std::string token; in >> token;) {
    size_t used = 0;
    const unsigned long v = std::stoul(token, &used, 16);
    if (used != token.size() || token.size() > 2 || v > 0xFF) {
      throw std::invalid_argument("HexBytes: \"" + token + "\" is not one byte");
    }
    one.push_back(static_cast<uint8_t>(v));
  }
  Bytes out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), one.begin(), one.end());
  return out;
}

// The parts one after another.
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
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
