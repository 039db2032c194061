// Cost of one up-conversion frame on the simulated card: the 608 pairs of
// both fields read from the card, decoded on all eight channels, translated
// to CEA-708, packed into the CDP and written to the card's inserter.
// Dense load: a pair on both fields every frame, every channel in turn.
// Redrawing load: a CC1 pop-on caption built bottom-up, every preamble
// address code above the rows written so far drawing the window again.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "app/CaptionConverter.h"
#include "app/CaptionFrameHandlers.h"
#include "bench/CardFrames.h"
#include "platform/kr9/KR9Sim.h"

namespace {

// One cycle of pairs, with odd parity, as both fields carry them: on field 1
// CC1, CC2, Text1, Text2; the same bytes on field 2 are CC3, CC4, Text3, Text4.
const int kCycle[] = {
    0x9420, 0x94E0, 0xC1C2, 0x942F,  // pop-on on data channel 1: RCL PAC "AB" EOC
    0x1C20, 0x1CE0, 0xC1C2, 0x1C2F,  // pop-on on data channel 2
    0x942A, 0xC1C2, 0x94AD,          // text on data channel 1: TR "AB" CR
    0x1C2A, 0xC1C2, 0x1CAD,          // text on data channel 2
};
// RCL, ENM, then rows 15, 14, 13 and 12 of eight characters each (the PACs
// of rows 14 to 12 redraw one, two and three rows), EOC; field 2 idle.
const int kRedrawCycle[] = {
    0x9420, 0x94AE, 0x94E0, 0xC1C2, 0x43C4, 0x4546, 0xC7C8,  // row 15
    0x9440, 0xC1C2, 0x43C4, 0x4546, 0xC7C8,                  // row 14
    0x13E0, 0xC1C2, 0x43C4, 0x4546, 0xC7C8,                  // row 13
    0x1340, 0xC1C2, 0x43C4, 0x4546, 0xC7C8, 0x942F,          // row 12, EOC
};
const int kBatch = 4096;

void Refill(kr9sim::KR9Sim& sim, int rate, bool redraw) {
  sim.Reset();
  sim.SetRecording(false);
  sim.SetFrameRate(rate);
  g_card->EnableEvent(1, 12);
  const int* cycle = redraw ? kRedrawCycle : kCycle;
  const int n = static_cast<int>(redraw ? sizeof kRedrawCycle / sizeof kRedrawCycle[0]
                                        : sizeof kCycle / sizeof kCycle[0]);
  for (int i = 0; i < kBatch; ++i) {
    kr9sim::Frame f;
    f.f1 = cycle[i % n];
    f.f2 = redraw ? 0x8080 : cycle[(i + 5) % n];
    f.buffer = i & 3;
    sim.AddFrame(f);
  }
}

void UpConversionFrame(benchmark::State& state) {
  const int rate = static_cast<int>(state.range(0));
  const bool redraw = state.range(1) != 0;
  kr9sim::KR9Sim& sim = kr9sim::KR9Sim::Instance();
  static CQRX8Card card(0, false, 207, nullptr);
  g_card = &card;
  g_translator608.SetCard(g_card);
  g_translator608.Reset();
  Refill(sim, rate, redraw);
  // Warm up: the queues reach their steady level.
  for (int i = 0; i < 1024; ++i) DoCaption608to708Frame();

  bench::RunCardFrames(
      state, sim, [&] { Refill(sim, rate, redraw); },
      [] { benchmark::DoNotOptimize(DoCaption608to708Frame()); });
}

}  // namespace

BENCHMARK(UpConversionFrame)->ArgsProduct({{4, 2}, {0, 1}})->ArgNames({"rate", "redraw"});
