// The card's per-frame path allocates nothing once running (recording off):
// the converter's per-frame cost is measured with the card in the loop.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/kr9/CQRX8Card.h"
#include "platform/kr9/KR9Sim.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void ConverterFrame(CQRX8Card& card) {
  uint32_t v = 0;
  card.WriteRegister(154, 1, 0x10000, 16);
  if (!card.WaitForEvent(12, 43)) return;
  card.GetEventCount(12, &v);
  card.ReadRegister(152, &v);
  card.ReadRegister(153, &v);
  card.ReadRegister(152, &v);
  card.ReadRegister(157, &v);
  card.ReadRegister(159, &v);
  const uint32_t b = v >> 18 & 3;
  card.WriteRegister(159, b << 16);
  card.ReadRegister(159, &v);
  for (uint32_t i = 1; i <= (v & 0xFF); ++i) {
    uint32_t byte = 0;
    card.WriteRegister(159, b << 16 | i << 8);
    card.ReadRegister(159, &byte);
  }
  card.ReadRegister(21, &v);
  card.ReadRegister(160, &v);
  for (uint32_t i = 0; i < 43; ++i) card.WriteRegister(162, b << 16 | i << 8 | 0x5A);
  card.WriteRegister(161, 9);
  card.WriteRegister(160, 0x02000000 | 43u << 16 | 0x61 << 8 | 0x01);
  card.WriteRegister(154, 0, 0x10000, 16);  // a switch change writes a capture line too
  card.IdleWait(5);
}

TEST(KR9SimAllocationTest, FramePathAllocatesNothing) {
  kr9sim::KR9Sim& sim = kr9sim::KR9Sim::Instance();
  sim.Reset();
  sim.SetRecording(false);
  const std::string capture = ::testing::TempDir() + "kr9sim_alloc.capture";
  ASSERT_TRUE(sim.OpenCapture(capture));
  std::string error;
  std::string script = "board rate=2\n";
  for (int i = 0; i < 200; ++i) {
    script += "frame f1=942c f2=8080 inbuf=" + std::to_string(i % 4) +
              " cdp=9669134f4321c7e1fc942cf98080fa0000740000\nframes 1\n";
  }
  ASSERT_TRUE(sim.ParseScript(script, ".", &error)) << error;
  CQRX8Card card(0, false, 207, nullptr);
  card.EnableEvent(1, 12);
  ConverterFrame(card);  // first capture line sets up the file buffer
  const long before = g_allocations.load();
  for (int i = 0; i < 300; ++i) ConverterFrame(card);
  EXPECT_EQ(g_allocations.load() - before, 0);
  EXPECT_GT(sim.PacketCount(), 100u);
  sim.Reset();
  std::remove(capture.c_str());
}

// A script read as it plays, with the caption file it names, allocates
// nothing per frame either.
TEST(KR9SimAllocationTest, StreamedScriptAllocatesNothingPerFrame) {
  kr9sim::KR9Sim& sim = kr9sim::KR9Sim::Instance();
  sim.Reset();
  sim.SetRecording(false);
  const std::string capture = ::testing::TempDir() + "kr9sim_alloc_stream.capture";
  ASSERT_TRUE(sim.OpenCapture(capture));
  std::string error;
  ASSERT_TRUE(sim.ParseScript("board rate=4\nframe inbuf=1\nmcc captions-test_708.mcc\nframes 5\n",
                              KR9_TEST_DATA_DIR, &error))
      << error;
  CQRX8Card card(0, false, 207, nullptr);
  card.EnableEvent(1, 12);
  // The mcc line opens its file once, on the second frame.
  for (int i = 0; i < 3; ++i) ConverterFrame(card);
  const long before = g_allocations.load();
  for (int i = 0; i < 570; ++i) ConverterFrame(card);
  EXPECT_EQ(g_allocations.load() - before, 0);
  EXPECT_GT(sim.PacketCount(), 500u);
  sim.Reset();
  std::remove(capture.c_str());
}

}  // namespace
