// Feeds arbitrary 608 byte pairs, routed by the channel rule as the
// up-conversion path routes them, to eight channel decoders and the XDS
// decoder, and checks after every pair that memories, cursor and modes stay
// in range and that the XDS console output stays bounded and printable.
//
// Input: one flag byte, then byte pairs alternating field 1 and field 2.
//   bit 0: bytes go in as they are (parity bits included) instead of 7-bit
//   bit 1: also drive the state operations directly with values from the pair
// Seed tos_cc1 holds the first captions of tests/data/tos.scc (NOTICE-tos.txt
// there), each field-1 pair followed by an empty field-2 pair.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "caption/608/CQRX8CaptionDecodeChannel608.h"
#include "caption/608/CQRX8XDSDecodeChannel608.h"

namespace {

class CheckedDecoder : public CQRX8CaptionDecodeChannel608 {
 public:
  // sevenBit: only 7-bit pairs went in; decoded: no word was set directly.
  void CheckCursor() const {
    if (displayedMemory != 0 && displayedMemory != 1) abort();
    if (cursorRow < 1 || cursorRow > 15 || cursorColumn < 1 || cursorColumn > 32) abort();
    if (rollUpBaseRow < 1 || rollUpBaseRow > 15 || textBottomRow != 15) abort();
    if (captionMode < 0 || captionMode > 5 || channel < 0 || channel > 8) abort();
    if (characterSet < 0 || characterSet > 6) abort();
  }
  void Check(bool sevenBit, bool decoded) const {
    CheckCursor();
    for (int m = 0; m < 2; ++m)
      for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 33; ++c) {
          if (attrMemory[m][r][c] & 0x000FFFFFu) abort();
          if (decoded && cell_attr::Opacity(attrMemory[m][r][c]) > 2) abort();
          const uint8_t code = charMemory[m][r][c];
          if ((r == 0 || c == 0) && code != 0) abort();
          // From 7-bit pairs only the codes of the memory's own alphabet appear.
          if (sevenBit &&
              !(code == 0 ||
                (code >= 0x20 && code <= kCode608Placeholder && code != kCode608TransparentSpace) ||
                (code >= kCode608Asterisk && code <= kCode608Last)))
            abort();
        }
  }
};

constexpr size_t kMaxPairs = 512;

// Console sink of the XDS decoder: counts and inspects every byte printed.
size_t gPrinted = 0;
ssize_t SinkWrite(void*, const char* buf, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    const unsigned char ch = static_cast<unsigned char>(buf[i]);
    if (ch != '\n' && (ch < 0x20 || ch > 0x7E)) abort();  // raw line bytes reached the console
  }
  gPrinted += size;
  return static_cast<ssize_t>(size);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  cookie_io_functions_t io{};
  io.write = SinkWrite;
  FILE* sink = fopencookie(nullptr, "w", io);
  if (sink == nullptr) abort();
  stdout = sink;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // Long runs add little beyond the states a few hundred pairs reach.
  if (size > 1 + 2 * kMaxPairs) size = 1 + 2 * kMaxPairs;
  const bool raw = data[0] & 1;
  const bool direct = data[0] & 2;

  static CheckedDecoder channels[8];
  static CQRX8XDSDecodeChannel608 xds;
  // Only the decoders the last input reached need a reset.
  static unsigned dirty = 0xFF;
  for (int i = 0; i < 8; ++i) {
    if (!(dirty & (1u << i))) continue;
    channels[i].Reset();
    channels[i].SetChannel(i);
  }
  xds.Reset();
  xds.SetDebugFlags(kDebugXds);

  int current[3] = {0, CC1, CC3};
  unsigned touched = 0;
  size_t pairs = 0;
  fflush(stdout);
  gPrinted = 0;
  for (size_t i = 1; i + 1 < size; i += 2, ++pairs) {
    const uint8_t c1 = raw ? data[i] : data[i] & 0x7F;
    const uint8_t c2 = raw ? data[i + 1] : data[i + 1] & 0x7F;
    const int field = (pairs & 1) ? 2 : 1;
    const int cur = current[field];
    const QRX8Caption608Channel ch = cur == XDS ? xds.GetChannelForCCData(c1, c2, field)
                                                : channels[cur].GetChannelForCCData(c1, c2, field);
    if (ch < CC1 || ch > XDS) abort();
    if (field == 1 && ch != CC1 && ch != CC2 && ch != Text1 && ch != Text2 && ch != cur) abort();
    current[field] = ch;
    if (ch == XDS) {
      xds.ParseXDSData(c1, c2, field);
    } else {
      CheckedDecoder& d = channels[ch];
      touched |= 1u << ch;
      const char* description = nullptr;
      d.CheckParity(data[i], data[i + 1], &description);
      if (description == nullptr) abort();
      description = nullptr;
      if (d.Parse608CCData(c1, c2, &description) != 1 || description == nullptr) abort();
      if (std::strlen(description) > 64) abort();
      if (direct) {
        const int a = static_cast<int8_t>(data[i]);
        const int b = static_cast<int8_t>(data[i + 1]);
        d.SetCaptionMode(a % 8);
        d.MoveRollUpBaseRow(b % 20);
        d.MoveRow(a * 0x1000000);
        d.MoveColumn(b * 0x1000000);
        d.DoRollUp(b % 6);
        CellAttributes w = 0;
        d.GetCellAttributes(a & 1, a, b, &w);
        d.GetChar(a, b, &w);
        const CellAttributes word = static_cast<CellAttributes>(a) << 20;
        d.SetCellAttributes(b % 17, a % 35, &word);
        d.DoBackspace();
        d.DoCarriageReturn();
      }
      d.CheckCursor();
    }
  }
  fflush(stdout);
  // The longest packet report (32 lines of one type) stays well below this.
  if (gPrinted > (pairs + 1) * 4096) abort();
  for (int i = 0; i < 8; ++i)
    if (touched & (1u << i)) channels[i].Check(!raw && !direct, !direct);
  dirty = touched;
  return 0;
}
