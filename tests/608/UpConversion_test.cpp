// Up-conversion end to end on the simulated card: 608 pairs latched by the
// card, the translator run the way the up-conversion frame handler runs it,
// and the CDPs the card received. Every expected caption channel packet and
// CDP is worked out by hand from CEA-608, CEA-708 and SMPTE 334.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "caption/608/CQRX8CaptionTranslator608to708.h"
#include "platform/kr9/CQRX8Card.h"
#include "platform/kr9/KR9Sim.h"
#include "tests/608/PenCheck708.h"
#include "tests/608/Screen708.h"
#include "tests/support/TestHelpers.h"

namespace {

using testsupport::Hex;
using testsupport::HexBytes;

// The caption channel packet a CDP carries, as hex.
std::string CaptionPacket(const std::vector<uint8_t>& cdp) {
  if (cdp.size() < 9) return "?";
  return Hex(testsupport::DtvccBytes(cdp));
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
      for (int i = 0; i < 200; ++i) {  // null pairs carry out what is still queued
        kr9sim::Frame f;
        f.f1 = 0x8080;
        sim().AddFrame(f);
        Frame();
      }
    }
    for (const kr9sim::Packet& p : sim().Packets()) {
      const std::vector<uint8_t> packet = HexBytes(CaptionPacket(p.cdp));
      for (size_t i = 1; i < packet.size() && packet[i] != 0;) {
        const int service = packet[i] >> 5;
        const size_t size = packet[i] & 0x1F;
        ASSERT_TRUE(service >= 1 && service <= 6 && i + 1 + size <= packet.size());
        rx[service].Feed(packet.data() + i + 1, static_cast<int>(size));
        i += 1 + size;
      }
    }
  }

  CQRX8Card card{0, false, 207, nullptr};
  CQRX8CaptionTranslator608to708 t;
};

TEST_F(UpConversionTest, PopOnHelloOnCC1) {
  sim().SetFrameRate(QRX8_FRAMERATE_2997);
  const std::vector<std::string> packets = PlayField1(
      {0x9420, 0x9420, 0x94AE, 0x94AE, 0x94E0, 0x94E0, 0xC845, 0x4C4C, 0x4F80, 0x942F, 0x942F});
  const std::vector<std::string> expected = {
      "",
      "",  // RCL and its repeat
      "03 22 8C FF 00 00",
      "",  // ENM: DeleteWindows 0xFF
      "4A 31 98 1B 46 00 00 1F 14 90 05 03 91 3F 00 3F 92 00 00 00",
      "",  // PAC row 15
      "83 22 48 45 00 00",
      "C3 22 4C 4C 00 00",
      "02 21 4F 00",  // H E L L O
      "43 22 89 01 00 00",
      "",  // EOC
  };
  EXPECT_EQ(expected, packets);

  // The whole CDP of the ENM frame: rate 29.97, 20 triples, two of them
  // 608; service 0 and the eight services in ccsvcinfo.
  ASSERT_EQ(11u, sim().Packets().size());
  const kr9sim::Packet& p = sim().Packets()[2];
  std::string cdp =
      "96 69 8A 4F 7F 00 02 72 F4 "
      "FC 94 AE F9 80 80 FF 03 22 FE 8C FF FE 00 00 ";
  for (int i = 0; i < 15; ++i) cdp += "FA 00 00 ";
  cdp += "73 F9 E0 65 6E 67 7E 3F FF ";
  for (int s = 1; s <= 8; ++s) {
    char e[32];
    std::snprintf(e, sizeof e, "%02X 65 6E 67 %02X 3F FF ", 0xE0 | s, 0xC0 | s);
    cdp += e;
  }
  cdp += "74 00 02";
  std::vector<uint8_t> bytes = HexBytes(cdp);
  unsigned sum = 0;
  for (uint8_t b : bytes) sum += b;
  bytes.push_back(static_cast<uint8_t>((256 - sum % 256) % 256));  // SMPTE 334 packet_checksum
  EXPECT_EQ(Hex(bytes), Hex(p.cdp));
  EXPECT_EQ(138, p.dc);
  EXPECT_EQ(0x61, p.did);
  EXPECT_EQ(0x01, p.sdid);
  EXPECT_EQ(0, p.buffer);
}

TEST_F(UpConversionTest, TwoRowRollUpOnCC1) {
  sim().SetFrameRate(QRX8_FRAMERATE_2997);
  const std::vector<std::string> packets =
      PlayField1({0x9425, 0x9425, 0x94AD, 0x94AD, 0x94E0, 0x94E0, 0xC849, 0x94AD});
  const std::vector<std::string> expected = {
      // RU2 before any PAC: the window at anchor 0, the pen on row 14 (a known limit)
      "0A 31 98 3B 80 00 61 1F 10 90 05 03 91 3F 00 3F 92 0E 00 00",
      "",
      "46 28 0D 90 05 03 91 3F 00 3F 00 00",
      "",  // CR
      "8A 31 98 3B E3 00 61 1F 10 90 05 03 91 3F 00 3F 92 01 00 00",
      "",                                     // PAC row 15
      "C3 22 48 49 00 00",                    // H I
      "06 28 0D 90 05 03 91 3F 00 3F 00 00",  // CR
  };
  EXPECT_EQ(expected, packets);
}

TEST_F(UpConversionTest, Text1At5994SendsTwoCdpsPerFrame) {
  sim().SetFrameRate(QRX8_FRAMERATE_5994);
  kr9sim::Frame first;
  first.f1 = 0x942A;
  first.buffer = 1;
  sim().AddFrame(first);
  for (int p : {0x942A, 0xC1C2, 0x94AD}) {
    kr9sim::Frame f;
    f.f1 = p;
    sim().AddFrame(f);
  }
  for (int i = 0; i < 4; ++i) Frame();
  const std::vector<kr9sim::Packet>& out = sim().Packets();
  ASSERT_EQ(8u, out.size());
  const char* expected[8] = {
      "07 AB 8C FB 88 04 9A 3B 00 00 0E 1F 24 00",        // DLW 0xFB, CLW 0x04, DF2 fill 18 bytes
      "48 AC 97 00 00 0C 10 90 05 03 91 3F 00 3F 00 00",  // SWA, SPA, SPC
      "",
      "",  // TR repeated
      "83 A2 41 42 00 00",
      "",  // A B
      "C7 AB 0D 90 05 03 91 3F 00 3F 92 01 00 00",
      "",  // CR: row 2
  };
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(expected[i], CaptionPacket(out[i].cdp));
    EXPECT_EQ(2 + i % 2, out[i].buffer);  // 2b and 2b + 1 with b = 1
    // One 608 triple: field 1 in the first CDP, field 2 in the second.
    EXPECT_EQ(i % 2 ? 0xF9 : 0xFC, out[i].cdp[9]);
    EXPECT_EQ(0x7F, out[i].cdp[3]);  // cdp_frame_rate 7 (59.94)
  }
}

TEST_F(UpConversionTest, CC3OnField2IsService3) {
  sim().SetFrameRate(QRX8_FRAMERATE_2997);
  for (int p : {0x9420, 0x94E0, 0xC180, 0x942F}) {
    kr9sim::Frame f;
    f.f2 = p;
    sim().AddFrame(f);
  }
  for (int i = 0; i < 4; ++i) Frame();
  const std::vector<kr9sim::Packet>& out = sim().Packets();
  ASSERT_EQ(4u, out.size());
  EXPECT_EQ("", CaptionPacket(out[0].cdp));
  EXPECT_EQ("0A 71 98 1B 46 00 00 1F 14 90 05 03 91 3F 00 3F 92 00 00 00",
            CaptionPacket(out[1].cdp));
  EXPECT_EQ("42 61 41 00", CaptionPacket(out[2].cdp));
  EXPECT_EQ("83 62 89 01 00 00", CaptionPacket(out[3].cdp));
  // Field 1 invalid, field 2 valid as the card gave it.
  EXPECT_EQ("F8 80 80 FD C1 80",
            Hex(std::vector<uint8_t>(out[2].cdp.begin() + 9, out[2].cdp.begin() + 15)));
  EXPECT_EQ(CC3, t.FieldChannel(2));
  EXPECT_EQ(CC1, t.FieldChannel(1));
}

TEST_F(UpConversionTest, ServiceInformationAnnouncesServiceZeroAndEveryEnabledChannel) {
  sim().SetFrameRate(QRX8_FRAMERATE_6000);
  t.SetOutputEnable(CC4, 0);
  PlayField1({0x8080});
  ASSERT_EQ(1u, sim().Packets().size());
  const std::vector<uint8_t>& cdp = sim().Packets()[0].cdp;
  // rate 60: 10 triples from byte 9, then ccsvcinfo with 8 services
  ASSERT_EQ(3u * 10 + 13 + 7 * 8 + 2, cdp.size());
  std::string section = "73 F8 E0 65 6E 67 7E 3F FF";
  for (int s : {1, 2, 3, 5, 6, 7, 8}) {
    char e[32];
    std::snprintf(e, sizeof e, " %02X 65 6E 67 %02X 3F FF", 0xE0 | s, 0xC0 | s);
    section += e;
  }
  EXPECT_EQ(section, Hex(std::vector<uint8_t>(cdp.begin() + 39, cdp.end() - 4)));
  EXPECT_EQ(0x7F, cdp[4]);  // ccdata, svcinfo start/change/complete, caption service active
}

TEST_F(UpConversionTest, FramesWithoutAValidPairSendNothingAndTheQueuesWait) {
  sim().SetFrameRate(QRX8_FRAMERATE_5994);
  // Roll-up on CC1, then DER from column 1: 32 transparent spaces queued.
  PlayField1({0x9425, 0x94E0, 0x94A4});
  const size_t before = sim().Packets().size();
  ASSERT_EQ(6u, before);
  sim().AddEmptyFrames(3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(0, Frame());
  EXPECT_EQ(before, sim().Packets().size());
  // The next valid pair (a null pair) carries the blocks on.
  kr9sim::Frame f;
  f.f1 = 0x8080;
  sim().AddFrame(f);
  Frame();
  ASSERT_EQ(before + 2, sim().Packets().size());
  EXPECT_NE("", CaptionPacket(sim().Packets()[before].cdp));
  EXPECT_NE("", CaptionPacket(sim().Packets()[before + 1].cdp));
}

// The characters of CC1 in an SCC file, in order, as CEA-708 codes: G0 and
// G1 bytes as they are, G2 codes behind 0x10. Only characters are decoded.
std::string Scc608Text(const std::string& path) {
  std::ifstream in(path);
  std::string line, out;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    std::istringstream words(line.substr(tab + 1));
    std::string w;
    int last = -1;
    while (words >> w) {
      const int pair = std::stoi(w, nullptr, 16);
      const uint8_t c1 = (pair >> 8) & 0x7F, c2 = pair & 0x7F;
      if (c1 >= 0x10 && c1 <= 0x1F) {
        const bool repeat = pair == last;
        last = repeat ? -1 : pair;
        if (repeat || (c1 & 0xF7) != 0x11 || c2 < 0x30 || c2 > 0x3F) continue;
        static const char* const kSpecial[16] = {"\xAE", "\xB0", "\xBD", "\xBF", "\x10\x39", "\xA2",
                                                 "\xA3", "\x7F", "\xE0", "\x10\x20", "\xE8", "\xE2",
                                                 "\xEA", "\xEE", "\xF4", "\xFB"};
        out += kSpecial[c2 - 0x30];
        continue;
      }
      last = -1;
      for (uint8_t c : {c1, c2}) {
        if (c < 0x20) continue;
        static const char kFrom[] = "*\\^_`{|}~";
        static const char* const kTo[] = {"\xE1", "\xE9", "\xED", "\xF3", "\xFA",
                                          "\xE7", "\xF7", "\xD1", "\xF1"};
        const char* hit = c == 0x7F ? nullptr : std::strchr(kFrom, c);
        if (c == 0x7F)
          out += "\x10\x30";
        else if (hit != nullptr)
          out += kTo[hit - kFrom];
        else
          out += static_cast<char>(c);
      }
    }
  }
  return out;
}

// Walks the CEA-708 commands of one service's block data: characters go to
// text, DisplayWindows are counted.
void Walk708(const std::vector<uint8_t>& d, std::string* text, int* displays) {
  for (size_t i = 0; i < d.size();) {
    const uint8_t c = d[i];
    if (c == 0x10 && i + 1 < d.size()) {
      *text += static_cast<char>(0x10);
      *text += static_cast<char>(d[i + 1]);
      i += 2;
    } else if (c < 0x20) {
      i += c >= 0x18 ? 3 : c >= 0x11 ? 2 : 1;
    } else if (c < 0x80 || c >= 0xA0) {
      *text += static_cast<char>(c);
      ++i;
    } else {
      // C1: parameter bytes of each command
      static const int kParams[32] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0,
                                      2, 3, 2, 0, 0, 0, 0, 4, 6, 6, 6, 6, 6, 6, 6, 6};
      if (c == 0x89) ++*displays;
      i += 1 + kParams[c - 0x80];
    }
  }
}

TEST_F(UpConversionTest, AFilmsPopOnCaptionsArriveWholeInService1) {
  const std::string scc = std::string(KR9_TEST_DATA_DIR) + "/tos.scc";
  std::string error;
  ASSERT_TRUE(sim().ParseScript("board rate=4\nscc " + scc + "\n", KR9_TEST_DATA_DIR, &error))
      << error;
  testing::internal::CaptureStdout();
  while (sim().PendingFrames() > 0) Frame();
  for (int i = 0; i < 200; ++i) {  // null pairs carry out what is still queued
    kr9sim::Frame f;
    f.f1 = 0x8080;
    sim().AddFrame(f);
    Frame();
  }
  EXPECT_EQ("", testing::internal::GetCapturedStdout());  // no refusal, no full queue

  std::string text;
  int displays = 0;
  for (const kr9sim::Packet& p : sim().Packets()) {
    const std::vector<uint8_t> packet = HexBytes(CaptionPacket(p.cdp));
    for (size_t i = 1; i < packet.size() && packet[i] != 0;) {
      ASSERT_EQ(1, packet[i] >> 5) << "service";
      const size_t size = packet[i] & 0x1F;
      Walk708(std::vector<uint8_t>(packet.begin() + i + 1, packet.begin() + i + 1 + size), &text,
              &displays);
      i += 1 + size;
    }
  }
  EXPECT_EQ(Scc608Text(scc), text);
  EXPECT_EQ(76, displays);  // one DisplayWindows per caption
}

// A test stream with CC1 and CC2, every character set, PACs, tab offsets,
// pop-on, roll-up and paint-on: no refusal on the way, and every CDP's packet
// is made of whole service blocks of services 1 and 2.
TEST_F(UpConversionTest, ALine21TestStreamWithEveryFeature) {
  const std::string scc = std::string(KR9_TEST_DATA_DIR) + "/608-all-features.scc";
  std::string error;
  ASSERT_TRUE(sim().ParseScript("board rate=4\nscc " + scc + "\n", KR9_TEST_DATA_DIR, &error))
      << error;
  testing::internal::CaptureStdout();
  while (sim().PendingFrames() > 0) Frame();
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  int blocks[9] = {};
  for (const kr9sim::Packet& p : sim().Packets()) {
    const std::vector<uint8_t> packet = HexBytes(CaptionPacket(p.cdp));
    if (packet.empty()) continue;
    size_t i = 1;
    while (i < packet.size() && packet[i] != 0) {
      const int service = packet[i] >> 5;
      ASSERT_TRUE(service == 1 || service == 2) << service;
      ++blocks[service];
      i += 1 + (packet[i] & 0x1F);
    }
    ASSERT_LE(i, packet.size());
    for (; i < packet.size(); ++i) ASSERT_EQ(0, packet[i]);
  }
  EXPECT_GT(blocks[1], 0);
  EXPECT_GT(blocks[2], 0);
}

// The first pop-on caption of the test stream (frames 176 to 433): row 15
// from column 0 with a tab offset of 3 carries 30 characters, so its ")"
// is written at 608 column 32 over the "." and must end the 708 row at
// column 31, with nothing beyond it to wrap or scroll the three-row window.
TEST_F(UpConversionTest, TheFirstCaptionOfTheTestStreamStaysInsideItsWindow) {
  PenCheck708 rx[9];
  PlayScc("608-all-features.scc", 300, rx);
  int shown = -1;
  for (int w = 0; w < 8; ++w)
    if (rx[1].win[w].defined && rx[1].win[w].visible) shown = w;
  ASSERT_NE(-1, shown);
  const int bottom = rx[1].win[shown].rows - 1;
  ASSERT_EQ(2, bottom);
  EXPECT_EQ("   (running time: 4 min. 15 sec)", rx[1].Row(shown, bottom));
  EXPECT_NE(std::string::npos, rx[1].Row(shown, 0).find("Test Captions"));
  int last = -1;
  for (const PenCheck708::Written& c : rx[1].written)
    if (c.window == shown && c.row == bottom) last = c.column;
  EXPECT_EQ(31, last);
  EXPECT_EQ(0, rx[1].lost);
}

// A sample whole, every service: no character is ever sent past the last
// column of its window, and every block parses.
void ExpectEveryCharacterInsideItsWindow(const PenCheck708 rx[9]) {
  size_t characters = 0;
  for (int s = 1; s <= 6; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(0, rx[s].lost);
    EXPECT_EQ(0, rx[s].below);
    EXPECT_EQ(0, rx[s].unparsed);
    EXPECT_EQ(0, rx[s].stayMoves);
    int widest = 0;
    for (const PenCheck708::Written& c : rx[s].written) widest = std::max(widest, c.column + 1);
    EXPECT_LE(widest, 32);
    characters += rx[s].written.size();
  }
  EXPECT_GT(characters, 1000u);
}

TEST_F(UpConversionTest, NoCharacterOfTheTestStreamLandsPastItsWindow) {
  PenCheck708 rx[9];
  testing::internal::CaptureStdout();
  PlayScc("608-all-features.scc", 1 << 30, rx);
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  ExpectEveryCharacterInsideItsWindow(rx);
}

TEST_F(UpConversionTest, NoCharacterOfAFilmsCaptionsLandsPastItsWindow) {
  PenCheck708 rx[9];
  testing::internal::CaptureStdout();
  PlayScc("tos.scc", 1 << 30, rx);
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  ExpectEveryCharacterInsideItsWindow(rx);
}

// The code the 608 memory keeps for each character the channel translator
// sends as a 708 code (code set << 8 | code). The characters themselves are
// checked by the tests of the mapping; this is what lets the screens below be
// compared as text, cell by cell. Each character is written alone in paint-on
// mode at row 1, column 1.
std::map<uint16_t, uint8_t> CodesKeptBy608() {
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
std::string Screen608(CQRX8CaptionDecodeChannel608& ch) {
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

std::string ScreenOf708(const Screen708& rx, const std::map<uint16_t, uint8_t>& kept) {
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

// Plays an SCC file in up-conversion at 29.97 and compares, after every
// frame, CC1's displayed memory with the screen of service 1 as a 708
// decoder builds it from the CDPs sent so far. The 708 screen may lag by up
// to three frames (a caption's commands take a few CDPs). Left out: a
// roll-up window whose depth went down while rows above the new depth are
// still on the 608 screen (608 keeps them until the next carriage return;
// 708 decoders differ on what a shrunk window shows, so the bytes stay as
// they are there). Returns the frames that differ; *frames the frames played.
class UpConversionScreens : public UpConversionTest {
 protected:
  std::vector<std::string> Compare(const std::string& name, int* frames) {
    std::string error;
    EXPECT_TRUE(sim().ParseScript("board rate=4\nscc " + std::string(KR9_TEST_DATA_DIR) + "/" +
                                      name + "\n",
                                  KR9_TEST_DATA_DIR, &error))
        << error;
    return ComparePlayed(frames);
  }

  // The same for CC1 pairs (7-bit, given odd parity here), one a frame.
  std::vector<std::string> ComparePairs(const std::vector<int>& pairs) {
    sim().SetFrameRate(QRX8_FRAMERATE_2997);
    auto odd = [](int b) {
      int ones = 0;
      for (int v = b; v != 0; v >>= 1) ones += v & 1;
      return ones % 2 ? b : b | 0x80;
    };
    for (int p : pairs) {
      kr9sim::Frame f;
      f.f1 = odd(p >> 8 & 0x7F) << 8 | odd(p & 0x7F);
      sim().AddFrame(f);
    }
    int frames = 0;
    return ComparePlayed(&frames);
  }

  std::vector<std::string> ComparePlayed(int* frames) {
    const std::map<uint16_t, uint8_t> kept = CodesKeptBy608();
    Screen708 rx;
    size_t fed = 0;
    std::vector<std::string> s608, s708;
    std::vector<bool> leftOut;
    auto step = [&]() {
      Frame();
      const std::vector<kr9sim::Packet>& out = sim().Packets();
      for (; fed < out.size(); ++fed) {
        const std::vector<uint8_t> packet = HexBytes(CaptionPacket(out[fed].cdp));
        for (size_t i = 1; i < packet.size() && packet[i] != 0;) {
          const size_t size = packet[i] & 0x1F;
          if (packet[i] >> 5 == 1) rx.Feed(packet.data() + i + 1, static_cast<int>(size));
          i += 1 + size;
        }
      }
      CQRX8CaptionTranslatorChannel608to708& cc1 = t.Channel(CC1);
      s608.push_back(Screen608(cc1));
      s708.push_back(ScreenOf708(rx, kept));
      // Roll-up: a row above the window (the depth up from the cursor row).
      const int mode = cc1.GetCaptionMode();
      bool above = false;
      for (int r = 0; IsRollUpMode(mode) && r < cc1.GetRow() - mode; ++r)
        above = above || s608.back().substr(r * 33, 32) != std::string(32, ' ');
      leftOut.push_back(above);
    };
    while (sim().PendingFrames() > 0) step();
    for (int i = 0; i < 200; ++i) {  // null pairs carry out what is still queued
      kr9sim::Frame f;
      f.f1 = 0x8080;
      sim().AddFrame(f);
      step();
    }
    std::vector<std::string> differ;
    const size_t n = s608.size();
    for (size_t i = 0; i < n; ++i) {
      if (leftOut[i]) continue;
      bool same = false;
      for (size_t j = i; j < n && j <= i + 3 && !same; ++j) same = s708[j] == s608[i];
      if (!same)
        differ.push_back("frame " + std::to_string(i) + "\n608:\n" + s608[i] + "708:\n" + s708[i]);
    }
    *frames = static_cast<int>(n);
    return differ;
  }
};

void ExpectThe608Screen(const std::vector<std::string>& differ, int frames) {
  EXPECT_GT(frames, 1000);
  EXPECT_EQ(0u, differ.size()) << differ.size() << " of " << frames << " frames; the first:\n"
                               << (differ.empty() ? "" : differ.front());
}

TEST_F(UpConversionScreens, AFilmsCaptions) {
  int frames = 0;
  const std::vector<std::string> differ = Compare("tos.scc", &frames);
  ExpectThe608Screen(differ, frames);
}

TEST_F(UpConversionScreens, TheTestStreamWithEveryFeature) {
  int frames = 0;
  const std::vector<std::string> differ = Compare("608-all-features.scc", &frames);
  ExpectThe608Screen(differ, frames);
}

// Short passages where one caption style follows another, CC1 pairs one a
// frame, compared frame by frame as the samples are.
constexpr int RCL = 0x1420, RU2 = 0x1425, RDC = 0x1429, EDM = 0x142C, CR = 0x142D, EOC = 0x142F;
constexpr int ROW1 = 0x1140, ROW3 = 0x1240, ROW14 = 0x1440, ROW15 = 0x1460;  // PACs, column 1
constexpr int AB = 0x4142, CD = 0x4344, PQ = 0x5051, XY = 0x5859;

void ExpectTheSameScreens(const std::vector<std::string>& differ) {
  EXPECT_EQ(0u, differ.size()) << differ.size() << " frames differ; the first:\n"
                               << (differ.empty() ? "" : differ.front());
}

// The EOC swaps the memories: the roll-up rows leave the screen.
TEST_F(UpConversionScreens, PopOnAfterRollUp) {
  ExpectTheSameScreens(ComparePairs({RU2, ROW15, AB, CR, CD, RCL, ROW1, XY, EOC}));
}

// Paint-on goes on in the roll-up window and the EOC takes it off screen;
// the next pop-on caption is built off screen while paint-on writes beside
// the one shown.
TEST_F(UpConversionScreens, PopOnAfterPaintOnInTheRollUpWindow) {
  ExpectTheSameScreens(ComparePairs(
      {RU2, ROW15, AB, RDC, ROW14, CD, RCL, ROW1, XY, EOC, RCL, ROW3, PQ, RDC, ROW15, CD}));
}

// EDM takes the roll-up window that paint-on went on in: the next pop-on
// caption, built off screen, is no paint-on window.
TEST_F(UpConversionScreens, PopOnAfterErasedPaintOnInTheRollUpWindow) {
  ExpectTheSameScreens(
      ComparePairs({RU2, ROW15, AB, RDC, ROW14, CD, EDM, RCL, ROW1, XY, RDC, ROW15, PQ}));
}

// The caption being built stays off screen while paint-on writes on screen,
// until the EOC swaps them.
TEST_F(UpConversionScreens, PaintOnWhileAPopOnCaptionIsBuilt) {
  ExpectTheSameScreens(ComparePairs({RCL, ROW1, XY, RDC, ROW15, AB, RCL, EOC}));
}

}  // namespace
