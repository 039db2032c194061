// Per-frame cost of the CEA-708 output path: building one CDP, and building
// it plus writing it to the simulated card. Neither may touch the heap.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/AllocationCounter.h"
#include "caption/708/CQRX8CaptionEncoder708.h"
#include "platform/kr9/KR9Sim.h"

namespace {

// 29.97 fps, two 608 pairs, a 20-byte caption channel packet, one service.
void PrepareFrame(CQRX8CaptionEncoder708& e) {
  e.Set608Pair(1, 0xC1, 0xC2, 1);
  e.Set608Pair(2, 0x80, 0x80, 0);
  e.SetServiceActive(1, 1);
  int p = 0;
  e.MakeCaptionChannelPacketHeader(p, 19, &p);
  e.MakeServiceBlockHeader(p, 1, 18, &p);
  e.MakeSetCurrentWindowCommand(p, 0, &p);
  for (int i = 0; i < 17; ++i) e.MakeServiceBlockCharData(p, static_cast<uint8_t>('A' + i), &p);
  e.SetPacketSize(p);  // 20 bytes
}

void ReportAllocations(benchmark::State& state, uint64_t before) {
  const uint64_t allocations = bench::AllocationCount() - before;
  state.counters["allocs_per_cdp"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  if (allocations != 0) state.SkipWithError("the per-frame path allocated on the heap");
}

void BM_BuildCdp(benchmark::State& state) {
  CQRX8CaptionEncoder708 e;
  PrepareFrame(e);
  uint16_t* words = nullptr;
  int count = 0;
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(e.MakeSMPTE334AncPacket(4, 1, &words, &count));
    benchmark::DoNotOptimize(words);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_BuildCdp);

void BM_BuildAndOutputCdp(benchmark::State& state) {
  kr9sim::KR9Sim& sim = kr9sim::KR9Sim::Instance();
  sim.Reset();
  sim.SetRecording(false);  // the card keeps no history, as the real one
  CQRX8Card card(0, false, 207, nullptr);
  CQRX8CaptionEncoder708 e;
  e.SetCard(&card);
  PrepareFrame(e);
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(e.MakeSMPTE334AncPacket(4, 1, nullptr, nullptr));
    benchmark::DoNotOptimize(e.DoSMPTE334HardwareOutput(1));
  }
  ReportAllocations(state, before);
  state.counters["packets"] = static_cast<double>(sim.PacketCount());
}
BENCHMARK(BM_BuildAndOutputCdp);

}  // namespace
