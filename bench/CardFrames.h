// The frame loop of the benchmarks that play frames on the simulated card,
// and the counters every frame benchmark reports.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/AllocationCounter.h"
#include "platform/kr9/KR9Sim.h"

namespace bench {

// frames/s and allocs/frame of a loop that ran frames frames.
inline void SetFrameCounters(benchmark::State& state, uint64_t frames, uint64_t allocations) {
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["allocs/frame"] =
      frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}

// frame() once per iteration; refill() outside the timing whenever the card
// has no frame left. Sets the frame counters and cdps/frame, the packets the
// card's inserter took; gives the heap allocations the frames made.
template <class Refill, class Frame>
uint64_t RunCardFrames(benchmark::State& state, kr9sim::KR9Sim& sim, Refill refill, Frame frame) {
  uint64_t allocations = 0;
  uint64_t frames = 0;
  uint64_t packets = 0;
  uint64_t packetBase = sim.PacketCount();
  for (auto _ : state) {
    if (sim.PendingFrames() == 0) {
      state.PauseTiming();
      packets += sim.PacketCount() - packetBase;
      refill();
      packetBase = sim.PacketCount();
      state.ResumeTiming();
    }
    const uint64_t before = AllocationCount();
    frame();
    allocations += AllocationCount() - before;
    ++frames;
  }
  packets += sim.PacketCount() - packetBase;
  SetFrameCounters(state, frames, allocations);
  state.counters["cdps/frame"] =
      frames ? static_cast<double>(packets) / static_cast<double>(frames) : 0.0;
  return allocations;
}

}  // namespace bench
