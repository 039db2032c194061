// Every 708 window mirrors the 608 memory it stands for, in any order of
// codes: CC1 streams played in up-conversion at 29.97, CC1's displayed 608
// memory compared frame by frame with the screen of service 1 as a 708
// decoder builds it from the CDPs. First a table of fixed orders, each a
// captioner's SCC lines; then seeded streams from the generator.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/608/CaptionStream608.h"
#include "tests/608/UpConversionFixture.h"

namespace {

// SCC lines for CC1, "/" between lines: each line's words go out one a
// frame from a new line two seconds (60 frames) after the previous one, and
// a final EDM erases.
std::vector<int> SccLines(const std::string& text) {
  std::vector<int> frames;
  std::istringstream in(text + " / 942c");
  size_t start = 0;
  for (std::string w; in >> w;) {
    if (w == "/") {
      start += 60;
      continue;
    }
    if (frames.size() < start) frames.resize(start, 0x8080);
    frames.push_back(std::stoi(w, nullptr, 16));
  }
  frames.resize(frames.size() + 60, 0x8080);
  return frames;
}

void ExpectTheSameScreens(const UpConversionScreens::Result& r, const std::string& input) {
  EXPECT_TRUE(r.drained) << "blocks are still queued at the end";
  EXPECT_EQ(0u, r.differ.size()) << r.differ.size() << " of " << r.frames
                                 << " frames differ; the input:\n"
                                 << input << "\nthe first:\n"
                                 << (r.differ.empty() ? "" : r.differ.front());
}

struct Order {
  const char* what;
  const char* scc;
  const char* row15 = nullptr;  // the end of 608 row 15 as last shown; null: not checked
};

// 30 letters A-Z, a-d: row 15 then reaches column 30.
#define LETTERS30 "c1c2 43c4 4546 c7c8 494a cb4c cdce 4fd0 5152 d354 d5d6 5758 d9da 6162 e364 "

const Order kOrders[] = {
    // Pop-on after roll-up: the EOC swaps the memories, the roll-up rows go.
    {"pop-on after roll-up", "9425 94e0 c1c2 94ad 43c4 9420 9140 58d9 942f"},
    // Paint-on goes on in the roll-up window and the EOC takes it off screen;
    // the next pop-on caption is built off screen while paint-on writes into
    // the one shown.
    {"paint-on in the roll-up window, then pop-on",
     "9425 94e0 c1c2 9429 9440 43c4 9420 9140 58d9 942f 9420 9240 d051 9429 94e0 43c4"},
    // EDM takes the roll-up window paint-on went on in.
    {"pop-on after erased paint-on in the roll-up window",
     "9425 94e0 c1c2 9429 9440 43c4 942c 9420 9140 58d9 9429 94e0 d051"},
    // The caption being built stays off screen while paint-on writes on
    // screen, until the EOC swaps them.
    {"paint-on while a pop-on caption is built", "9420 9140 58d9 9429 94e0 c1c2 9420 942f"},

    // A preamble address code to a row above a window that holds text.
    {"pop-on caption built bottom-up",
     "9420 9420 9470 9470 c1c1 c1c1 94d0 94d0 c2c2 c2c2 942f 942f"},
    {"paint-on, then a row above", "9429 9429 92d0 92d0 c1c1 c1c1 / 91d6 91d6 ced5"},
    {"paint-on after roll-up, to a row above the roll-up window",
     "9425 9425 9470 9470 c1c1 c1c1 / 94ad 94ad 9470 9470 c2c2 c2c2 / 9429 9429 10d0 10d0 4343"},

    // Characters with no preamble address code before them.
    {"after EOC", "9420 9420 9470 9470 c1c1 c1c1 942f 942f / d358"},
    {"after EOC and RCL", "9420 9420 9470 9470 c1c1 c1c1 942f 942f / 9420 9420 d358 / 942f 942f"},
    {"after RDC", "9429 9429 c8c8 c8c8"},
    {"after a roll-up command", "9426 9426 94ad 94ad c8c8 c8c8"},

    // RCL resumes a caption being built after paint-on on a row above it:
    // the characters go to the caption, on the paint-on row.
    {"pop-on resumed above its window after paint-on",
     "9420 9420 9470 9470 c1c1 / 9429 9429 9140 9140 c2c2 / 9420 9420 4343 942f 942f"},

    // Paint-on while a pop-on caption is on screen writes into that caption.
    {"paint-on over a shown caption",
     "9420 9420 9470 9470 c1c1 c1c1 942f 942f / 9429 9429 9470 9470 c2c2"},

    // Roll-up depth changes.
    {"depth down",
     "9426 9426 9470 9470 c1c1 / 94ad 94ad 9470 9470 c2c2 / 94ad 94ad 9470 9470 4343 / "
     "94ad 94ad 9470 9470 c4c4 / 9425 9425 94ad 94ad 9470 9470 c845"},
    {"depth up with the base row too high",
     "9425 9425 94ad 94ad 9170 9170 c1c1 / 9426 9426 94ad 94ad 4343"},

    // A backspace, an extended character and DER right after a character
    // written in column 32.
    {"typo fixed on the last column",
     "9420 9420 9470 9470 " LETTERS30 "79f8 94a1 94a1 7a80 942f 942f", "dyz"},
    {"extended character on the last column",
     "9420 9420 9470 9470 " LETTERS30 "e5a2 92bf 92bf 942f 942f", "de>"},
    {"paint-on: DER after the last column", "9429 9429 9470 9470 " LETTERS30 "79f8 94a4 94a4",
     "dyx"},
};

// Each order at 29.97 and at 59.94, whose CDPs carry the fewest DTVCC bytes.
class WindowMirror : public UpConversionScreens,
                     public testing::WithParamInterface<std::tuple<Order, int>> {};

TEST_P(WindowMirror, The708ScreenIsThe608Screen) {
  const Order& o = std::get<0>(GetParam());
  const Result r = ComparePairs(SccLines(o.scc), std::get<1>(GetParam()));
  ExpectTheSameScreens(r, o.scc);
  if (o.row15 == nullptr) return;
  ASSERT_EQ(15u * 33, r.last608.size());
  const std::string row15 = r.last608.substr(14 * 33, 32);
  EXPECT_EQ(o.row15, row15.substr(32 - std::string(o.row15).size())) << row15;
}

INSTANTIATE_TEST_SUITE_P(
    FixedOrders, WindowMirror,
    testing::Combine(testing::ValuesIn(kOrders),
                     testing::Values(QRX8_FRAMERATE_2997, QRX8_FRAMERATE_5994)),
    [](const testing::TestParamInfo<std::tuple<Order, int>>& info) {
      std::string name;
      for (const char* c = std::get<0>(info.param).what; *c != 0; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name + (std::get<1>(info.param) == QRX8_FRAMERATE_5994 ? "At5994" : "At2997");
    });

// Seeded streams: a failing seed prints its words, to be cut down to a row
// of the table above.
class GeneratedStreams : public UpConversionScreens, public testing::WithParamInterface<int> {};

TEST_P(GeneratedStreams, The708ScreenIsThe608Screen) {
  const std::vector<int> stream = CaptionStream608(static_cast<uint32_t>(GetParam())).Make(60);
  const Result r = ComparePairs(stream);
  EXPECT_GT(r.quiet, r.frames * 9 / 10);
  ExpectTheSameScreens(r, CaptionStream608::Words(stream));
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedStreams, testing::Range(1, 41));

}  // namespace
