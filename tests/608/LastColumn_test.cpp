// The last column: the 608 cursor never passes column 32, so a character
// written there replaces the one before it; the 708 pen does pass the
// window's last column (31), and a character sent there would land outside
// the 32-column window. Every case compares the 708 column of each
// character, worked out by hand, and the 708 row with the 608 screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "caption/608/CQRX8CaptionTranslatorChannel608to708.h"
#include "tests/608/PenCheck708.h"

namespace {

class Channel : public CQRX8CaptionTranslatorChannel608to708 {
 public:
  explicit Channel(int ch) {
    SetChannel(ch);
    SetServiceNumber(ch + 1);
    SetOutputEnable(1);
  }
  void Feed(const std::vector<int>& pairs) {
    for (int p : pairs) {
      const char* d = nullptr;
      Parse608CCData(static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p & 0xFF), &d);
    }
  }
  // Every queued block into the receiver (services 1 to 6: one header byte).
  void Drain(PenCheck708* rx) {
    uint8_t b[40];
    int n;
    while ((n = GetServiceBlock(b)) > 0) rx->Feed(b + 1, n - 1);
  }
};

// Characters as 608 pairs, two a pair, the last one alone when odd.
std::vector<int> Text(const std::string& s) {
  std::vector<int> out;
  for (size_t i = 0; i < s.size(); i += 2)
    out.push_back(s[i] << 8 | (i + 1 < s.size() ? s[i + 1] : 0));
  return out;
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<int> Columns(int from, int to) {
  std::vector<int> out;
  for (int c = from; c <= to; ++c) out.push_back(c);
  return out;
}

std::string List(const std::vector<int>& v) {
  std::string s;
  for (int x : v) s += (s.empty() ? "" : " ") + std::to_string(x);
  return s;
}

const std::string k31 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234";  // columns 1 to 31
const std::vector<int> kPopOnRow15 = {0x1420, 0x1460};      // RCL, PAC row 15 column 1
const int kEOC = 0x142F;

TEST(LastColumn, EveryCharacterLandsWhereThe608CursorWroteIt) {
  struct Case {
    const char* name;
    int channel;
    std::vector<int> pairs;
    std::vector<int> columns;  // 708 column of every character sent, in order
    std::string row;           // the 708 row afterwards; empty: not compared
  };
  const std::vector<Case> cases = {
      {"31 characters", 0, kPopOnRow15 + Text(k31), Columns(0, 30), k31 + " "},
      {"32 characters", 0, kPopOnRow15 + Text(k31 + "5"), Columns(0, 31), k31 + "5"},
      {"33: the last one replaces column 32", 0, kPopOnRow15 + Text(k31 + "56"),
       Columns(0, 31) + std::vector<int>{31}, k31 + "6"},
      {"40", 0, kPopOnRow15 + Text(k31 + "56789abcd"),
       Columns(0, 31) + std::vector<int>(8, 31), k31 + "d"},
      // Indent 28 puts the cursor on column 29, tab offset 3 on column 32.
      {"tab offset onto column 32", 0, {0x1420, 0x147E, 0x1723, 'X' << 8 | 'Y'}, {31, 31},
       std::string(31, ' ') + "Y"},
      {"tab offset onto column 31", 0, {0x1420, 0x147E, 0x1722, 'X' << 8 | 'Y', 'Z' << 8},
       {30, 31, 31}, std::string(30, ' ') + "XZ"},
      // The music note at column 32 replaces the "5".
      {"special character at column 32", 0,
       kPopOnRow15 + Text(k31 + "5") + std::vector<int>{0x1137},
       Columns(0, 31) + std::vector<int>{31}, k31 + "\x7F"},
      // The fallback "E" is written at column 32; the backspace of the
      // extended character takes that character alone (the pen stands past
      // it and backs up over it) and the E acute goes to column 32.
      {"extended character at column 32", 0,
       kPopOnRow15 + Text(k31 + "E") + std::vector<int>{0x1221},
       Columns(0, 31) + std::vector<int>{31}, k31 + "\xC9"},
      // A mid-row code or Flash On takes its cell as a space.
      {"mid-row code at column 32", 0, kPopOnRow15 + Text(k31 + "56") + std::vector<int>{0x1120},
       Columns(0, 31) + std::vector<int>{31, 31}, k31 + " "},
      {"flash on at column 32", 0, kPopOnRow15 + Text(k31 + "56") + std::vector<int>{0x1428},
       Columns(0, 31) + std::vector<int>{31, 31}, k31 + " "},
      // The "6" replaces the "5", and the backspace takes the "6" alone.
      {"backspace at column 32", 0, kPopOnRow15 + Text(k31 + "56") + std::vector<int>{0x1421},
       Columns(0, 31) + std::vector<int>{31}, k31 + " "},
      // Reached by a tab offset, column 32 is cleared with column 31 (both
      // empty here: a transparent space, then the backspace over 31).
      {"backspace at column 32 after a tab offset", 0,
       {0x1420, 0x147E, 'X' << 8 | 'Y', 0x1721, 0x1421}, {28, 29, 31},
       std::string(28, ' ') + "XY  "},
      // Right after the "6" the cursor stands past it: nothing to delete.
      {"delete to end of row at column 32", 0,
       kPopOnRow15 + Text(k31 + "56") + std::vector<int>{0x1424},
       Columns(0, 31) + std::vector<int>{31}, k31 + "6"},
      {"Text1, 40 characters", 4, std::vector<int>{0x142A} + Text(k31 + "56789abcd"),
       Columns(0, 31) + std::vector<int>(8, 31), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Channel ch(c.channel);
    PenCheck708 rx;
    ch.Feed(c.pairs);
    if (c.channel < 4) ch.Feed({kEOC});
    ch.Drain(&rx);
    std::vector<int> columns;
    for (const PenCheck708::Written& w : rx.written) columns.push_back(w.column);
    EXPECT_EQ(List(c.columns), List(columns));
    EXPECT_EQ(0, rx.lost);
    EXPECT_EQ(0, rx.unparsed);
    if (c.row.empty()) continue;
    // The caption shown: its window's only row against 608 row 15.
    const int w = ch.DisplayedPopOnWindow();
    ASSERT_TRUE(w >= 0 && rx.win[w].visible);
    EXPECT_EQ(c.row, rx.Row(w, 0));
    for (int col = 1; col <= 32; ++col)
      EXPECT_EQ(ch.GetChar(15, col, nullptr) != 0, rx.win[w].cells[0][col - 1] != 0) << col;
  }
}

// The exact blocks sent for the cells of one row. The pen goes back to the
// window's last cell (SetPenLocation row 0 column 31, "23 92 00 1F" in
// service 1) only when a cell was already sent for column 32: before the
// 32nd character of a row the pen is on that cell already, and a decoder
// that takes every SetPenLocation as a line break would break the row there.
std::vector<std::string> Blocks(Channel* ch) {
  std::vector<std::string> blocks;
  uint8_t b[40];
  int n;
  while ((n = ch->GetServiceBlock(b)) > 0) {
    std::string s;
    char t[4];
    for (int i = 0; i < n; ++i) {
      std::snprintf(t, sizeof t, i ? " %02X" : "%02X", b[i]);
      s += t;
    }
    blocks.push_back(s);
  }
  return blocks;
}

TEST(LastColumn, ThePenGoesBackOnlyBeforeAnOverwriteOfColumn32) {
  const std::string back = "23 92 00 1F";
  struct Case {
    const char* name;
    std::vector<int> before;  // pairs whose blocks are not compared
    std::vector<int> pairs;
    std::vector<std::string> blocks;
  };
  const std::vector<Case> cases = {
      {"the 32nd character, then three overwrites", kPopOnRow15 + Text(k31), Text("5678"),
       {"21 35", back, "21 36", back, "21 37", back, "21 38"}},
      // Indent 28 and tab offset 3: the pen is set onto column 31 itself.
      {"tab offset onto column 32", {0x1420, 0x147E}, {0x1723, 'X' << 8 | 'Y'},
       {"23 92 00 1F", "21 58", back, "21 59"}},
      // The PAC moves the pen; its next 32nd character is no overwrite.
      {"a PAC after an overwrite", kPopOnRow15 + Text(k31 + "56"), std::vector<int>{0x1460} + Text(k31 + "7"),
       {}},
      // The mid-row code's space overwrites column 32, and so does the next
      // character.
      {"a mid-row code after an overwrite", kPopOnRow15 + Text(k31 + "56"), {0x1120, 'X' << 8},
       {back, "21 20", "24 91 3F 00 3F", "23 90 05 03", back, "21 58"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Channel ch(0);
    ch.Feed(c.before);
    Blocks(&ch);
    ch.Feed(c.pairs);
    std::vector<std::string> blocks = Blocks(&ch);
    if (c.blocks.empty()) {
      // The PAC's own blocks, then 32 characters without a pen move.
      ASSERT_GE(blocks.size(), 32u);
      blocks.erase(blocks.begin(), blocks.end() - 32);
      for (size_t i = 0; i < 32; ++i) EXPECT_EQ(0u, blocks[i].find("21 ")) << i;
      continue;
    }
    EXPECT_EQ(c.blocks, blocks);
  }
}

}  // namespace
