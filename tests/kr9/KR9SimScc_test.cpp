// Scenarist SCC timecodes and playing an SCC file through the simulated card.
#include "platform/kr9/KR9SimScc.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/kr9/CQRX8Card.h"

using kr9sim::KR9Sim;
using kr9sim::KR9SimScc;
using kr9sim::Step;

namespace {

TEST(KR9SimSccTest, TimecodeToFrame) {
  struct Case {
    const char* tc;
    int rate;
    int64_t frame;
  } cases[] = {
      // 29.97 non-drop and drop-frame
      {"00:00:00:00", 4, 0},
      {"00:00:01:00", 4, 30},
      {"00:01:00:00", 4, 1800},
      {"01:00:00:00", 4, 108000},
      {"00:00:22:10", 4, 670},
      {"00:00:59;29", 4, 1799},
      {"00:01:00;02", 4, 1800},
      {"00:01:00.02", 4, 1800},
      {"00:02:00;02", 4, 3598},
      {"00:09:59;29", 4, 17981},
      {"00:10:00;00", 4, 17982},
      {"00:10:00;01", 4, 17983},
      {"00:11:00;02", 4, 19782},
      {"01:00:00;00", 4, 107892},
      {"00:01:00;00", 4, -1},  // dropped label
      {"00:01:00;01", 4, -1},
      {"00:00:00;30", 4, -1},
      // 59.94 drops four labels a minute
      {"00:00:01:00", 2, 60},
      {"00:01:00;04", 2, 3600},
      {"00:01:00;03", 2, -1},
      {"00:10:00;00", 2, 35964},
      {"00:00:00:59", 2, 59},
      // 25 and the other rates
      {"00:00:01:00", 5, 25},
      {"00:01:00:00", 5, 1500},
      {"00:00:00:24", 5, 24},
      {"00:00:00:25", 5, -1},
      {"00:01:00;02", 5, -1},  // no drop-frame at 25
      {"00:00:01:00", 8, 50},
      {"00:00:01:00", 7, 24},
      {"00:00:01:00", 0, 30},  // unknown index counts as 29.97
      // malformed
      {"0:00:00:00", 4, -1},
      {"00:60:00:00", 4, -1},
      {"00:00:60:00", 4, -1},
      {"00-00:00:00", 4, -1},
      {"00:00:0a:00", 4, -1},
      {"", 4, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KR9SimScc::TimecodeToFrame(c.tc, c.rate), c.frame) << c.tc << " rate " << c.rate;
    EXPECT_EQ(KR9Sim::TimecodeToFrame(c.tc, c.rate), c.frame);
  }
}

TEST(KR9SimSccTest, GapsAndLateLines) {
  // Line 2 starts while line 1's words still play: its words follow them.
  const std::string text =
      "Scenarist_SCC V1.0\r\n\r\n"
      "00:00:01:00\t9420 9420\r\n\r\n"
      "00:00:01:03\t942c\r\n"
      "00:00:01:03\t2080 2080\n"
      "00:00:01:05\t942f\n";
  std::vector<Step> steps;
  std::string error;
  ASSERT_TRUE(KR9SimScc::Parse(text, 4, &steps, &error)) << error;
  // frames: 0 9420, 1 9420, 2 idle, 3 942c, 4 2080, 5 2080, 6 942f (delayed from 5).
  // A frame without caption bytes carries the null pair on both fields, as a
  // line-21 source sends it; field 2 of the others stays as the file has it.
  std::vector<int> f1, f2;
  for (const Step& s : steps) {
    const size_t n = s.kind == Step::kEmptyFrames ? static_cast<size_t>(s.count) : 1;
    f1.insert(f1.end(), n, s.frame.f1);
    f2.insert(f2.end(), n, s.frame.f2);
  }
  EXPECT_EQ(f1, (std::vector<int>{0x9420, 0x9420, 0x8080, 0x942c, 0x2080, 0x2080, 0x942f}));
  EXPECT_EQ(f2, (std::vector<int>{-1, -1, 0x8080, -1, -1, -1, -1}));
}

TEST(KR9SimSccTest, Errors) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {"", "line 1: expected \"Scenarist_SCC V1.0\""},
      {"Scenarist_SCC V2.0\n", "line 1: expected \"Scenarist_SCC V1.0\""},
      {"Scenarist_SCC V1.0\n\n00:00:01:00\t94zz\n", "line 3: bad word '94zz' (4 hex digits)"},
      {"Scenarist_SCC V1.0\n00:00:01:00\t942\n", "line 2: bad word '942' (4 hex digits)"},
      {"Scenarist_SCC V1.0\n00:00:01:40\t9420\n", "line 2: bad timecode '00:00:01:40' at rate 4"},
      {"Scenarist_SCC V1.0\n00:00:02:00\t9420\n00:00:01:00\t9420\n",
       "line 3: timecode 00:00:01:00 goes back"},
      {"Scenarist_SCC V1.0\n00:00:02:05\t9420\n00:00:02:04\t9420\n",
       "line 3: timecode 00:00:02:04 goes back"},  // one frame back
      {"Scenarist_SCC V1.0\n00:00:02:00\n", "line 2: timecode 00:00:02:00 without caption words"},
      // Bytes of a damaged file are shown escaped, never cut at a NUL nor
      // sent raw to the console.
      {"Scenarist_SCC V1.0\n\0\x01:00:01:00\t9420\n"s, "line 2: bad timecode '\\x00\\x01:00:01:00' at rate 4"},
      {"Scenarist_SCC V1.0\n00:00:01:00\t94\xff\x1b\n", "line 2: bad word '94\\xff\\x1b' (4 hex digits)"},
  };
  for (const Case& c : cases) {
    std::vector<Step> steps;
    std::string error;
    EXPECT_FALSE(KR9SimScc::Parse(c.text, 4, &steps, &error)) << c.text;
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(steps.empty());
  }
}

// tos.scc (libcaption test data, MIT; tests/data/LICENSE-MIT-tos.txt) played
// through a script: its first timecode 00:00:22:10 is frame 0.
TEST(KR9SimSccTest, PlaysFile) {
  KR9Sim& sim = KR9Sim::Instance();
  sim.Reset();
  std::string error;
  ASSERT_TRUE(sim.ParseScript("board rate=4\nframes 2\nscc tos.scc\n", KR9_TEST_DATA_DIR, &error))
      << error;
  CQRX8Card card(0, false, 207, nullptr);
  card.EnableEvent(1, 12);
  std::vector<uint32_t> reg152, reg153;
  while (card.WaitForEvent(12, 43)) {
    uint32_t v = 0;
    card.ReadRegister(152, &v);
    reg152.push_back(v);
    card.ReadRegister(153, &v);
    reg153.push_back(v);
  }
  ASSERT_GT(reg152.size(), 100u);
  EXPECT_EQ(reg152[0], 0x8080u);                    // "frames 2": no valid pair
  EXPECT_EQ(reg153[0], 0x8080u);
  EXPECT_EQ(reg152[2], 0x19420u);                   // 00:00:22:10
  EXPECT_EQ(reg153[2], 0x8080u);
  EXPECT_EQ(reg152[3], 0x194f2u);
  EXPECT_EQ(reg152[2 + 16], 0x1942fu);              // 17th word of the first line
  EXPECT_EQ(reg152[2 + 17], 0x18080u);              // valid null pairs until the next line
  EXPECT_EQ(reg153[2 + 17], 0x18080u);
  EXPECT_EQ(reg152[2 + 47], 0x18080u);
  EXPECT_EQ(reg153[2 + 47], 0x18080u);
  EXPECT_EQ(reg152[2 + 48], 0x19420u);              // 00:00:23:28 = 670 + 48
  EXPECT_EQ(reg152[2 + 49], 0x1947cu);
  EXPECT_EQ(reg152.back() & 0x10000, 0x10000u);     // ends with the last word
  sim.Reset();
}

}  // namespace
