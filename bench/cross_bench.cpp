// Per-frame cost of cross-conversion on a dense CEA-708 stream: the incoming
// CDP read from the simulated card byte by byte, parsed, translated, the
// outgoing CDP built and written to the card. The frame path may not touch
// the heap.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "caption/708/CQRX8CaptionTranslator708to708.h"
#include "platform/kr9/CQRX8Card.h"
#include "platform/kr9/KR9Sim.h"

namespace {

constexpr int kFrames = 65536;  // one full turn of the CDP sequence counter

// 29.97 CDPs filled to their DTVCC capacity: two 608 pairs and a 34-byte
// packet with 15 characters for service 1 and 14 for service 9, so the
// 29.97 output carries exactly one input frame's worth each frame.
std::vector<std::vector<uint8_t>> DenseStream() {
  auto enc = std::make_unique<CQRX8CaptionEncoder708>();
  enc->SetServiceActive(1, 1);
  enc->SetServiceActive(9, 1);
  std::vector<std::vector<uint8_t>> cdps;
  cdps.reserve(kFrames);
  for (int i = 0; i < kFrames; i++) {
    enc->Set608Pair(1, 0xC1, static_cast<uint8_t>(0xC2 + (i & 1)), 1);
    enc->Set608Pair(2, 0x15, 0x2C, 1);
    enc->ClearPacketBuffer();
    int p = 0;
    enc->MakeCaptionChannelPacketHeader(p, 33, &p);
    enc->MakeServiceBlockHeader(p, 1, 15, &p);
    for (int c = 0; c < 15; c++) enc->MakeServiceBlockCharData(p, static_cast<uint8_t>('A' + c), &p);
    enc->MakeServiceBlockHeader(p, 9, 14, &p);
    for (int c = 0; c < 14; c++) enc->MakeServiceBlockCharData(p, static_cast<uint8_t>('a' + c), &p);
    enc->MakeNullServiceBlockHeader(p, &p);
    enc->SetPacketSize(p);
    uint16_t* words = nullptr;
    int count = 0;
    enc->MakeSMPTE334AncPacket(4, 1, &words, &count);
    std::vector<uint8_t> cdp;
    for (int w = 6; w < count - 1; w++) cdp.push_back(static_cast<uint8_t>(words[w]));
    cdps.push_back(std::move(cdp));
  }
  return cdps;
}

void Load(kr9sim::KR9Sim& sim, const std::vector<std::vector<uint8_t>>& cdps) {
  for (size_t i = 0; i < cdps.size(); i++) {
    kr9sim::Frame f;
    f.cdp = cdps[i];
    f.inbuf = static_cast<int>(i & 3);
    sim.AddFrame(f);
  }
}

uint32_t Read(CQRX8Card& card, uint32_t reg) {
  uint32_t v = 0;
  card.ReadRegister(reg, &v, 0xFFFFFFFF, 0);
  return v;
}

void BM_CrossDownFrame(benchmark::State& state) {
  static const std::vector<std::vector<uint8_t>> cdps = DenseStream();
  kr9sim::KR9Sim& sim = kr9sim::KR9Sim::Instance();
  sim.Reset();
  sim.SetRecording(false);
  CQRX8Card card(0, false, 0, "kr9");
  card.EnableEvent(1, 12);
  auto t = std::make_unique<CQRX8CaptionTranslator708to708>();
  t->SetCard(&card);
  Load(sim, cdps);
  uint64_t allocations = 0;
  uint64_t mark = bench::AllocationCount();
  for (auto _ : state) {
    if (sim.PendingFrames() == 0) {
      state.PauseTiming();
      allocations += bench::AllocationCount() - mark;
      Load(sim, cdps);
      mark = bench::AllocationCount();
      state.ResumeTiming();
    }
    // The cross-down frame handler's steps.
    card.WaitForEvent(12, 43);
    const int b = static_cast<int>((Read(card, 159) >> 18) & 3);
    const int field = (Read(card, 21) >> 21) & 1 ? 2 : 1;
    t->GetAndParseSMPTE334AncPacket(nullptr, QRX8_VIDEOFORMAT_UNKNOWN, QRX8_FBF_10BIT_YCBCR,
                                    nullptr);
    t->Translate(4, field);
    uint16_t* words = nullptr;
    int count = 0;
    if (t->MakeSMPTE334AncPacket(4, field, &words, &count)) t->DoSMPTE334HardwareOutput(b);
  }
  allocations += bench::AllocationCount() - mark;
  state.SetItemsProcessed(state.iterations());
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  state.counters["packets"] = static_cast<double>(sim.PacketCount());
  if (allocations != 0) state.SkipWithError("the per-frame path allocated on the heap");
}
BENCHMARK(BM_CrossDownFrame);

}  // namespace
