// Incoming CDP buffers of any content, played through the simulated card into
// the cross-conversion path: acquisition, parse, validation walk, dumps,
// translation and output. Nothing may crash or read out of bounds, and the
// console output per frame stays bounded.
//
// Input: byte 0 = mode (bit 0 cross-up, bits 4-1 output frame-rate index,
// bit 5 validation walk, bit 6 all debug lines on); then frames, each a
// control byte (bits 1-0 incoming buffer, bit 2 field bit, bit 3 parity bit,
// bit 4 caption data present), a length byte and that many CDP bytes.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "caption/708/CQRX8CaptionTranslator708to708.h"
#include "platform/kr9/CQRX8Card.h"
#include "platform/kr9/KR9Sim.h"
#include "tests/708/TestAccess708.h"

namespace {

size_t g_lines = 0;

void CountLine(uint32_t, const char*, ...) { ++g_lines; }

TestTranslator708* Translator() {
  static TestTranslator708* t = new TestTranslator708;
  return t;
}

// A service of its own for the command parser and dump over raw CDP bytes.
CQRX8Caption708Service* RawService() {
  static CQRX8Caption708Service* s = new CQRX8Caption708Service;
  return s;
}

uint32_t Read(CQRX8Card& card, uint32_t reg) {
  uint32_t v = 0;
  card.ReadRegister(reg, &v, 0xFFFFFFFF, 0);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The queues report overflows on standard output; keep the run quiet.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  kr9sim::KR9Sim& sim = kr9sim::KR9Sim::Instance();
  sim.Reset();
  sim.SetRecording(false);
  static CQRX8Card card(0, false, 0, "kr9");
  card.EnableEvent(1, 12);
  TestTranslator708& t = *Translator();
  t.SetCard(&card);
  t.Reset();

  const uint8_t mode = data[0];
  const bool crossUp = mode & 1;
  const int rate = (mode >> 1) & 15;
  const bool walk = mode & 0x20;
  t.SetDebugPrintFunction(CountLine);
  t.SetDebugFlags((mode & 0x40) ? 0x7F : 0);
  CQRX8Caption708Service& raw = *RawService();
  raw.Init(1);
  raw.SetDebugPrintFunction(CountLine);
  raw.SetDebugFlags((mode & 0x40) ? 0x7F : 0);

  size_t p = 1;
  int frames = 0;
  while (p + 2 <= size && frames < 64) {
    const uint8_t ctl = data[p];
    size_t n = data[p + 1];
    p += 2;
    if (n > size - p) n = size - p;
    kr9sim::Frame f;
    f.inbuf = ctl & 3;
    f.field = (ctl >> 2) & 1;
    f.parity = (ctl >> 3) & 1;
    if (ctl & 0x10) {
      f.cdp.assign(data + p, data + p + n);
      if (f.cdp.empty()) f.cdp.push_back(0);
    }
    p += n;
    sim.AddFrame(f);
    ++frames;
  }

  int walkFlag = 0;
  for (int i = 0; i < frames; i++) {
    if (!card.WaitForEvent(12, 43)) break;
    g_lines = 0;
    const int b = static_cast<int>((Read(card, 159) >> 18) & 3);
    const int field = (Read(card, 21) >> 21) & 1 ? 2 : 1;
    t.GetAndParseSMPTE334AncPacket(nullptr, QRX8_VIDEOFORMAT_UNKNOWN, QRX8_FBF_10BIT_YCBCR,
                                   walk ? &walkFlag : nullptr);
    CQRX8CaptionDecoder708& d = t.decoder;
    // The dumps over what this frame brought.
    d.DebugParseSMPTE334AncPacket(&walkFlag);
    uint8_t* dtvcc = nullptr;
    int count = 0;
    if (d.GetDTVCCFrameData(&dtvcc, &count)) d.Debug708Data(dtvcc, count, 1);
    uint8_t* held = nullptr;
    int heldSize = 0;
    d.GetSMPTE334AncData(&held, &heldSize);
    for (int k = 0; k < heldSize; k++) d.Debug608Data(held[k], 0x41, k & 1);
    raw.DebugParseCommand(held, heldSize);
    raw.ParseCommand(held, heldSize);
    const bool emit = !crossUp || static_cast<uint32_t>(b & 1) == ((Read(card, 160) >> 30) & 1);
    if (emit) {
      t.Translate(rate, crossUp ? 0 : field);
      if (t.MakeSMPTE334AncPacket(rate, crossUp ? 0 : field, nullptr, nullptr))
        t.DoSMPTE334HardwareOutput(b);
    }
    t.SplitSMPTE334AncPacket(b);
    // A frame of at most 255 bytes yields a bounded number of lines.
    if (g_lines > 4096) std::abort();
  }
  return 0;
}
