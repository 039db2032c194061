// The frame-script parser of the simulated card.
#include "platform/kr9/KR9SimScript.h"

#include <gtest/gtest.h>

#include <string>

using kr9sim::KR9SimScript;
using kr9sim::Step;

namespace {

// Gives the parsed steps even when parsing fails, after recording the failure with the parser's
// message. Callers must therefore check the size with ASSERT_EQ before they index the result.
std::vector<Step> ParseOk(const std::string& text) {
  std::vector<Step> steps;
  std::string error;
  // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
  // returns void.
  EXPECT_TRUE(KR9SimScript::Parse(text, KR9_TEST_DATA_DIR, 4, &steps, &error)) << error;
  return steps;
}

TEST(KR9SimScriptTest, Directives) {
  const std::vector<Step> steps = ParseOk(
      "# a script\n"
      "board opened=0 conversion=0x8 rate=2 standard=1   # sticky\n"
      "\n"
      "board standard=3\r\n"
      "reg 0x9f 0xFFFFFFFF\n"
      "frame\n"
      "frame f1=942C f2=- buffer=3 inbuf=2 cdp=9669aB field=1 parity=0\n"
      "\tframes 7\n"
      "frames 0\n"
      "end\n"
      "this is not a directive\n");
  // Eleven lines give six steps. The comment, the blank line and "frames 0" add none, and "end"
  // stops the parser before the last line, which would otherwise fail the whole script.
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps[0].kind, Step::kBoard);
  EXPECT_EQ(steps[0].opened, 0);
  EXPECT_EQ(steps[0].conversion, 8);
  EXPECT_EQ(steps[0].rate, 2);
  EXPECT_EQ(steps[0].standard, 1);
  EXPECT_EQ(steps[1].kind, Step::kBoard);
  // A setting that the line leaves out stays -1, so it can be told from an explicit 0 such as
  // opened=0 above.
  EXPECT_EQ(steps[1].opened, -1);
  EXPECT_EQ(steps[1].rate, -1);
  // This line ends in "\r\n"; a plain 3 shows that the '\r' does not become part of the value.
  EXPECT_EQ(steps[1].standard, 3);
  EXPECT_EQ(steps[2].kind, Step::kRegister);
  EXPECT_EQ(steps[2].reg, 159u);
  EXPECT_EQ(steps[2].value, 0xFFFFFFFFu);
  EXPECT_EQ(steps[3].kind, Step::kFrame);
  // A bare "frame" is still a step, with every field checked here left unset.
  EXPECT_EQ(steps[3].frame.f1, -1);
  EXPECT_EQ(steps[3].frame.buffer, -1);
  EXPECT_TRUE(steps[3].frame.cdp.empty());
  const kr9sim::Frame& f = steps[4].frame;
  EXPECT_EQ(f.f1, 0x942C);
  // "-" gives the same -1 as leaving the key out.
  EXPECT_EQ(f.f2, -1);
  EXPECT_EQ(f.buffer, 3);
  EXPECT_EQ(f.inbuf, 2);
  // Six hex digits of mixed case make three bytes.
  EXPECT_EQ(f.cdp, (std::vector<uint8_t>{0x96, 0x69, 0xAB}));
  EXPECT_EQ(f.field, 1);
  EXPECT_EQ(f.parity, 0);
  EXPECT_EQ(steps[5].kind, Step::kEmptyFrames);
  // A run of empty frames is one step with a count, not seven steps.
  EXPECT_EQ(steps[5].count, 7);
}

TEST(KR9SimScriptTest, SccCountsAtTheRateWhereItStands) {
  // 59.94: 00:00:01:00 and 00:00:01:30 are 30 frames apart.
  const std::vector<Step> steps = ParseOk("board rate=2\nscc ../data/../data/two.scc\n");
  // The board line, the first pair, the gap and the second pair. The relative path is resolved
  // against the directory handed to Parse.
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[1].frame.f1, 0x9420);
  EXPECT_EQ(steps[2].kind, Step::kEmptyFrames);
  // The pairs are 30 frames apart and the first takes a frame itself, which leaves 30 - 1 = 29
  // between them.
  EXPECT_EQ(steps[2].count, 29);
  EXPECT_EQ(steps[2].frame.f1, 0x8080);  // the frames between carry null pairs
  EXPECT_EQ(steps[2].frame.f2, 0x8080);
  EXPECT_EQ(steps[3].frame.f1, 0x942F);
}

TEST(KR9SimScriptTest, Errors) {
  // Two digits a byte: 512 digits are 256 bytes, one more than a cdp may hold.
  const std::string cdp256(512, 'a');
  struct Case {
    // A std::string, not a char pointer, because one case has a NUL inside its text and passes its
    // length of 10 explicitly.
    std::string text;
    // Starts with the script's line number, counted from 1 with blank lines included: the missing
    // file after two blank lines is reported at 3. An error inside a caption file adds that file's
    // own line number.
    std::string error;
  } cases[] = {
      {"frame\nbogus 1\n", "2: unknown directive 'bogus'"},
      {"board\n", "1: board: no settings"},
      {"board speed=3\n", "1: board: unknown key 'speed'"},
      {"board rate\n", "1: board: expected key=value, got 'rate'"},
      {"board opened=2\n", "1: board: bad opened '2' (0 to 1)"},
      {"board conversion=16\n", "1: board: bad conversion '16' (0 to 15)"},
      {"board rate=0x100\n", "1: board: bad rate '0x100' (0 to 255)"},
      {"board standard=-1\n", "1: board: bad standard '-1' (0 to 255)"},
      {"board rate=4 rate=5\n", "1: board: rate given twice"},
      {"reg 152\n", "1: reg: expected 'reg R V'"},
      {"reg 512 1\n", "1: reg: bad register '512' (0 to 511)"},
      {"reg 1 0x100000000\n", "1: reg: bad value '0x100000000'"},
      {"reg 1 12ab\n", "1: reg: bad value '12ab'"},
      {"frame f1=94\n", "1: frame: bad f1 '94' (4 hex digits or -)"},
      {"frame f2=94g0\n", "1: frame: bad f2 '94g0' (4 hex digits or -)"},
      {"frame f3=9420\n", "1: frame: unknown key 'f3'"},
      {"frame buffer=4\n", "1: frame: bad buffer '4' (0 to 3)"},
      {"frame inbuf=x\n", "1: frame: bad inbuf 'x' (0 to 3)"},
      {"frame field=2\n", "1: frame: bad field '2' (0 to 1)"},
      {"frame parity=\n", "1: frame: bad parity '' (0 to 1)"},
      {"frame cdp=\n", "1: frame: empty cdp"},
      {"frame cdp=966\n", "1: frame: odd number of hex digits in cdp"},
      {"frame cdp=9669zz\n", "1: frame: bad hex 'zz' in cdp at byte 2"},
      {"frame cdp=" + cdp256 + "\n", "1: frame: cdp of 256 bytes, longer than 255"},
      {"frame f1=9420 f1=9420\n", "1: frame: f1 given twice"},
      {"frame =1\n", "1: frame: expected key=value, got '=1'"},
      {"frames\n", "1: frames: expected 'frames N'"},
      {"frames -3\n", "1: frames: bad count '-3' (0 to 1000000000)"},
      {"frames 0x\n", "1: frames: bad count '0x' (0 to 1000000000)"},
      {"scc\n", "1: scc: expected 'scc PATH'"},
      {"\n\nscc missing.scc\n",
       std::string("3: scc missing.scc: cannot open ") + KR9_TEST_DATA_DIR +
           "/missing.scc: No such file or directory"},
      {"scc bad.scc\n", "1: scc bad.scc: line 4: bad word '94x0' (4 hex digits)"},
      // A device file would never end: only regular files are read.
      {"scc /dev/zero\n", "1: scc /dev/zero: cannot read /dev/zero: not a regular file"},
      {"mcc /dev/null\n", "1: mcc /dev/null: cannot read /dev/null: not a regular file"},
      {"end now\n", "1: end takes no arguments"},
      {std::string("bogus\0x 1\n", 10), "1: unknown directive 'bogus\\x00x'"},
      {"frame f1=\x07\x07\xc3\xa9\n", "1: frame: bad f1 '\\x07\\x07\\xc3\\xa9' (4 hex digits or -)"},
      {"scc \x1b[1m.scc\n",
       std::string("1: scc \\x1b[1m.scc: cannot open ") + KR9_TEST_DATA_DIR +
           "/\\x1b[1m.scc: No such file or directory"},
  };
  for (const Case& c : cases) {
    std::vector<Step> steps;
    std::string error;
    EXPECT_FALSE(KR9SimScript::Parse(c.text, KR9_TEST_DATA_DIR, 4, &steps, &error)) << c.text;
    // The whole message is compared, so any change of wording, range or escaping in the parser has
    // to be made in the table too.
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(steps.empty());
  }
}

}  // namespace
