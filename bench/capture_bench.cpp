// Per-frame cost of the whole converter pass in cross-conversion over a real
// CEA-708 capture (MacCaption MCC, 29.97; origin and licence in
// tests/data/NOTICE-captions-test_708.txt), played by the simulated card: the
// switch write, the incoming CDP read byte by byte, parsed with its ccsvcinfo
// section, translated, the outgoing CDP built and written to the card. The
// pass may not touch the heap.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/CaptionConverter.h"
#include "bench/CardFrames.h"
#include "classes/config/params/ParamID.h"
#include "platform/kr9/KR9Sim.h"

namespace {

// The capture's CDP sequence restarts at each replay, which the decoder
// reports on the console; the benchmark's own output stays readable.
void Discard(uint32_t, const char*, ...) {}

// conversion: the card's code (4 cross-down, 8 cross-up); parity 1 makes
// cross-up emit on odd buffers, with inbuf 1 on every frame.
void Load(kr9sim::KR9Sim& sim, int conversion) {
  sim.Reset();
  sim.SetRecording(false);  // the card keeps no history, as the real one
  g_card->EnableEvent(1, 12);
  const std::string script = "board opened=1 conversion=" + std::to_string(conversion) +
                             " rate=4 standard=5\n"
                             "frame field=0 inbuf=1 parity=1\n"
                             "mcc captions-test_708.mcc\n";
  std::string error;
  if (!sim.ParseScript(script, KR9_TEST_DATA_DIR, &error)) std::abort();
  // The card opens the MCC file on the script's second frame, once; the
  // frames measured are those that play it.
  CaptionConverterPass();
  CaptionConverterPass();
}

void CapturePass(benchmark::State& state, int conversion, int mode) {
  kr9sim::KR9Sim& sim = kr9sim::KR9Sim::Instance();
  static CQRX8Card card(0, false, 207, nullptr);
  g_card = &card;
  g_config = nullptr;  // no configuration events: the state below holds
  g_captionState = CaptionState{mode, mode, eCaptionTranslatorEnable_On};
  g_translator708.SetCard(g_card);
  g_translator708.Reset();
  g_translator708.SetDebugPrintFunction(Discard);
  Load(sim, conversion);

  const uint64_t allocations = bench::RunCardFrames(
      state, sim, [&] { Load(sim, conversion); }, [] { CaptionConverterPass(); });
  g_translator708.SetDebugPrintFunction(nullptr);
  if (allocations != 0) state.SkipWithError("the converter pass allocated on the heap");
}

void BM_CrossDownCapture(benchmark::State& state) {
  CapturePass(state, 4, eUpDownCross_CrossDownconverting);
}
BENCHMARK(BM_CrossDownCapture);

void BM_CrossUpCapture(benchmark::State& state) {
  CapturePass(state, 8, eUpDownCross_CrossUpconverting);
}
BENCHMARK(BM_CrossUpCapture);

}  // namespace
