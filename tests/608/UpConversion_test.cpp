// Up-conversion end to end on the simulated card: 608 pairs latched by the
// card, the translator run the way the up-conversion frame handler runs it,
// and the CDPs the card received. Every expected caption channel packet and
// CDP is worked out by hand from CEA-608, CEA-708 and SMPTE 334.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/608/UpConversionFixture.h"

namespace {

using testsupport::Hex;
using testsupport::HexBytes;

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
  PlayNullPairs([this] { Frame(); });
  EXPECT_EQ("", testing::internal::GetCapturedStdout());  // no refusal, no full queue

  std::string text;
  int displays = 0;
  for (const kr9sim::Packet& p : sim().Packets()) {
    for (const auto& b : ServiceBlocks(p.cdp)) {
      ASSERT_EQ(1, b.first) << "service";
      Walk708(b.second, &text, &displays);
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

void ExpectThe608Screen(const UpConversionScreens::Result& r) {
  EXPECT_GT(r.frames, 1000);
  EXPECT_GT(r.quiet, r.frames * 9 / 10);  // the comparison is exact on nearly every frame
  EXPECT_EQ(0u, r.differ.size()) << r.differ.size() << " of " << r.frames
                                 << " frames; the first:\n"
                                 << (r.differ.empty() ? "" : r.differ.front());
}

TEST_F(UpConversionScreens, AFilmsCaptions) { ExpectThe608Screen(Compare("tos.scc")); }

TEST_F(UpConversionScreens, TheTestStreamWithEveryFeature) {
  ExpectThe608Screen(Compare("608-all-features.scc"));
}

}  // namespace
