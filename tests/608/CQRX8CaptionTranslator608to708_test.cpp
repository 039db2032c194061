// The 608-to-708 translator without a card: routing of the pairs, the
// repeat filter, parity, the trace, and the caption channel packet built
// from the channels' queues. Packets are CEA-708 caption channel packets
// worked out by hand: header sequence << 6 | size code, then service blocks,
// then null block headers up to an even length.
#include "caption/608/CQRX8CaptionTranslator608to708.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/TestHelpers.h"

namespace {

using testsupport::Hex;

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? " " : "") + s;
  return out;
}

class TranslatorTest : public testing::Test {
 protected:
  // One pair of a field as the card delivers it (parity included).
  void Pair(int field, uint8_t c1, uint8_t c2) { t.Parse608CCData(c1, c2, field); }
  // The caption channel packet of one CDP at the rate.
  std::string Packet(QRX8FrameRate rate) {
    EXPECT_EQ(1, t.Translate708(rate));
    uint8_t* b = nullptr;
    int n = -1;
    EXPECT_EQ(1, t.GetCaptionChannelPacket(&b, &n));
    return Hex(b, n);
  }
  int Queued(int channel) {
    uint8_t b[40];
    int n = 0;
    CQRX8CaptionTranslatorChannel608to708& ch = t.Channel(channel);
    while (ch.GetServiceBlock(b) > 0) ++n;
    return n;
  }
  void DropAll() {
    for (int ch = 0; ch < 8; ++ch) Queued(ch);
  }

  CQRX8CaptionTranslator608to708 t;
};

// ------------------------------------------------ routing and repeat filter

TEST_F(TranslatorTest, AControlPairSentTwiceActsOnce) {
  struct Case {
    std::vector<std::pair<int, std::vector<uint8_t>>> pairs;  // field, c1 c2
    int cc1, cc3;                                             // DeleteWindows of ENM
  } cases[] = {
      {{{1, {0x94, 0xAE}}, {1, {0x94, 0xAE}}}, 1, 0},
      {{{1, {0x94, 0xAE}}, {1, {0x94, 0xAE}}, {1, {0x94, 0xAE}}}, 2, 0},
      // a character pair ends the repetition
      {{{1, {0x94, 0xAE}}, {1, {0xC1, 0x80}}, {1, {0x94, 0xAE}}}, 2, 0},
      // a different control pair too
      {{{1, {0x94, 0xAE}}, {1, {0x94, 0x20}}, {1, {0x94, 0xAE}}}, 2, 0},
      // an XDS pair of field 2 does not
      {{{2, {0x94, 0xAE}}, {2, {0x01, 0x83}}, {2, {0x94, 0xAE}}}, 0, 1},
      // the same code on field 1 and field 2 acts on both
      {{{1, {0x94, 0xAE}}, {2, {0x94, 0xAE}}}, 1, 1},
  };
  for (const Case& c : cases) {
    CQRX8CaptionTranslator608to708 fresh;
    for (const auto& p : c.pairs) fresh.Parse608CCData(p.second[0], p.second[1], p.first);
    uint8_t b[40];
    int cc1 = 0, cc3 = 0;
    while (fresh.Channel(CC1).GetServiceBlock(b) > 0) cc1 += b[1] == 0x8C;
    while (fresh.Channel(CC3).GetServiceBlock(b) > 0) cc3 += b[1] == 0x8C;
    EXPECT_EQ(c.cc1, cc1) << c.pairs.size();
    EXPECT_EQ(c.cc3, cc3) << c.pairs.size();
  }
}

TEST_F(TranslatorTest, ControlCodesChooseTheChannelOfTheirField) {
  EXPECT_EQ(CC1, t.FieldChannel(1));
  EXPECT_EQ(CC3, t.FieldChannel(2));
  Pair(1, 0x1C, 0xAE);  // data channel 2: CC2
  EXPECT_EQ(CC2, t.FieldChannel(1));
  Pair(1, 0x94, 0x2A);  // TR: Text1
  EXPECT_EQ(Text1, t.FieldChannel(1));
  Pair(2, 0x1C, 0xAB);  // RTD on field 2, channel 2: Text4
  EXPECT_EQ(Text4, t.FieldChannel(2));
  Pair(2, 0x01, 0x83);  // XDS start
  EXPECT_EQ(XDS, t.FieldChannel(2));
  Pair(2, 0xC1, 0xC2);  // XDS data stays there
  EXPECT_EQ(XDS, t.FieldChannel(2));
  Pair(2, 0x94, 0x20);  // RCL back to CC3
  EXPECT_EQ(CC3, t.FieldChannel(2));
}

TEST_F(TranslatorTest, EraseCommandsOnATextChannelActOnItsCaptionChannel) {
  // CC1 shows a pop-on caption in window 0.
  Pair(1, 0x94, 0x20);
  Pair(1, 0x94, 0xE0);
  Pair(1, 0x94, 0x2F);
  Pair(1, 0x94, 0x2A);  // TR: field 1 on Text1
  DropAll();
  Pair(1, 0x94, 0x2C);  // EDM heard on Text1
  uint8_t b[40];
  ASSERT_EQ(3, t.Channel(CC1).GetServiceBlock(b));
  EXPECT_EQ("22 8C 01", Hex(b, 3));
  EXPECT_EQ(0, Queued(Text1));
  EXPECT_EQ(Text1, t.FieldChannel(1));
  Pair(1, 0x94, 0xAD);  // CR stays on Text1
  EXPECT_EQ(0, Queued(CC1));
  EXPECT_EQ(4, Queued(Text1));
}

TEST_F(TranslatorTest, XdsPairsOfField2GoToTheXdsDecoder) {
  t.SetDebugFlags(0x20);  // XDS category: the translator passes it on
  testing::internal::CaptureStdout();
  Pair(2, 0x01, 0x83);  // Current class start, Program Name
  Pair(2, 0xC1, 0xC2);
  Pair(2, 0x8F, 0x9D);  // end, checksum
  EXPECT_EQ(
      "   Field 2 [XDS]: 0x01  0x03 - Current Class Start, Type = Program Name\n"
      "   Field 2 [XDS]: 0x41  0x42 : A B\n"
      "   Field 2 [XDS]: 0x0f  0x1d - Current Class End, Type = Program Name\n"
      "      Program Name = AB\n",
      testing::internal::GetCapturedStdout());
  for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(0, Queued(ch)) << ch;
}

// --------------------------------------------------------------- parity

TEST_F(TranslatorTest, AControlPairFailingParityDoesNothing) {
  Pair(1, 0x94, 0x2E);  // ENM, second byte fails: ignored
  EXPECT_EQ(0, Queued(CC1));
  Pair(1, 0x94, 0xAE);  // so this one is the first, and acts
  Pair(1, 0x94, 0xAE);  // and this its repeat
  EXPECT_EQ(1, Queued(CC1));

  Pair(1, 0x14, 0x2A);  // TR with a bad first byte: no switch to Text1
  EXPECT_EQ(CC1, t.FieldChannel(1));
  Pair(2, 0x01, 0x03);  // XDS start, second byte bad: field 2 stays on CC3
  EXPECT_EQ(CC3, t.FieldChannel(2));
}

TEST_F(TranslatorTest, ACharacterFailingParityIsTheSolidBlock) {
  Pair(1, 0x94, 0xE0);  // PAC row 15: the window the characters go to
  uint8_t b[40];
  while (t.Channel(CC1).GetServiceBlock(b) > 0) {
  }
  Pair(1, 0x41, 0xC2);  // A with even parity, then a good B
  ASSERT_EQ(3, t.Channel(CC1).GetServiceBlock(b));
  EXPECT_EQ("22 10 30", Hex(b, 3));
  ASSERT_EQ(2, t.Channel(CC1).GetServiceBlock(b));
  EXPECT_EQ("21 42", Hex(b, 2));
}

// ---------------------------------------------------------------- trace

TEST_F(TranslatorTest, TraceAndScreenDumpOnlyWithThe608Flag) {
  testing::internal::CaptureStdout();
  Pair(1, 0x94, 0xE0);
  Pair(1, 0x94, 0x2F);
  EXPECT_EQ("", testing::internal::GetCapturedStdout());

  CQRX8CaptionTranslator608to708 tr;
  tr.SetDebugFlags(0x10);
  testing::internal::CaptureStdout();
  const uint8_t pairs[][2] = {{0x94, 0xE0}, {0x94, 0xE0}, {0xC8, 0x45}, {0x4F, 0x80},
                              {0x80, 0x80}, {0x91, 0xB0}, {0x14, 0xAE}, {0x94, 0x2F}};
  for (const auto& p : pairs) tr.Parse608CCData(p[0], p[1], 1);
  std::string expected =
      "   Field 1 [CC1]: 0x14  0x60  PAC: White Row 15 Col 1   \n"
      "   Field 1 [CC1]: 0x14  0x60   Row 15 Col 1   (Duplicate)\n"
      "   Field 1 [CC1]: H  E\n"
      "   Field 1 [CC1]: O  0x00\n"
      "   Field 1 [CC1]: 0x11  0x30  R: registered trademark  \n"
      "   Field 1 [CC1]: 0x14  0xae  - Parity Bad!\n"
      " -------------------------------- \n";
  for (int row = 1; row <= 14; ++row) expected += "|" + std::string(32, ' ') + "|\n";
  expected += "|HEOR" + std::string(28, ' ') + "|\n";
  expected += " -------------------------------- \n";
  expected += "   Field 1 [CC1]: 0x14  0x2f  [EOC] End of Caption (flip memories)  \n";
  EXPECT_EQ(expected, testing::internal::GetCapturedStdout());
}

// ------------------------------------------------------- packet assembly

TEST_F(TranslatorTest, ABlockThatExactlyFillsTheBudgetGoesWhole) {
  WindowParameters p = {3, 0, 0, 70, 0, 1, 32, 1, 1, 0, 2, 4};
  PenColor pc = {{3, 3, 3, 0}, {0, 0, 0, 0}, {3, 3, 3, 0}};
  PenAttributes pa = {1, 3, 0, 1, 0, 0, 0};
  CQRX8CaptionTranslatorChannel608to708& cc1 = t.Channel(CC1);
  cc1.Send708DefineWindow(1, 0, &p);    // 8 bytes
  cc1.Send708SetPenColor(1, &pc);       // 5
  cc1.Send708SetPenAttributes(1, &pa);  // 4: position 13 + 4 = limit 17
  t.Channel(CC3).Send708Char(3, 0x43);  // no room left
  EXPECT_EQ("09 2E 98 1B 46 00 00 1F 14 91 3F 00 3F 90 05 03 00 00", Packet(QRX8_FRAMERATE_6000));
  EXPECT_EQ("42 61 43 00", Packet(QRX8_FRAMERATE_6000));

  cc1.Send708DefineWindow(1, 0, &p);
  cc1.Send708SetPenColor(1, &pc);
  cc1.Send708SetPenColor(1, &pc);  // 13 + 5 > 17: waits
  EXPECT_EQ("87 2B 98 1B 46 00 00 1F 14 91 3F 00 3F 00", Packet(QRX8_FRAMERATE_5994));
  EXPECT_EQ("C4 24 91 3F 00 3F 00 00", Packet(QRX8_FRAMERATE_5994));
  EXPECT_EQ("", Packet(QRX8_FRAMERATE_5994));  // nothing queued: no header, no sequence step
  t.Channel(CC1).Send708Char(1, 0x41);
  EXPECT_EQ("02 21 41 00", Packet(QRX8_FRAMERATE_5994));
}

TEST_F(TranslatorTest, ChannelsAreServedCC1CC3CC2CC4ThenText1Text3Text2Text4) {
  for (int ch = 7; ch >= 0; --ch) t.Channel(ch).Send708Char(ch + 1, static_cast<uint8_t>('1' + ch));
  EXPECT_EQ("0A 21 31 61 33 41 32 81 34 A1 35 E1 07 37 C1 36 E1 08 38 00",
            Packet(QRX8_FRAMERATE_2997));
  // With CC1 empty CC3 is first.
  t.Channel(CC2).Send708Char(2, 0x42);
  t.Channel(CC3).Send708Char(3, 0x43);
  EXPECT_EQ("43 61 43 41 42 00", Packet(QRX8_FRAMERATE_2997));
}

TEST_F(TranslatorTest, OneMergedBlockPerChannelOfAtMost31Bytes) {
  for (int i = 0; i < 16; ++i) t.Channel(CC1).Send708CharPair(1, 0x10, 0x20);
  t.Channel(Text3).Send708Char(7, 0x41);
  t.Channel(Text4).Send708Char(8, 0x42);
  EXPECT_EQ("14 3E " + Repeat("10 20", 15) + " E1 07 41 E1 08 42 00 00",
            Packet(QRX8_FRAMERATE_2500));
  EXPECT_EQ("43 22 10 20 00 00", Packet(QRX8_FRAMERATE_2500));
}

TEST_F(TranslatorTest, EachRateIndexFillsItsBudgetAndTheRestWaits) {
  struct Case {
    QRX8FrameRate rate;
    int budget, cc1, cc3;  // bytes, characters of CC1 and CC3 taken
  } cases[] = {
      {QRX8_FRAMERATE_6000, 18, 14, 0},  {QRX8_FRAMERATE_5994, 18, 14, 0},
      {QRX8_FRAMERATE_3000, 36, 31, 1},  {QRX8_FRAMERATE_2997, 36, 31, 1},
      {QRX8_FRAMERATE_2500, 48, 31, 12}, {QRX8_FRAMERATE_2400, 44, 31, 8},
      {QRX8_FRAMERATE_2398, 44, 31, 8},  {QRX8_FRAMERATE_5000, 24, 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    CQRX8CaptionTranslator608to708 tr;
    for (int i = 0; i < 40; ++i) {
      tr.Channel(CC1).Send708Char(1, 0x41);
      tr.Channel(CC3).Send708Char(3, 0x43);
    }
    EXPECT_EQ(c.budget, tr.GetMax708BytesPerFrame(c.rate));
    ASSERT_EQ(1, tr.Translate708(c.rate));
    uint8_t* b = nullptr;
    int n = 0;
    tr.GetCaptionChannelPacket(&b, &n);
    // Sequence 0 and size code budget / 2, then CC1's block and CC3's.
    const uint8_t head = static_cast<uint8_t>(c.budget / 2);
    const uint8_t h1 = static_cast<uint8_t>(0x20 | c.cc1);
    std::string expected = Hex(&head, 1) + " " + Hex(&h1, 1) + " " + Repeat("41", c.cc1);
    if (c.cc3) {
      const uint8_t h3 = static_cast<uint8_t>(0x60 | c.cc3);
      expected += " " + Hex(&h3, 1) + " " + Repeat("43", c.cc3);
    }
    const int used = 1 + 1 + c.cc1 + (c.cc3 ? 1 + c.cc3 : 0);
    expected += " " + Repeat("00", c.budget - used);
    EXPECT_EQ(expected, Hex(b, n));
    int left1 = 0, left3 = 0;
    uint8_t blk[40];
    while (tr.Channel(CC1).GetServiceBlock(blk) > 0) ++left1;
    while (tr.Channel(CC3).GetServiceBlock(blk) > 0) ++left3;
    EXPECT_EQ(40 - c.cc1, left1);
    EXPECT_EQ(40 - c.cc3, left3);
  }
  EXPECT_EQ(0, t.GetMax708BytesPerFrame(QRX8_FRAMERATE_UNKNOWN));
  EXPECT_EQ(0, t.GetMax708BytesPerFrame(static_cast<QRX8FrameRate>(9)));
}

// Nothing can carry what a frame at a rate outside the table queued: it is
// dropped, and when the rate comes back only what arrives from then on goes
// out. One line when the rate leaves the table, one when it comes back.
TEST_F(TranslatorTest, ARateOutsideTheTableSendsNothingAndDropsTheQueuedBlocks) {
  uint16_t* words = nullptr;
  int count = -1;
  testing::internal::CaptureStdout();
  for (QRX8FrameRate rate : {QRX8_FRAMERATE_UNKNOWN, static_cast<QRX8FrameRate>(9)}) {
    t.Channel(CC1).Send708Char(1, 0x41);
    t.Channel(Text4).Send708Char(8, 0x41);
    EXPECT_EQ(0, t.MakeSMPTE334AncPacket(rate, 1, &words, &count));
    EXPECT_EQ(0, t.Channel(CC1).PeekServiceBlock(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, t.Channel(Text4).PeekServiceBlock(nullptr, nullptr, nullptr, nullptr));
  }
  EXPECT_EQ(nullptr, words);
  t.Channel(CC1).Send708Char(1, 0x42);
  EXPECT_EQ(1, t.MakeSMPTE334AncPacket(QRX8_FRAMERATE_2997, 1, &words, &count));
  uint8_t* b = nullptr;
  int n = -1;
  t.GetCaptionChannelPacket(&b, &n);
  EXPECT_EQ("02 21 42 00", Hex(b, n));
  EXPECT_EQ(
      "CheckOutputFrameRate - output frame rate 0 has no CDP, captions are dropped\n"
      "CheckOutputFrameRate - output frame rate 4 is back, captions are sent again\n",
      testing::internal::GetCapturedStdout());
}

// A translator whose merge of one channel refuses.
class RefusingTranslator : public CQRX8CaptionTranslator608to708 {
 public:
  int AddServiceBlock(int channel, uint8_t* packet, int position, int limit, int* next) override {
    if (channel == refuse) return 0;
    return CQRX8CaptionTranslator608to708::AddServiceBlock(channel, packet, position, limit, next);
  }
  int refuse = CC3;
};

TEST_F(TranslatorTest, ARefusedMergeKeepsWhatWasBuiltAndLosesNothing) {
  RefusingTranslator r;
  r.Channel(CC1).Send708Char(1, 0x41);
  r.Channel(CC3).Send708Char(3, 0x43);
  r.Channel(CC2).Send708Char(2, 0x42);
  ASSERT_EQ(1, r.Translate708(QRX8_FRAMERATE_2997));
  uint8_t* b = nullptr;
  int n = 0;
  r.GetCaptionChannelPacket(&b, &n);
  EXPECT_EQ("02 21 41 00", Hex(b, n));
  EXPECT_EQ(1, r.Channel(CC3).PeekServiceBlock(nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(1, r.Channel(CC2).PeekServiceBlock(nullptr, nullptr, nullptr, nullptr));

  // The merge's own refusals take nothing and leave the position alone.
  uint8_t packet[256] = {};
  int next = -1;
  EXPECT_EQ(0, t.AddServiceBlock(CC1, packet, 128, 200, &next));
  EXPECT_EQ(0, t.AddServiceBlock(8, packet, 1, 17, &next));
  EXPECT_EQ(0, t.AddServiceBlock(-1, packet, 1, 17, &next));
  EXPECT_EQ(1, t.AddServiceBlock(CC1, packet, 17, 17, &next));
  EXPECT_EQ(-1, next);
  t.Channel(CC1).Send708Char(1, 0x41);
  t.SetOutputEnable(CC1, 0);
  EXPECT_EQ(1, t.AddServiceBlock(CC1, packet, 1, 17, &next));
  EXPECT_EQ(-1, next);
  EXPECT_EQ(1, t.Channel(CC1).PeekServiceBlock(nullptr, nullptr, nullptr, nullptr));
}

// Any pair stream, control codes of every channel mixed with noise and
// parity errors: every packet stays a well-formed caption channel packet
// inside its CDP's budget.
TEST_F(TranslatorTest, RandomPairsAlwaysGiveWellFormedPacketsInsideTheBudget) {
  uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  const uint8_t c1s[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17,
                         0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F};
  auto parity = [](uint8_t b) {
    return static_cast<uint8_t>((__builtin_popcount(b & 0x7F) & 1) ? (b & 0x7F) : (b | 0x80));
  };
  testing::internal::CaptureStdout();  // refusal lines of full queues are expected
  for (int frame = 0; frame < 20000; ++frame) {
    for (int field = 1; field <= 2; ++field) {
      uint8_t c1, c2;
      const uint32_t r = next();
      if (r % 3 == 0) {
        c1 = c1s[next() % 16];
        c2 = static_cast<uint8_t>(0x20 + next() % 0x60);
      } else if (r % 3 == 1) {
        c1 = static_cast<uint8_t>(next() % 0x80);
        c2 = static_cast<uint8_t>(next() % 0x80);
      } else {
        c1 = static_cast<uint8_t>(0x20 + next() % 0x60);
        c2 = static_cast<uint8_t>(next() % 0x80);
      }
      c1 = parity(c1);
      c2 = parity(c2);
      if (next() % 50 == 0) c1 ^= 0x80;  // a parity error now and then
      t.Parse608CCData(c1, c2, field);
    }
    const QRX8FrameRate rate = static_cast<QRX8FrameRate>(1 + frame % 8);
    ASSERT_EQ(1, t.Translate708(rate));
    uint8_t* b = nullptr;
    int n = -1;
    t.GetCaptionChannelPacket(&b, &n);
    const int budget = t.GetMax708BytesPerFrame(rate);
    ASSERT_LE(n, budget);
    ASSERT_EQ(0, n % 2);
    if (n == 0) continue;
    ASSERT_EQ(n / 2, b[0] & 0x3F);
    // Service blocks of services 1 to 8, whole, then only null headers.
    int i = 1;
    while (i < n && b[i] != 0) {
      int service = b[i] >> 5, size = b[i] & 0x1F, header = 1;
      if (service == 7) {
        service = b[i + 1] & 0x3F;
        header = 2;
        ASSERT_GE(service, 7);
      }
      ASSERT_GE(service, 1);
      ASSERT_LE(service, 8);
      ASSERT_GE(size, 1);
      i += header + size;
      ASSERT_LE(i, n);
    }
    for (; i < n; ++i) ASSERT_EQ(0, b[i]) << frame;
  }
  testing::internal::GetCapturedStdout();
}

// ------------------------------------------------ accessors and reset

TEST_F(TranslatorTest, AccessorsRefuseChannelsOutsideZeroToSeven) {
  EXPECT_EQ(0, t.SetDebugChannel(8));
  EXPECT_EQ(0, t.SetDebugChannel(-1));
  EXPECT_EQ(1, t.SetDebugChannel(7));
  EXPECT_EQ(0, t.SetServiceNumber(8, 3));
  EXPECT_EQ(0, t.SetOutputEnable(-1, 1));
  EXPECT_EQ(0, t.GetServiceNumber(8));
  EXPECT_EQ(0, t.GetOutputEnable(8));
  for (int ch = 0; ch < 8; ++ch) {
    EXPECT_EQ(ch + 1, t.GetServiceNumber(ch));
    EXPECT_EQ(1, t.GetOutputEnable(ch));
  }
  EXPECT_EQ(1, t.SetServiceNumber(0, 64));  // the channel ignores it
  EXPECT_EQ(1, t.GetServiceNumber(0));
  const char* names[] = {"CC1", "CC2", "CC3", "CC4", "Text1", "Text2", "Text3", "Text4", "XDS"};
  for (int ch = 0; ch < 9; ++ch) EXPECT_STREQ(names[ch], t.GetChannelName(ch));
  EXPECT_STREQ("", t.GetChannelName(9));
  EXPECT_STREQ("", t.GetChannelName(-1));
}

TEST_F(TranslatorTest, WithoutACardNoPairsAreRead) {
  Caption608Data out[3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  int buffer = 7;
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, t.Get608CaptionsFromHardware(&buffer, out));
  EXPECT_EQ("Get608CaptionsFromHardware() - Error: not connected to hardware\n",
            testing::internal::GetCapturedStdout());
  for (const Caption608Data& d : out) {
    EXPECT_EQ(0, d.valid);
    EXPECT_EQ(0x80, d.char1);
    EXPECT_EQ(0x80, d.char2);
  }
  EXPECT_EQ(7, buffer);
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, t.DoSMPTE334HardwareOutput(0));
  EXPECT_EQ("DoSMPTE334HardwareOutput() - Error: not connected to hardware\n",
            testing::internal::GetCapturedStdout());
}

TEST_F(TranslatorTest, ResetClearsEveryServiceScreenAndTheRepeatFilter) {
  Pair(1, 0x94, 0xAE);
  DropAll();
  t.Reset();
  // One DeleteWindows for all windows in each of the eight services.
  EXPECT_EQ("0E 22 8C FF 62 8C FF 42 8C FF 82 8C FF A2 8C FF E2 07 8C FF C2 8C FF E2 08 8C FF 00",
            Packet(QRX8_FRAMERATE_2997));
  Pair(1, 0x94, 0xAE);  // not a repeat any more
  EXPECT_EQ(1, Queued(CC1));
}

}  // namespace
