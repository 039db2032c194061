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

// The caption channel packet bytes a CDP carries: the two data bytes of each
// valid DTVCC triple (cc_type 2 or 3) of its cc_data section, which follows
// the 7-byte header; cc_count is the low 5 bits of the section's second byte.
inline Bytes DtvccBytes(const Bytes& cdp) {
  Bytes out;
  if (cdp.size() < 9) return out;
  const size_t count = cdp[8] & 0x1F;
  for (size_t i = 0; i < count && 9 + 3 * i + 2 < cdp.size(); ++i) {
    const uint8_t* t = &cdp[9 + 3 * i];
    if ((t[0] & 0x04) && (t[0] & 0x03) >= 2) out.insert(out.end(), t + 1, t + 3);
  }
  return out;
}

// The CDP of a capture line "... cdp=9669...": its hex, two digits a byte.
inline Bytes CaptureCdp(const std::string& line) {
  Bytes out;
  const size_t at = line.find("cdp=");
  if (at == std::string::npos) return out;
  for (size_t i = at + 4; i + 1 < line.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoul(line.substr(i, 2), nullptr, 16)));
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
