// The simulated card as the converter drives it, through CQRX8Card.
#include "platform/kr9/KR9Sim.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <time.h>
#include <unistd.h>

#include "platform/kr9/CQRX8Card.h"
#include "platform/kr9/KR9SimMcc.h"

using kr9sim::Frame;
using kr9sim::KR9Sim;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class KR9SimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim_.Reset();
    card_ = std::make_unique<CQRX8Card>(0, false, 207, nullptr);
    card_->EnableEvent(1, 12);
  }
  void TearDown() override { sim_.Reset(); }

  uint32_t Read(uint32_t reg, uint32_t mask = 0xFFFFFFFF, uint32_t shift = 0) {
    uint32_t v = 0;
    EXPECT_TRUE(card_->ReadRegister(reg, &v, mask, shift));
    return v;
  }
  uint8_t IncomingByte(uint32_t b, uint32_t i) {
    card_->WriteRegister(159, (b & 3) << 16 | (i & 0xFF) << 8);
    return static_cast<uint8_t>(Read(159) & 0xFF);
  }

  KR9Sim& sim_ = KR9Sim::Instance();
  std::unique_ptr<CQRX8Card> card_;
};

TEST_F(KR9SimTest, MaskedWriteAndRead) {
  struct Case {
    uint32_t start, value, mask, shift, stored, readMask, readShift, read;
  } cases[] = {
      {0x00000000, 0x12345678, 0xFFFFFFFF, 0, 0x12345678, 0xFFFFFFFF, 0, 0x12345678},
      {0xFFFFFFFF, 0, 0x10000, 16, 0xFFFEFFFF, 0x10000, 16, 0},
      {0x0000ABCD, 1, 0x10000, 16, 0x0001ABCD, 0x10000, 16, 1},
      {0x0000ABCD, 3, 0x10000, 16, 0x0001ABCD, 0xFF00, 8, 0xAB},   // bit 17 masked off
      {0x12345678, 0xFF, 0xFF, 32, 0x12345600, 0xFFFFFFFF, 32, 0},  // shift 32: nothing lands
      {0xA0000000, 0x5, 0x0F000000, 24, 0xA5000000, 0x0F000000, 24, 5},
  };
  for (const Case& c : cases) {
    sim_.SetRegister(88, c.start);
    EXPECT_TRUE(card_->WriteRegister(88, c.value, c.mask, c.shift));
    EXPECT_EQ(sim_.PeekRegister(88), c.stored) << std::hex << c.value << " " << c.mask;
    EXPECT_EQ(Read(88, c.readMask, c.readShift), c.read);
  }
  uint32_t v = 7;
  EXPECT_FALSE(card_->ReadRegister(KR9Sim::kRegisterCount, &v));
  EXPECT_FALSE(card_->WriteRegister(KR9Sim::kRegisterCount, 1));
  EXPECT_EQ(v, 7u);
}

TEST_F(KR9SimTest, FrameRegistersLatchedPerFrame) {
  Frame a;
  a.f1 = 0x942C;
  a.f2 = 0x1520;
  a.buffer = 2;
  a.inbuf = 1;
  a.field = 1;
  a.parity = 1;
  a.cdp = {0x96, 0x69, 0x05};
  sim_.AddFrame(a);
  Frame b;  // nothing valid, sticky fields kept
  b.f2 = 0x8080;
  sim_.AddFrame(b);
  Frame c;
  c.buffer = 0;
  c.parity = 0;
  c.field = 0;
  sim_.AddFrame(c);

  ASSERT_TRUE(card_->WaitForEvent(12, 43));
  EXPECT_EQ(sim_.CurrentFrame(), 0);
  EXPECT_EQ(Read(152), 0x8001942Cu);
  EXPECT_EQ(Read(152), 0x8001942Cu);  // two reads in one frame agree
  EXPECT_EQ(Read(153), 0x00011520u);
  EXPECT_EQ(Read(157) & 1, 1u);
  EXPECT_EQ(Read(159, 3u << 18, 18), 1u);
  EXPECT_EQ(Read(21) >> 21 & 1, 1u);
  EXPECT_EQ(Read(160) >> 30 & 1, 1u);
  // Byte 0 of the incoming buffer is the count; the write keeps the status bits.
  EXPECT_EQ(IncomingByte(1, 0), 3);
  EXPECT_EQ(IncomingByte(1, 1), 0x96);
  EXPECT_EQ(IncomingByte(1, 3), 0x05);
  EXPECT_EQ(Read(159, 3u << 18, 18), 1u);
  EXPECT_EQ(Read(157) & 1, 1u);

  ASSERT_TRUE(card_->WaitForEvent(12, 43));
  EXPECT_EQ(Read(152), 0x80008080u);  // no pair: invalid null pair, buffer kept
  EXPECT_EQ(Read(153), 0x00018080u);
  EXPECT_EQ(Read(157) & 1, 0u);
  EXPECT_EQ(Read(159, 3u << 18, 18), 1u);
  EXPECT_EQ(Read(21) >> 21 & 1, 1u);
  EXPECT_EQ(Read(160) >> 30 & 1, 1u);

  ASSERT_TRUE(card_->WaitForEvent(12, 43));
  EXPECT_EQ(Read(152) >> 30, 0u);
  EXPECT_EQ(Read(21) >> 21 & 1, 0u);
  EXPECT_EQ(Read(160) >> 30 & 1, 0u);
  uint32_t count = 0;
  EXPECT_TRUE(card_->GetEventCount(12, &count));
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(sim_.PendingFrames(), 0u);
  EXPECT_FALSE(card_->WaitForEvent(12, 43));  // test mode: no frame, no end
}

TEST_F(KR9SimTest, StatusBitsSurviveWrites) {
  Frame f;
  f.parity = 1;
  f.field = 1;
  f.inbuf = 3;
  f.cdp = {0xAA};
  sim_.AddFrame(f);
  ASSERT_TRUE(card_->WaitForEvent(12, 43));
  card_->WriteRegister(160, 0);
  card_->WriteRegister(21, 0);
  card_->WriteRegister(157, 0);
  card_->WriteRegister(159, 0);
  EXPECT_EQ(Read(160), 1u << 30);
  EXPECT_EQ(Read(21), 1u << 21);
  EXPECT_EQ(Read(157), 1u);
  EXPECT_EQ(Read(159, 3u << 18, 18), 3u);
  card_->WriteRegister(160, 0x12345, 0xFFFFF);
  EXPECT_EQ(Read(160), 1u << 30 | 0x12345);
}

TEST_F(KR9SimTest, CommitWritesPacketAndCaptureLine) {
  const std::string capture = ::testing::TempDir() + "kr9sim_commit.txt";
  ASSERT_TRUE(sim_.OpenCapture(capture));
  sim_.AddEmptyFrames(2);
  ASSERT_TRUE(card_->WaitForEvent(12, 43));
  ASSERT_TRUE(card_->WaitForEvent(12, 43));
  // Buffer 2, then buffer 3: the packet takes the buffer last written.
  const uint8_t cdp[] = {0x96, 0x69, 0x0A, 0x4F};
  for (uint32_t i = 0; i < 4; ++i) card_->WriteRegister(162, 2u << 16 | i << 8 | cdp[i]);
  card_->WriteRegister(162, 3u << 16 | 0u << 8 | 0x42);
  card_->WriteRegister(162, 3u << 16 | 1u << 8 | 0x24);
  card_->WriteRegister(161, 9);
  card_->WriteRegister(160, 0x02000000 | 2u << 16 | 0x61 << 8 | 0x01);
  for (uint32_t i = 0; i < 4; ++i) card_->WriteRegister(162, 2u << 16 | i << 8 | cdp[i]);
  card_->WriteRegister(160, 0x02000000 | 4u << 16 | 0x62 << 8 | 0x02);
  card_->WriteRegister(160, 0x01000000 | 4u << 16 | 0x61 << 8 | 0x01);  // bit 25 clear: nothing
  sim_.CloseCapture();

  EXPECT_EQ(ReadFile(capture),
            "frame=1 buffer=3 did=0x61 sdid=0x01 dc=2 cdp=4224\n"
            "frame=1 buffer=2 did=0x62 sdid=0x02 dc=4 cdp=96690a4f\n");
  ASSERT_EQ(sim_.Packets().size(), 2u);
  EXPECT_EQ(sim_.PacketCount(), 2u);
  const kr9sim::Packet& p = sim_.Packets()[1];
  EXPECT_EQ(p.frame, 1);
  EXPECT_EQ(p.buffer, 2);
  EXPECT_EQ(p.did, 0x62);
  EXPECT_EQ(p.sdid, 0x02);
  EXPECT_EQ(p.cdp, std::vector<uint8_t>(cdp, cdp + 4));
  EXPECT_EQ(sim_.PeekRegister(160) & (1u << 25), 0u);  // commit bit clears itself
  std::remove(capture.c_str());
}

// Not recording, as the process runs: the inserter's bytes land in the
// buffer last written, a "reg 162" setting in between names no other buffer,
// and the extractor gives the bytes of the frame's incoming buffer.
TEST_F(KR9SimTest, UnrecordedWritesFillAndSendTheBuffersAsRecordedOnes) {
  const std::string capture = ::testing::TempDir() + "kr9sim_unrecorded.txt";
  ASSERT_TRUE(sim_.OpenCapture(capture));
  sim_.SetRecording(false);
  kr9sim::Frame f;
  f.inbuf = 2;
  f.cdp = {0x96, 0x69, 0x55};
  sim_.AddFrame(f);
  ASSERT_TRUE(card_->WaitForEvent(12, 43));
  EXPECT_EQ(IncomingByte(2, 0), 3);  // byte 0: the count
  EXPECT_EQ(IncomingByte(2, 3), 0x55);
  EXPECT_EQ(Read(159) & 0xFFFF00u, 2u << 18 | 2u << 16 | 3u << 8);  // status, select kept
  card_->WriteRegister(162, 1u << 16 | 0u << 8 | 0xAB);
  card_->WriteRegister(162, 1u << 16 | 1u << 8 | 0xCD);
  sim_.SetRegister(162, 3u << 16 | 0u << 8 | 0x11);
  EXPECT_EQ(Read(162), 3u << 16 | 0x11);
  card_->WriteRegister(160, 0x02000000 | 2u << 16 | 0x61 << 8 | 0x01);
  card_->WriteRegister(162, 2u << 16 | 0u << 8 | 0xEF);
  card_->WriteRegister(160, 0x02000000 | 1u << 16 | 0x61 << 8 | 0x01);
  card_->WriteRegister(162, 0xFF, 0xFF, 0);  // masked: the byte only, buffer 2 still
  card_->WriteRegister(160, 0x02000000 | 1u << 16 | 0x61 << 8 | 0x01);
  sim_.CloseCapture();
  EXPECT_EQ(ReadFile(capture),
            "frame=0 buffer=1 did=0x61 sdid=0x01 dc=2 cdp=abcd\n"
            "frame=0 buffer=2 did=0x61 sdid=0x01 dc=1 cdp=ef\n"
            "frame=0 buffer=2 did=0x61 sdid=0x01 dc=1 cdp=ff\n");
  EXPECT_EQ(sim_.PacketCount(), 3u);
  std::remove(capture.c_str());
}

// Capture lines wait in the file's buffer while frames come as fast as the
// converter takes them, and are all out when the script's frames are used
// up; paced in real time, each line is out as soon as it is written.
TEST_F(KR9SimTest, CaptureLinesGoOutAtTheEndUnlessPacedInRealTime) {
  const std::string capture = ::testing::TempDir() + "kr9sim_flush.txt";
  const std::string line = "frame=0 buffer=0 did=0x61 sdid=0x01 dc=1 cdp=96\n";
  const auto commit = [this] {
    card_->WriteRegister(162, 0x96);
    card_->WriteRegister(160, 0x02000000 | 1u << 16 | 0x61 << 8 | 0x01);
  };
  for (const bool realtime : {false, true}) {
    SCOPED_TRACE(realtime);
    sim_.Reset();
    card_->EnableEvent(1, 12);
    sim_.SetRealtime(realtime);
    ASSERT_TRUE(sim_.OpenCapture(capture));
    sim_.AddEmptyFrames(1);
    ASSERT_TRUE(card_->WaitForEvent(12, 43));
    commit();
    card_->WriteRegister(154, 1, 0x10000, 16);
    EXPECT_EQ(ReadFile(capture), realtime ? line + "frame=0 switch=1\n" : "");
    EXPECT_FALSE(card_->WaitForEvent(12, 43));  // no frame left
    EXPECT_EQ(ReadFile(capture), line + "frame=0 switch=1\n");
    sim_.CloseCapture();
  }
  std::remove(capture.c_str());
}

// A script is checked whole, with the files it names, before its first frame
// plays, and then read as its frames are delivered: the frames are those of
// the files, and a file of any size plays.
TEST_F(KR9SimTest, ScriptCheckedWholeThenReadAsItPlays) {
  const std::string dir = ::testing::TempDir();
  const std::string script = dir + "kr9sim_stream.script";
  const std::string mcc = dir + "kr9sim_stream.mcc";
  const std::string sample = ReadFile(std::string(KR9_TEST_DATA_DIR) + "/captions-test_708.mcc");
  std::string error;
  {
    std::ofstream out(script);
    out << "board rate=4\n";
    for (int i = 0; i < 1000; ++i) out << "frame f1=942c\n";
    out << "frame f1=zz\n";
  }
  EXPECT_FALSE(sim_.LoadScript(script, &error));
  EXPECT_EQ(error, "1002: frame: bad f1 'zz' (4 hex digits or -)");
  {
    std::ofstream out(mcc);
    out << sample << "00:10:00:00\tT52S\n";
  }
  {
    std::ofstream out(script);
    out << "frames 2\nmcc " << mcc << "\n";
  }
  EXPECT_FALSE(sim_.LoadScript(script, &error));
  EXPECT_EQ(error, "2: mcc " + mcc + ": line 623: packet length does not match its data count");
  EXPECT_EQ(sim_.PendingFrames(), 0u);
  EXPECT_EQ(sim_.CurrentFrame(), -1);

  // 17 MiB of comments, then the sample: each line is read in its turn.
  {
    std::ofstream out(script);
    const std::string comment = "#" + std::string((1u << 20) - 2, 'x') + "\n";
    for (int i = 0; i < 17; ++i) out << comment;
    out << "frame inbuf=1\nmcc " << KR9_TEST_DATA_DIR << "/captions-test_708.mcc\nframes 1\n";
  }
  ASSERT_TRUE(sim_.LoadScript(script, &error)) << error;
  std::vector<kr9sim::Step> steps;
  ASSERT_TRUE(kr9sim::KR9SimMcc::Parse(sample, 4, &steps, &error)) << error;
  ASSERT_EQ(sim_.PendingFrames(), steps.size() + 2);
  ASSERT_TRUE(card_->WaitForEvent(12, 43));  // the frame line
  for (const kr9sim::Step& s : steps) {
    ASSERT_EQ(s.kind, kr9sim::Step::kFrame);
    ASSERT_TRUE(card_->WaitForEvent(12, 43));
    ASSERT_EQ(Read(157) & 1, s.frame.cdp.empty() ? 0u : 1u);
    if (s.frame.cdp.empty()) continue;
    ASSERT_EQ(IncomingByte(1, 0), s.frame.cdp.size());
    for (size_t i = 0; i < s.frame.cdp.size(); ++i) {
      ASSERT_EQ(IncomingByte(1, static_cast<uint32_t>(i + 1)), s.frame.cdp[i]) << i;
    }
  }
  EXPECT_TRUE(card_->WaitForEvent(12, 43));
  EXPECT_FALSE(card_->WaitForEvent(12, 43));
  EXPECT_EQ(sim_.PendingFrames(), 0u);

  {
    std::ofstream out(script);
    out << "frames 1\n#" << std::string(1u << 20, 'x') << "\n";
  }
  EXPECT_FALSE(sim_.LoadScript(script, &error));
  EXPECT_EQ(error, "2: line longer than 1048576 bytes");
  std::remove(script.c_str());
  std::remove(mcc.c_str());
}

TEST_F(KR9SimTest, SwitchChangesRecorded) {
  const std::string capture = ::testing::TempDir() + "kr9sim_switch.txt";
  ASSERT_TRUE(sim_.OpenCapture(capture));
  sim_.AddEmptyFrames(4);
  card_->WriteRegister(154, 0, 0x10000, 16);  // off before the first frame: no change
  card_->WriteRegister(154, 1, 0x10000, 16);  // lands in frame 0
  for (int frame = 0; frame < 4; ++frame) {
    ASSERT_TRUE(card_->WaitForEvent(12, 43));
    card_->WriteRegister(154, frame < 2 ? 1 : 0, 0x10000, 16);
    card_->WriteRegister(154, 0xFFFF, 0xFFFF, 0);  // other bits: no record
  }
  sim_.CloseCapture();
  const std::vector<std::pair<int64_t, int>> want = {{0, 1}, {2, 0}};
  EXPECT_EQ(sim_.SwitchChanges(), want);
  EXPECT_EQ(ReadFile(capture), "frame=0 switch=1\nframe=2 switch=0\n");
  std::remove(capture.c_str());
}

TEST_F(KR9SimTest, VirtualClock) {
  struct Case {
    int rate;
    int64_t frame1Us;    // boundary of frame 1
    int64_t frame100Us;  // boundary of frame 100
  } cases[] = {
      {1, 16666, 1666666}, {2, 16683, 1668333}, {3, 33333, 3333333}, {4, 33366, 3336666},
      {5, 40000, 4000000}, {6, 41666, 4166666}, {7, 41708, 4170833}, {8, 20000, 2000000},
      {0, 33366, 3336666},  // unknown rate paces as 29.97
  };
  for (const Case& c : cases) {
    sim_.Reset();
    sim_.SetFrameRate(c.rate);
    card_->EnableEvent(1, 12);
    sim_.AddEmptyFrames(101);
    ASSERT_TRUE(card_->WaitForEvent(12, 43));
    EXPECT_EQ(sim_.VirtualTimeUs(), 0) << c.rate;
    ASSERT_TRUE(card_->WaitForEvent(12, 43));
    EXPECT_EQ(sim_.VirtualTimeUs(), c.frame1Us) << c.rate;
    for (int i = 2; i <= 100; ++i) ASSERT_TRUE(card_->WaitForEvent(12, 43));
    EXPECT_EQ(sim_.VirtualTimeUs(), c.frame100Us) << c.rate;
    EXPECT_EQ(sim_.CurrentFrame(), 100);
  }
}

TEST_F(KR9SimTest, IdleWaitLetsFramesPass) {
  sim_.SetFrameRate(5);  // 40 ms frames
  sim_.AddEmptyFrames(10);
  EXPECT_TRUE(card_->IdleWait(30));  // frame 0 at 0 passes
  EXPECT_EQ(sim_.CurrentFrame(), 0);
  EXPECT_EQ(sim_.VirtualTimeUs(), 30000);
  EXPECT_TRUE(card_->IdleWait(30));  // frame 1 at 40 ms
  EXPECT_EQ(sim_.CurrentFrame(), 1);
  EXPECT_TRUE(card_->IdleWait(100));  // 60 to 160 ms: frames 2, 3, 4
  EXPECT_EQ(sim_.CurrentFrame(), 4);
  EXPECT_EQ(sim_.VirtualTimeUs(), 160000);
  ASSERT_TRUE(card_->WaitForEvent(12, 43));  // frame 5 at 200 ms
  EXPECT_EQ(sim_.CurrentFrame(), 5);
  EXPECT_EQ(sim_.VirtualTimeUs(), 200000);
  EXPECT_FALSE(card_->WaitForEvent(12, 30));  // frame 6 at 240 ms is past the limit
  EXPECT_EQ(sim_.VirtualTimeUs(), 230000);
  EXPECT_TRUE(card_->WaitForEvent(12, 43));
  EXPECT_EQ(sim_.VirtualTimeUs(), 240000);
  uint32_t count = 0;
  card_->GetEventCount(12, &count);
  EXPECT_EQ(count, 7u);
  EXPECT_EQ(sim_.IdleWaitCount(), 3u);
  EXPECT_EQ(sim_.FrameWaitCount(), 3u);
  EXPECT_EQ(sim_.PendingFrames(), 3u);
}

TEST_F(KR9SimTest, WaitWithoutEnabledEventTimesOut) {
  sim_.Reset();
  sim_.AddEmptyFrames(1);
  EXPECT_FALSE(sim_.EventEnabled(12));
  sim_.AddEmptyFrames(1);
  EXPECT_FALSE(card_->WaitForEvent(12, 43));
  EXPECT_EQ(sim_.VirtualTimeUs(), 43000);
  EXPECT_EQ(sim_.CurrentFrame(), 1);  // frames 0 and 1 went by unprocessed
  EXPECT_FALSE(card_->WaitForEvent(12, 43));  // test mode, none left: no frame
  EXPECT_EQ(sim_.CurrentFrame(), 1);
  EXPECT_EQ(sim_.FrameEventEnabledAfterWrites(), -1);
  sim_.AddEmptyFrames(1);
  card_->WriteRegister(88, 24);
  card_->EnableEvent(1, 12);
  card_->WriteRegister(154, 1, 0x10000, 16);
  EXPECT_TRUE(sim_.EventEnabled(12));
  EXPECT_EQ(sim_.FrameEventEnabledAfterWrites(), 1);
  EXPECT_TRUE(card_->WaitForEvent(12, 43));
}

TEST_F(KR9SimTest, BoardSettings) {
  sim_.SetBoardOpened(false);
  sim_.SetConversion(8);
  sim_.SetFrameRate(2);
  sim_.SetStandard(1);
  CQRX8Card card(0, false, 207, nullptr);
  EXPECT_FALSE(card.BoardOpened());
  EXPECT_EQ(Read(131) >> 24 & 0xF, 8u);
  QRX8FrameRate rate = QRX8_FRAMERATE_UNKNOWN;
  QRX8Standard standard = QRX8_STANDARD_INVALID;
  EXPECT_TRUE(card.GetFrameRate(&rate));
  EXPECT_TRUE(card.GetZ5ConverterOutStandard(&standard));
  EXPECT_EQ(rate, QRX8_FRAMERATE_5994);
  EXPECT_EQ(standard, QRX8_STANDARD_720p);
}

// Process mode: the end of the script's frames powers the card off with
// status 0 after the capture is flushed.
TEST(KR9SimProcessTest, EndOfScriptExitsWithZero) {
  const std::string dir = ::testing::TempDir();
  const std::string script = dir + "kr9sim_end.script";
  const std::string capture = dir + "kr9sim_end.capture";
  {
    std::ofstream out(script);
    out << "board rate=4\nframe f1=942c\nframes 1\nend\nframe f1=nonsense\n";
  }
  std::remove(capture.c_str());
  EXPECT_EXIT(
      {
        setenv("KR9_SIM_SCRIPT", script.c_str(), 1);
        setenv("KR9_SIM_CAPTURE", capture.c_str(), 1);
        unsetenv("KR9_SIM_REALTIME");
        KR9Sim::Instance().Reset();
        KR9Sim::Instance().LoadEnvironment();
        CQRX8Card card(0, false, 207, nullptr);
        if (!card.BoardOpened()) std::exit(3);
        card.EnableEvent(1, 12);
        card.WriteRegister(154, 1, 0x10000, 16);
        for (int i = 0; i < 2; ++i) {
          if (!card.WaitForEvent(12, 43)) std::exit(4);
        }
        fprintf(stderr, "two frames\n");
        card.IdleWait(30);  // frame 2 (66.7 ms) not due yet
        card.IdleWait(30);  // frame 2 is wanted here: power off
        std::exit(5);
      },
      ::testing::ExitedWithCode(0), "two frames");
  EXPECT_EQ(ReadFile(capture), "frame=0 switch=1\n");
  std::remove(script.c_str());
  std::remove(capture.c_str());
}

// Lines waiting in the capture's buffer are written whichever way the
// process ends: powered off at the script's end (above) or by exit.
TEST(KR9SimProcessTest, BufferedCaptureLinesSurviveAnExit) {
  const std::string capture = ::testing::TempDir() + "kr9sim_exit.capture";
  std::remove(capture.c_str());
  EXPECT_EXIT(
      {
        KR9Sim& sim = KR9Sim::Instance();
        sim.Reset();
        if (!sim.OpenCapture(capture)) std::exit(3);
        CQRX8Card card(0, false, 207, nullptr);
        card.WriteRegister(154, 1, 0x10000, 16);
        std::exit(6);
      },
      ::testing::ExitedWithCode(6), "");
  EXPECT_EQ(ReadFile(capture), "frame=0 switch=1\n");
  std::remove(capture.c_str());
}

// A script the card cannot play ends the run after its message with status
// 1, so that a mistyped script does not pass for a run without captions.
TEST(KR9SimProcessTest, BadScriptEndsTheRunWithStatusOne) {
  const std::string script = ::testing::TempDir() + "kr9sim_bad.script";
  const std::string big = ::testing::TempDir() + "kr9sim_big.scc";
  {
    std::ofstream out(script);
    out << "# comment\nboard opened=1\nframe f1=94\n";
  }
  {
    std::ofstream out(big);
    out << "Scenarist_SCC V1.0\n";
  }
  ASSERT_EQ(0, truncate(big.c_str(), (1L << 20) + 20));  // sparse: a line of zeros over 1 MiB
  const std::string overLimit = ::testing::TempDir() + "kr9sim_big.script";
  {
    std::ofstream out(overLimit);
    out << "board opened=1\nscc " << big << "\n";
  }
  const std::string binary = ::testing::TempDir() + "kr9sim_binary.script";
  {
    std::ofstream out(binary);
    const char line[] = "frame f1=\0\x1b\xff- buffer=1\n";
    out.write(line, sizeof line - 1);
  }
  const struct {
    std::string script, message;
  } cases[] = {
      {script, "kr9sim: .*kr9sim_bad.script: 3: frame: bad f1 '94'"},
      {overLimit,
       "kr9sim: .*kr9sim_big.script: 2: scc .*kr9sim_big.scc: line 2: longer than 1048576 bytes"},
      // The whole line, a NUL and control bytes escaped, then the end.
      {binary, "kr9sim: .*kr9sim_binary.script: 1: frame: bad f1 '\\\\x00\\\\x1b\\\\xff-' \\(4 hex digits or -\\)\n$"},
      {"/nonexistent/kr9.script",
       "kr9sim: cannot open script /nonexistent/kr9.script: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EXIT(
        {
          setenv("KR9_SIM_SCRIPT", c.script.c_str(), 1);
          unsetenv("KR9_SIM_CAPTURE");
          KR9Sim::Instance().Reset();
          KR9Sim::Instance().LoadEnvironment();
          CQRX8Card card(0, false, 207, nullptr);
          std::exit(card.BoardOpened() ? 3 : 4);
        },
        ::testing::ExitedWithCode(1), c.message);
  }
  std::remove(script.c_str());
  std::remove(big.c_str());
  std::remove(overLimit.c_str());
  std::remove(binary.c_str());
}

}  // namespace

namespace {

int64_t WallMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Without a script the card runs free in real time: empty frames, forever.
TEST(KR9SimProcessTest, NoScriptRunsFreeInRealTime) {
  EXPECT_EXIT(
      {
        unsetenv("KR9_SIM_SCRIPT");
        unsetenv("KR9_SIM_CAPTURE");
        unsetenv("KR9_SIM_REALTIME");
        KR9Sim& sim = KR9Sim::Instance();
        sim.Reset();
        sim.SetFrameRate(8);  // 20 ms frames
        sim.LoadEnvironment();
        CQRX8Card card(0, false, 207, nullptr);
        card.EnableEvent(1, 12);
        const int64_t start = WallMs();
        for (int i = 0; i < 6; ++i) {
          if (!card.WaitForEvent(12, 43)) std::exit(2);
        }
        uint32_t pair = 1;
        card.ReadRegister(152, &pair);
        const int64_t elapsed = WallMs() - start;
        std::exit(card.BoardOpened() && pair == 0x8080 && sim.CurrentFrame() == 5 &&
                          elapsed >= 100
                      ? 0
                      : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(KR9SimProcessTest, RealtimePacesTheScript) {
  KR9Sim& sim = KR9Sim::Instance();
  sim.Reset();
  sim.SetFrameRate(8);
  sim.SetRealtime(true);
  sim.AddEmptyFrames(4);
  CQRX8Card card(0, false, 207, nullptr);
  card.EnableEvent(1, 12);
  const int64_t start = WallMs();
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(card.WaitForEvent(12, 43));
  EXPECT_GE(WallMs() - start, 59);
  EXPECT_EQ(sim.VirtualTimeUs(), 60000);
  sim.Reset();
}

}  // namespace
