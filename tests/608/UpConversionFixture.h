// Up-conversion on the simulated card for the tests: 608 pairs latched by
// the card, the translator run the way the up-conversion frame handler runs
// it, and the CDPs the card received. UpConversionScreens also compares,
// frame by frame, CC1's displayed 608 memory with the screen a 708 decoder
// builds for service 1 from the CDPs sent so far.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "caption/608/CQRX8CaptionTranslator608to708.h"
#include "platform/kr9/CQRX8Card.h"
#include "platform/kr9/KR9Sim.h"
#include "tests/608/PenCheck708.h"
#include "tests/608/Screen708.h"
#include "tests/support/TestHelpers.h"

// The caption channel packet a CDP carries, as hex.
inline std::string CaptionPacket(const std::vector<uint8_t>& cdp) {
  if (cdp.size() < 9) return "?";
  return testsupport::Hex(testsupport::DtvccBytes(cdp));
}

// The service blocks of a CDP's caption channel packet (services 1 to 6,
// one-byte headers), each as its service number and command bytes.
inline std::vector<std::pair<int, std::vector<uint8_t>>> ServiceBlocks(
    const std::vector<uint8_t>& cdp) {
  std::vector<std::pair<int, std::vector<uint8_t>>> blocks;
  const std::vector<uint8_t> packet = testsupport::DtvccBytes(cdp);
  for (size_t i = 1; i < packet.size() && packet[i] != 0;) {
    const size_t size = packet[i] & 0x1F;
    const size_t end = std::min(packet.size(), i + 1 + size);
    blocks.emplace_back(packet[i] >> 5,
                        std::vector<uint8_t>(packet.begin() + i + 1, packet.begin() + end));
    i += 1 + size;
  }
  return blocks;
}

class UpConversionTest : public testing::Test {
 protected:
  void SetUp() override {
    sim().Reset();
    card.EnableEvent(1, 12);
    t.SetCard(&card);
  }
  static kr9sim::KR9Sim& sim() { return kr9sim::KR9Sim::Instance(); }

  // One pass of the up-conversion frame handler.
  int Frame() {
    if (!card.WaitForEvent(12, 43)) return 0;
    uint32_t events = 0;
    card.GetEventCount(12, &events);
    int buffer = 0;
    Caption608Data set[3];
    if (!t.Get608CaptionsFromHardware(&buffer, set)) return 0;
    if (!t.Process608Data(set)) return 0;
    QRX8FrameRate rate = QRX8_FRAMERATE_UNKNOWN;
    card.GetFrameRate(&rate);  // output standard 5: the card's own rate
    const int cdps = rate == QRX8_FRAMERATE_5994 ? 2 : 1;
    for (int i = 0; i < cdps; ++i) {
      uint16_t* words = nullptr;
      int count = 0;
      if (t.MakeSMPTE334AncPacket(rate, i % 2 ? 2 : 1, &words, &count))
        t.DoSMPTE334HardwareOutput(buffer * cdps + i);
    }
    return 1;
  }

  // 200 frames of null pairs, each played with step(): they carry out what
  // is still queued.
  template <typename Step>
  void PlayNullPairs(Step step) {
    for (int i = 0; i < 200; ++i) {
      kr9sim::Frame f;
      f.f1 = 0x8080;
      sim().AddFrame(f);
      step();
    }
  }

  // Plays field-1 pairs, one a frame, and returns the caption channel
  // packet of each CDP the card received, in order.
  std::vector<std::string> PlayField1(const std::vector<int>& pairs) {
    for (int p : pairs) {
      kr9sim::Frame f;
      f.f1 = p;
      sim().AddFrame(f);
    }
    for (size_t i = 0; i < pairs.size(); ++i) Frame();
    std::vector<std::string> out;
    for (const kr9sim::Packet& p : sim().Packets()) out.push_back(CaptionPacket(p.cdp));
    return out;
  }

  // Plays an SCC file (or its first frames) in up-conversion at 29.97, the
  // whole file followed by null pairs until the queues are empty, and hands
  // every service block of the CDPs to the receiver of its service.
  void PlayScc(const std::string& name, int frames, PenCheck708 rx[9]) {
    std::string error;
    ASSERT_TRUE(sim().ParseScript("board rate=4\nscc " + std::string(KR9_TEST_DATA_DIR) + "/" +
                                      name + "\n",
                                  KR9_TEST_DATA_DIR, &error))
        << error;
    for (int i = 0; i < frames && sim().PendingFrames() > 0; ++i) Frame();
    if (sim().PendingFrames() == 0) {
      PlayNullPairs([this] { Frame(); });
    }
    for (const kr9sim::Packet& p : sim().Packets()) {
      for (const auto& b : ServiceBlocks(p.cdp)) {
        ASSERT_TRUE(b.first >= 1 && b.first <= 6);
        rx[b.first].Feed(b.second.data(), static_cast<int>(b.second.size()));
      }
    }
  }

  CQRX8Card card{0, false, 207, nullptr};
  CQRX8CaptionTranslator608to708 t;
};

// The code the 608 memory keeps for each character the channel translator
// sends as a 708 code (code set << 8 | code). The characters themselves are
// checked by the tests of the mapping; this is what lets the screens below be
// compared as text, cell by cell. Each character is written alone in paint-on
// mode at row 1, column 1.
inline std::map<uint16_t, uint8_t> CodesKeptBy608() {
  std::map<uint16_t, uint8_t> kept;
  std::vector<int> pairs;
  for (int c = 0x20; c < 0x80; ++c) pairs.push_back(c << 8);
  for (int c2 = 0x30; c2 < 0x40; ++c2)
    if (c2 != 0x39) pairs.push_back(0x1100 | c2);  // not the transparent space
  for (int c2 = 0x20; c2 < 0x40; ++c2) {
    pairs.push_back(0x1200 | c2);
    pairs.push_back(0x1300 | c2);
  }
  CQRX8CaptionTranslatorChannel608to708 ch;
  ch.SetChannel(CC1);
  ch.SetServiceNumber(1);
  ch.SetOutputEnable(1);
  PenCheck708 rx;
  const char* d = nullptr;
  ch.Parse608CCData(0x14, 0x29, &d);  // RDC
  for (int p : pairs) {
    ch.Parse608CCData(0x11, 0x40, &d);  // PAC row 1, column 1
    ch.Parse608CCData(static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p & 0xFF), &d);
    uint8_t b[40];
    int n;
    while ((n = ch.GetServiceBlock(b)) > 0) rx.Feed(b + 1, n - 1);
    if (rx.written.empty()) continue;
    const PenCheck708::Written& w = rx.written.back();
    kept[static_cast<uint16_t>(w.codeSet << 8 | w.code)] = ch.GetChar(1, 1, nullptr);
    rx.written.clear();
  }
  return kept;
}

// The 608 screen as text: one line of 32 per row; an empty cell, a space and
// the cell a mid-row code or Flash On takes all show as a space.
inline std::string Screen608(CQRX8CaptionDecodeChannel608& ch) {
  std::string s;
  for (int r = 1; r <= 15; ++r) {
    for (int c = 1; c <= 32; ++c) {
      const uint8_t code = ch.GetChar(r, c, nullptr);
      s += code == 0 || code == 0x90 ? ' ' : static_cast<char>(code);
    }
    s += '\n';
  }
  return s;
}

inline std::string ScreenOf708(const Screen708& rx, const std::map<uint16_t, uint8_t>& kept) {
  std::string s;
  for (int r = 0; r < 15; ++r) {
    for (int c = 0; c < 32; ++c) {
      const uint16_t cell = rx.Cell(r, c);
      const auto k = kept.find(cell);
      s += cell == 0           ? ' '
           : k == kept.end()   ? '?'
           : k->second == 0x90 ? ' '
                               : static_cast<char>(k->second);
    }
    s += '\n';
  }
  return s;
}

// Plays pairs or an SCC file in up-conversion at 29.97 and compares, after
// every frame, CC1's displayed memory with the screen of service 1: a frame
// after which CC1 has nothing left queued must show the 608 screen exactly.
// The frames of a burst whose blocks still wait for room in the CDPs (a
// redrawn window takes several) are not compared: the 708 screen lags there.
class UpConversionScreens : public UpConversionTest {
 public:
  struct Result {
    int frames = 0;                   // frames played
    int quiet = 0;                    // of them, frames with nothing left queued: compared
    std::vector<std::string> differ;  // each frame that differs, both screens
    std::string last608;              // the last 608 screen with text on it
    bool drained = false;             // nothing left queued at the end
  };

 protected:

  Result Compare(const std::string& name) {
    std::string error;
    EXPECT_TRUE(sim().ParseScript("board rate=4\nscc " + std::string(KR9_TEST_DATA_DIR) + "/" +
                                      name + "\n",
                                  KR9_TEST_DATA_DIR, &error))
        << error;
    return ComparePlayed();
  }

  // The same for field-1 pairs as sent (odd parity included), one a frame.
  Result ComparePairs(const std::vector<int>& pairs, int rate = QRX8_FRAMERATE_2997) {
    sim().SetFrameRate(rate);
    for (int p : pairs) {
      kr9sim::Frame f;
      f.f1 = p;
      sim().AddFrame(f);
    }
    return ComparePlayed();
  }

  Result ComparePlayed() {
    const std::map<uint16_t, uint8_t> kept = CodesKeptBy608();
    Screen708 rx;
    size_t fed = 0;
    std::vector<std::string> s608, s708;
    std::vector<bool> quiet;
    CQRX8CaptionTranslatorChannel608to708& cc1 = t.Channel(CC1);
    auto step = [&]() {
      Frame();
      const std::vector<kr9sim::Packet>& out = sim().Packets();
      for (; fed < out.size(); ++fed)
        for (const auto& b : ServiceBlocks(out[fed].cdp))
          if (b.first == 1) rx.Feed(b.second.data(), static_cast<int>(b.second.size()));
      s608.push_back(Screen608(cc1));
      s708.push_back(ScreenOf708(rx, kept));
      quiet.push_back(cc1.PeekServiceBlock(nullptr, nullptr, nullptr, nullptr) == 0);
    };
    while (sim().PendingFrames() > 0) step();
    PlayNullPairs(step);
    Result result;
    const size_t n = s608.size();
    const std::string blank(15 * 33, ' ');
    for (size_t i = 0; i < n; ++i) {
      std::string text = s608[i];
      for (size_t at = 32; at < text.size(); at += 33) text[at] = ' ';
      if (text != blank) result.last608 = s608[i];
      if (!quiet[i]) continue;
      ++result.quiet;
      if (s708[i] != s608[i])
        result.differ.push_back("frame " + std::to_string(i) + "\n608:\n" + s608[i] + "708:\n" +
                                s708[i]);
    }
    result.frames = static_cast<int>(n);
    result.drained = n > 0 && quiet[n - 1];
    EXPECT_EQ(0, rx.unparsed);
    return result;
  }
};
