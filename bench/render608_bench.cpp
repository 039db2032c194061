// Cost of one frame of the two-field 608 decoder with its caption renderer:
// the flash phase moved on and a full screen (15 rows of 32 characters on
// Text1, some underlined, italic or flashing) drawn into an 8-bit 4:2:2
// frame buffer. Every 16 frames a new row arrives with a carriage return, so
// the roll-up scroll is always moving. After the first frames the glyph cache
// holds every image.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/CardFrames.h"
#include "caption/608/CQRX8CaptionDecoder608.h"

namespace {

uint8_t Odd(uint8_t b) {
  b &= 0x7F;
  return (__builtin_popcount(b) & 1) ? b : static_cast<uint8_t>(b | 0x80);
}

void Feed(CQRX8CaptionDecoder608& d, uint8_t c1, uint8_t c2) {
  const Caption608Data data[2] = {{1, Odd(c1), Odd(c2)}, {0, 0x80, 0x80}};
  d.Decode608Data(data);
}

// Text1 shown, 15 rows of 32 characters; every row ends with a carriage
// return, which on the bottom row scrolls the screen.
void FillRow(CQRX8CaptionDecoder608& d, int row) {
  if (row % 3 == 1) Feed(d, 0x11, 0x2F);  // italics underline
  if (row % 3 == 2) Feed(d, 0x14, 0x28);  // flash on
  for (int c = 0; c < 16; ++c) Feed(d, static_cast<uint8_t>('A' + c), static_cast<uint8_t>('a' + c));
  Feed(d, 0x14, 0x2D);
}

void FillScreen(CQRX8CaptionDecoder608& d) {
  d.SetDisplayChannel(Text1);
  Feed(d, 0x14, 0x2A);
  for (int row = 0; row < 15; ++row) FillRow(d, row);
}

void RenderFrame(benchmark::State& state) {
  const RasterSize raster{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
  const int pitch = 2 * raster.width;
  std::vector<uint8_t> frame(static_cast<size_t>(pitch) * raster.height, 0x10);
  CQRX8CaptionDecoder608 d;
  FillScreen(d);
  d.RenderCaptionScreen(frame.data(), &raster, 1, pitch);
  uint64_t allocations = 0, frames = 0;
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    // A new bottom row every 16 frames: the scroll is always moving.
    if ((frames & 15) == 0) FillRow(d, static_cast<int>(frames >> 4));
    d.AdvanceFlashCounter();
    benchmark::DoNotOptimize(d.RenderCaptionScreen(frame.data(), &raster, 1, pitch));
    allocations += bench::AllocationCount() - before;
    ++frames;
  }
  bench::SetFrameCounters(state, frames, allocations);
}

}  // namespace

BENCHMARK(RenderFrame)->Args({720, 486})->Args({1920, 1080})->ArgNames({"width", "height"});
