// MacCaption MCC files: packet letters, timecodes, and playing a real capture
// through the simulated card.
#include "platform/kr9/KR9SimMcc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kr9/CQRX8Card.h"

using kr9sim::KR9Sim;
using kr9sim::KR9SimMcc;
using kr9sim::Step;

namespace {

using Bytes = std::vector<uint8_t>;

const char* kHeader =
    "File Format=MacCaption_MCC V1.0\n"
    "\n"
    "// comment lines\n"
    "UUID=CA8BC94D-9931-4EEE-812F-2D68FA74F287\n"
    "Time Code Rate=30DF\n"
    "\n";

// The last case mixes letters and hex: T01ZZ is 61 01, the data count 01, one data byte and one
// closing byte. Hex digits may be lower case, as in fa0000, but the letter codes may not, as the
// refused "g" below shows.
TEST(KR9SimMccTest, DecodesEveryLetter) {
  struct Case {
    const char* text;
    Bytes bytes;
  } cases[] = {
      {"9669", {0x96, 0x69}},
      {"fa0000", {0xFA, 0x00, 0x00}},
      {"G", {0xFA, 0, 0}},
      {"H", {0xFA, 0, 0, 0xFA, 0, 0}},
      {"P", {0xFB, 0x80, 0x80}},
      {"Q", {0xFC, 0x80, 0x80}},
      {"R", {0xFD, 0x80, 0x80}},
      {"S", {0x96, 0x69}},
      {"T", {0x61, 0x01}},
      {"U", {0xE1, 0, 0, 0}},
      {"Z", {0x00}},
      {"T01ZZ", {0x61, 0x01, 0x01, 0, 0}},
  };
  for (const Case& c : cases) {
    Bytes out;
    EXPECT_TRUE(KR9SimMcc::DecodePacket(c.text, &out)) << c.text;
    EXPECT_EQ(c.bytes, out) << c.text;
  }
  // G stands for one FA 00 00 group and H for two; O, the ninth letter counting from G, gives nine
  // groups, 9 * 3 = 27 bytes.
  Bytes out;
  EXPECT_TRUE(KR9SimMcc::DecodePacket("O", &out));
  EXPECT_EQ(27u, out.size());
  // In turn: an odd digit, a letter without a meaning after a hex pair, the unused letter between
  // U and Z, a lower-case code, and a blank between pairs.
  for (const char* bad : {"9", "96X", "V", "g", "96 69"}) {
    Bytes b;
    EXPECT_FALSE(KR9SimMcc::DecodePacket(bad, &b)) << bad;
  }
}

TEST(KR9SimMccTest, OneCdpPerFrameFromTheFirstTimecode) {
  // Two CDPs of 11 bytes (96 69 0B 4F 43 00 0N 74 00 0N cs), a gap of two
  // frames, a line with the timecode already reached, and a non-CDP packet.
  const std::string text = std::string(kHeader) +
                           "01:00:00:00\tT0BS0B4F4300017400013F00\n"
                           "01:00:00:01\tT0BS0B4F4300027400023D00\n"
                           "01:00:00:04\t61020100AA\n"
                           "01:00:00:04\tT0BS0B4F4300037400033B00\n";
  std::vector<Step> steps;
  std::string error;
  ASSERT_TRUE(KR9SimMcc::Parse(text, 4, &steps, &error)) << error;
  // The first timecode, 01:00:00:00, is frame 0, so no hour of empty frames comes first. The five
  // steps are frames 0 and 1, one step for the empty frames 2 and 3, frame 4, and frame 5.
  ASSERT_EQ(5u, steps.size());
  EXPECT_EQ(Step::kFrame, steps[0].kind);
  EXPECT_EQ((Bytes{0x96, 0x69, 0x0B, 0x4F, 0x43, 0x00, 0x01, 0x74, 0x00, 0x01, 0x3F}),
            steps[0].frame.cdp);
  EXPECT_EQ(0x02, steps[1].frame.cdp[6]);
  EXPECT_EQ(Step::kEmptyFrames, steps[2].kind);
  EXPECT_EQ(2, steps[2].count);
  EXPECT_EQ(Step::kFrame, steps[3].kind);
  // The 61 02 packet is no CDP, yet it takes up frame 4.
  EXPECT_TRUE(steps[3].frame.cdp.empty());
  // This line is also labelled 01:00:00:04, but that frame is taken, so its CDP moves to the next
  // one.
  EXPECT_EQ(0x03, steps[4].frame.cdp[6]);
  // The file leaves the input buffer unset; when a script plays it, the buffer of an earlier frame
  // line stays in force.
  EXPECT_EQ(-1, steps[4].frame.inbuf);
}

// Drop-frame skips labels 00 and 01 at this minute, so the two lines are frames 1799 and 1800 with
// no gap. Non-drop counts them as 1799 and 1802, which leaves frames 1800 and 1801 for one step of
// two empty frames.
TEST(KR9SimMccTest, DropFrameCountingAtTheMinute) {
  // 00:00:59:29 and 00:01:00:02 are consecutive labels in 30DF.
  const std::string text = std::string(kHeader) + "00:00:59:29\tT01ZZ\n00:01:00:02\tT01ZZ\n";
  std::vector<Step> steps;
  std::string error;
  ASSERT_TRUE(KR9SimMcc::Parse(text, 1, &steps, &error)) << error;
  EXPECT_EQ(2u, steps.size());
  const std::string nonDrop =
      "File Format=MacCaption_MCC V2.0\nTime Code Rate=30\n00:00:59:29\tT01ZZ\n"
      "00:01:00:02\tT01ZZ\n";
  steps.clear();
  ASSERT_TRUE(KR9SimMcc::Parse(nonDrop, 4, &steps, &error)) << error;
  ASSERT_EQ(3u, steps.size());
  EXPECT_EQ(2, steps[1].count);
}

TEST(KR9SimMccTest, Errors) {
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {"File Format=Something\n", "line 1: expected \"File Format=MacCaption_MCC V1.0\" or V2.0"},
      {"", "line 1: expected \"File Format=MacCaption_MCC V1.0\" or V2.0"},
      {std::string(kHeader) + "00:00:00:00\tT05ZZ\n", "line 7: packet length does not match its data count"},
      {std::string(kHeader) + "00:00:00:00\tT01Z\n", "line 7: packet length does not match its data count"},
      {std::string(kHeader) + "00:00:00:00\tT01ZV\n",
       "line 7: bad packet text (hex pairs and the letters G to U and Z)"},
      {std::string(kHeader) + "00:00:61:00\tT01ZZ\n", "line 7: bad timecode '00:00:61:00'"},
      {std::string(kHeader) + "00:00:01:00\tT01ZZ\n00:00:00:00\tT01ZZ\n",
       "line 8: timecode 00:00:00:00 goes back"},
      {std::string(kHeader) + "00:00:00:05\tT01ZZ\n00:00:00:04\tT01ZZ\n",
       "line 8: timecode 00:00:00:04 goes back"},  // one frame back
      // Back behind the line before, though not behind the first: one line
      // mistyped far ahead must not play a day of frames.
      {std::string(kHeader) + "00:00:00:00\tT01ZZ\n23:59:59:00\tT01ZZ\n00:00:00:02\tT01ZZ\n",
       "line 9: timecode 00:00:00:02 goes back"},
      {"File Format=MacCaption_MCC V1.0\nTime Code Rate=29\n", "line 2: unknown Time Code Rate '29'"},
      {"File Format=MacCaption_MCC V1.0\nTime Code Rate=\x1b[2J\x7f\n",
       "line 2: unknown Time Code Rate '\\x1b[2J\\x7f'"},
      {"File Format=MacCaption_MCC V1.0\nnonsense\n", "line 2: expected 'Key=Value' or a timecode line"},
  };
  for (const Case& c : cases) {
    std::vector<Step> steps;
    std::string error;
    EXPECT_FALSE(KR9SimMcc::Parse(c.text, 4, &steps, &error)) << c.text;
    EXPECT_EQ(c.error, error);
    EXPECT_TRUE(steps.empty());
  }
}

TEST(KR9SimMccTest, ScriptPlaysARealCaptureThroughTheCard) {
  // The simulator is one instance shared by the tests of a process, so it is reset before and
  // after use.
  KR9Sim& sim = KR9Sim::Instance();
  sim.Reset();
  std::string error;
  ASSERT_TRUE(sim.ParseScript("board rate=4\nframe inbuf=2\nmcc captions-test_708.mcc\n",
                              KR9_TEST_DATA_DIR, &error))
      << error;
  // One frame from the inbuf line and 578 from the file, its gaps included.
  EXPECT_EQ(579u, sim.PendingFrames());
  CQRX8Card card(0, false, 0, "kr9");
  ASSERT_TRUE(card.EnableEvent(1, 12));
  ASSERT_TRUE(card.WaitForEvent(12, 43));  // the inbuf frame
  ASSERT_TRUE(card.WaitForEvent(12, 43));  // the first CDP of the file
  uint32_t present = 0, status = 0, byte = 0;
  card.ReadRegister(157, &present);
  EXPECT_EQ(1u, present & 1);
  card.ReadRegister(159, &status);
  // Bits 18 and 19 name the input buffer: still 2, set by the frame before, since the file does
  // not change it.
  EXPECT_EQ(2u, (status >> 18) & 3);
  // T52S524F67ZZ72F4QR...: 0x52 CDP bytes, 96 69 52 4F 67 00 00 72 F4 FC 80 80 ...
  const Bytes expected = {0x52, 0x96, 0x69, 0x52, 0x4F, 0x67, 0x00, 0x00, 0x72, 0xF4, 0xFC, 0x80};
  // A write to register 159 selects the buffer from bit 16 and the byte index from bit 8; the next
  // read returns that byte in the low eight bits. For i = 3 the write is 0x20300 and the byte
  // 0x52. Index 0 is the data count, so the CDP itself starts at index 1.
  for (size_t i = 0; i < expected.size(); i++) {
    card.WriteRegister(159, 2u << 16 | static_cast<uint32_t>(i) << 8);
    card.ReadRegister(159, &byte);
    EXPECT_EQ(expected[i], byte & 0xFF) << i;
  }
  std::string err2;
  EXPECT_FALSE(sim.ParseScript("mcc missing.mcc\n", KR9_TEST_DATA_DIR, &err2));
  // Only the start of the message is compared; whatever follows "cannot open" is left free.
  EXPECT_EQ(0u, err2.find("1: mcc missing.mcc: cannot open"));
  EXPECT_FALSE(sim.ParseScript("mcc\n", KR9_TEST_DATA_DIR, &err2));
  EXPECT_EQ("1: mcc: expected 'mcc PATH'", err2);
  sim.Reset();
}

}  // namespace
