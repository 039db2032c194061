/*
 * Drives a CEA-608 caption decoder with byte pairs and compares the text, cursor, attribute words
 * and mode it ends up with. A small subclass opens the decoder's protected state; most tests build
 * a new one per case, so nothing carries over between cases. Pairs are fed with the parity bit
 * already removed, because parity is checked by a separate call. Columns run from 1 to 32, and
 * column 0 of a row holds the word that applies from the row's start. The last two tests play
 * whole SCC files, the second through four decoders at once with the channel rule choosing the
 * receiver.
 */
#include "caption/608/CQRX8CaptionDecodeChannel608.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Opens the protected state for inspection.
class Probe : public CQRX8CaptionDecodeChannel608 {
 public:
  uint8_t Char(int m, int r, int c) const { return charMemory[m][r][c]; }
  CellAttributes Attr(int m, int r, int c) const { return attrMemory[m][r][c]; }
  int Displayed() const { return displayedMemory; }
  // The memory that characters go to depends on mode: the displayed one after RDC, the other one
  // after RCL. Tests ask for it here instead of assuming an index.
  int Edit() { return EditMemory(); }
  int Base() const { return rollUpBaseRow; }
  int CharacterSet() const { return characterSet; }
  // Skips the range check of SetChannel, so a value outside the enumeration can reach the name
  // lookup.
  void ForceChannel(int ch) { channel = static_cast<QRX8Caption608Channel>(ch); }

  // Word in force at a cell of the edit memory.
  CellAttributes WordAt(int r, int c) {
    // Starts from zero so that exact comparisons against Word() work. The lookup covers a cell
    // without a word of its own: it yields the word set further left, or the row-start word in
    // column 0.
    CellAttributes w = 0;
    EXPECT_EQ(1, GetCellAttributes(EditMemory(), r, c, &w));
    return w;
  }
  // Text of a row of memory m, empty cells as spaces, trailing spaces cut.
  std::string Row(int m, int r) const {
    std::string s;
    // Column 0 is left out because it carries an attribute word, not text. An empty cell and a
    // stored space look the same in the result, so tests that must tell them apart read the cell
    // itself.
    for (int c = 1; c <= 32; ++c) s += charMemory[m][r][c] ? static_cast<char>(charMemory[m][r][c]) : ' ';
    // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole string
    // is erased and the result is "".
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  std::string Shown(int r) const { return Row(displayedMemory, r); }

  // Flattens both memories and the cursor, window, mode, channel and character set into bytes, so
  // that "nothing changed" is a single comparison. State not copied here is not compared.
  std::vector<uint8_t> Snapshot() const {
    std::vector<uint8_t> v(reinterpret_cast<const uint8_t*>(charMemory),
                           reinterpret_cast<const uint8_t*>(charMemory) + sizeof charMemory);
    const uint8_t* a = reinterpret_cast<const uint8_t*>(attrMemory);
    v.insert(v.end(), a, a + sizeof attrMemory);
    // Copied into plain ints first, since the members are of different types; an array of ints has
    // no padding, so its bytes can be compared directly.
    const int fields[] = {displayedMemory, cursorRow, cursorColumn, rollUpBaseRow,
                          textBottomRow, captionMode, channel, characterSet};
    const uint8_t* f = reinterpret_cast<const uint8_t*>(fields);
    v.insert(v.end(), f, f + sizeof fields);
    return v;
  }

  std::string Feed(uint8_t c1, uint8_t c2) {
    // The marker shows up in the returned text if the decoder accepts a pair without setting a
    // description. EXPECT is used because an ASSERT cannot stand in a function that returns a
    // value.
    const char* d = "(unset)";
    EXPECT_EQ(1, Parse608CCData(c1, c2, &d));
    return d;
  }
  // Sends two characters per pair. With an odd length the terminator becomes the second byte,
  // which the decoder skips: "ABC" goes out as (A, B) and (C, 0).
  void Text(const char* s) {
    for (size_t i = 0; s[i] != 0; i += 2) {
      Feed(static_cast<uint8_t>(s[i]), static_cast<uint8_t>(s[i + 1]));
      // Needed for odd lengths: the next step of two would jump over the terminator and read past
      // the end of the string.
      if (s[i + 1] == 0) break;
    }
  }
};

using namespace cell_attr;

// The word reported where no attribute was set. An erased cell stores 0x01C00000, the same value
// without the top bit, which is how a stored default differs from a word that was really set.
constexpr CellAttributes kDefaultExplicit = 0x81C00000u;

// Builds the expected word from its parts. The flags come last, so a case that only adds a flag
// must also spell out background and opacity, hence the "7, 0" in the tables below.
CellAttributes Word(uint32_t fg, uint32_t bg = kColor608Black, uint32_t op = kOpacity608Opaque,
                    CellAttributes flags = 0) {
  return kExplicit | flags | (fg << kForegroundShift) | (bg << kBackgroundShift) | (op << kOpacityShift);
}

// --- Construction, parity, channel rule ------------------------------------

TEST(DecodeChannel608, InitialStateAndReset) {
  // Every part of the state that is checked afterwards should first be moved off its default:
  // channel, mode, text and, with 0x17 0x25, the character set, which becomes 1.
  Probe d;
  d.SetChannel(Text2);
  d.Feed(0x14, 0x29);  // RDC
  d.Text("AB");
  d.Feed(0x17, 0x25);
  EXPECT_EQ(1, d.Reset());
  // Two plain characters stay on the decoder's own channel, so the channel rule doubles as a way
  // to read that channel back.
  EXPECT_EQ(CC1, d.GetChannelForCCData(0x41, 0x41, 1));
  EXPECT_EQ(kCaptionModePopOn, d.GetCaptionMode());
  EXPECT_EQ(15, d.GetRow());
  EXPECT_EQ(1, d.GetColumn());
  EXPECT_EQ(15, d.Base());
  EXPECT_EQ(0, d.Displayed());
  EXPECT_EQ(0, d.CharacterSet());
  for (int m = 0; m < 2; ++m)
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 33; ++c) {
        // Row 0 and column 0 are included: the cursor never enters them, but column 0 holds
        // row-start words that a reset must clear as well.
        ASSERT_EQ(0, d.Char(m, r, c));
        ASSERT_EQ(0x01C00000u, d.Attr(m, r, c));
      }
}

TEST(DecodeChannel608, Parity) {
  Probe d;
  // A byte is good when its number of one bits is odd. 0x14 has two and fails, 0x94 has three and
  // passes, 0x2C has three and passes, 0xAC has four and fails. A null byte therefore has to
  // arrive as 0x80.
  struct Case {
    uint8_t c1, c2;
    int result;
    const char* text;
  } cases[] = {
      {0x94, 0x2C, 1, ""},
      {0x80, 0x80, 1, ""},
      {0x14, 0x2C, 0, "Char1 parity bad!"},
      {0x94, 0xAC, 0, "Char2 parity bad!"},
      {0x14, 0xAC, 0, "Char1 and Char2 parity bad!"},
      {0x00, 0x00, 0, "Char1 and Char2 parity bad!"},
  };
  for (const Case& c : cases) {
    // Starts as null to prove that the description is set on success too, where it is the empty
    // string.
    const char* text = nullptr;
    // The unary plus promotes the byte to int; without it the stream would print a character
    // instead of a hex number.
    EXPECT_EQ(c.result, d.CheckParity(c.c1, c.c2, &text)) << std::hex << +c.c1 << " " << +c.c2;
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ(c.text, text);
  }
  // The description is optional, and a null pointer must be accepted.
  EXPECT_EQ(1, d.CheckParity(0x94, 0x2C, nullptr));
  EXPECT_EQ(0x94, d.AddOddParity(0x14));
  EXPECT_EQ(0x80, d.AddOddParity(0x00));
  // 0x01 has one bit set and 0x7F has seven, both odd already, so the top bit stays clear.
  EXPECT_EQ(0x01, d.AddOddParity(0x01));
  EXPECT_EQ(0x7F, d.AddOddParity(0x7F));
  EXPECT_EQ(0x94, d.AddOddParity(0x94));  // the old parity bit is ignored
  EXPECT_EQ(0x94, d.AddOddParity(0x14 | 0x80));
}

// Bit 0x08 of the first byte picks the second channel of a field, so 0x14 means CC1 and 0x1C means
// CC2. The caption-mode commands and EOC move a pair to the caption channel, TR and RTD move it to
// the text channel, and the other pairs tried keep the caption or text side of the decoder that
// was asked. Field 2 maps the same way onto CC3, CC4, Text3 and Text4.
TEST(DecodeChannel608, ChannelRule) {
  struct Case {
    int own;
    uint8_t c1, c2;
    int field;
    QRX8Caption608Channel expected;
  } cases[] = {
      {CC1, 0x14, 0x2A, 1, Text1},   // TR
      {CC1, 0x14, 0x2B, 1, Text1},   // RTD
      {Text1, 0x14, 0x20, 1, CC1},   // RCL
      {Text1, 0x14, 0x25, 1, CC1},   // RU2
      {Text1, 0x14, 0x29, 1, CC1},   // RDC
      {Text1, 0x14, 0x2F, 1, CC1},   // EOC
      {Text1, 0x14, 0x2D, 1, Text1},  // CR keeps text
      {Text1, 0x11, 0x20, 1, Text1},  // mid-row keeps text
      {CC1, 0x1C, 0x20, 1, CC2},
      {CC3, 0x1C, 0x2C, 2, CC4},
      {CC3, 0x14, 0x2C, 2, CC3},
      {Text3, 0x1C, 0x2C, 2, Text4},
      {CC3, 0x15, 0x2A, 2, Text3},
      {CC4, 0x1D, 0x2B, 2, Text4},
      {CC1, 0x10, 0x40, 2, CC3},     // a field-2 control pair goes to field-2 channels
      {CC1, 0x05, 0x01, 2, XDS},
      {CC3, 0x0F, 0x1D, 2, XDS},
      {CC1, 0x05, 0x01, 1, CC1},     // no XDS on field 1
      {CC2, 0x41, 0x42, 1, CC2},     // characters stay
      {Text4, 0x41, 0x42, 2, Text4},
      {CC3, 0x00, 0x00, 2, CC3},
  };
  for (const Case& c : cases) {
    // The answer depends on the decoder's own channel, so each case starts with a new decoder set
    // to that channel.
    Probe d;
    d.SetChannel(c.own);
    EXPECT_EQ(c.expected, d.GetChannelForCCData(c.c1, c.c2, c.field))
        << "own " << c.own << " pair " << std::hex << +c.c1 << " " << +c.c2 << " field " << c.field;
  }
}

TEST(DecodeChannel608, ChannelSetterAndNames) {
  Probe d;
  // Indexed by the channel's numeric value, so the order must follow the enumeration.
  const char* names[] = {"CC1", "CC2", "CC3", "CC4", "Text1", "Text2", "Text3", "Text4", "XDS"};
  for (int ch = 0; ch <= 8; ++ch) {
    d.SetChannel(ch);
    EXPECT_STREQ(names[ch], d.GetChannelName());
    EXPECT_EQ(ch >= 4 && ch <= 7 ? 1 : 0, d.IsTextChannel());
  }
  // Out-of-range values are ignored: the loop ended on 8, so the name is still XDS after 9 and -1.
  d.SetChannel(9);
  d.SetChannel(-1);
  EXPECT_STREQ("XDS", d.GetChannelName());
  // A bad value already stored must give an empty name instead of an index past the name table.
  d.ForceChannel(12);
  EXPECT_STREQ("", d.GetChannelName());
}

// --- Dispatch ----------------------------------------------------------------

TEST(DecodeChannel608, UnknownControlPairsChangeNothing) {
  const uint8_t pairs[][2] = {{0x17, 0x20}, {0x17, 0x2B}, {0x17, 0x2C}, {0x1F, 0x20}, {0x1F, 0x2C},
                              {0x16, 0x20}, {0x12, 0x10}, {0x10, 0x1F}, {0x14, 0x00}, {0x11, 0x00}};
  for (const auto& p : pairs) {
    Probe d;
    // Leaves text, colour, row and mode off their defaults and writes straight to the screen, so
    // an unwanted erase, write or cursor move shows in the comparison.
    d.Feed(0x14, 0x29);  // RDC: paint-on, straight to screen
    d.Feed(0x13, 0x44);  // row 12, blue
    d.Text("HI");
    const auto before = d.Snapshot();
    EXPECT_EQ("Unknown command code!", d.Feed(p[0], p[1])) << std::hex << +p[0] << " " << +p[1];
    EXPECT_TRUE(before == d.Snapshot()) << std::hex << +p[0] << " " << +p[1];
  }
}

// Bytes below 0x20 take no column, whichever half of the pair they are in. The three pairs thus
// leave four characters in columns 1 to 4 and the cursor on 5. Codes that CEA-608 assigns to
// accented letters, such as 0x2A, stay as received.
TEST(DecodeChannel608, CharactersSkipControlBytes) {
  Probe d;
  d.Feed(0x14, 0x29);
  EXPECT_EQ("", d.Feed(0x41, 0x00));  // one character
  EXPECT_EQ("", d.Feed(0x05, 0x42));  // c1 below 0x20 skipped
  EXPECT_EQ("", d.Feed(0x2A, 0x7F));  // stored as received
  EXPECT_EQ(5, d.GetColumn());
  EXPECT_EQ(0x41, d.GetChar(15, 1, nullptr));
  EXPECT_EQ(0x42, d.GetChar(15, 2, nullptr));
  EXPECT_EQ(0x2A, d.GetChar(15, 3, nullptr));
  EXPECT_EQ(0x7F, d.GetChar(15, 4, nullptr));
}

// --- Preamble address codes ----------------------------------------------------

TEST(DecodeChannel608, PacRows) {
  // Indexed by the low three bits of the first byte; bit 0x08 only selects the data channel. Bit
  // 0x20 of the second byte adds one row: 0x13 or 0x1B with 0x40 gives row 12, and with 0x60 row
  // 13.
  const int rows[8] = {11, 1, 3, 12, 14, 5, 7, 9};
  for (int i = 0; i < 8; ++i)
    for (uint8_t c1 : {static_cast<uint8_t>(0x10 + i), static_cast<uint8_t>(0x18 + i)})
      for (uint8_t c2 : {0x40, 0x5F, 0x60, 0x7F}) {
        Probe d;
        d.Feed(c1, c2);
        EXPECT_EQ(rows[i] + (c2 >= 0x60 ? 1 : 0), d.GetRow()) << std::hex << +c1 << " " << +c2;
      }
}

// A second byte carries either a colour style or an indent, and its lowest bit is underline. An
// indent steps by four columns: 0x56 has 3 in bits 1 to 3, so the cursor goes to 3 * 4 + 1 = 13.
// Indents always come with white.
TEST(DecodeChannel608, PacStyles) {
  struct Case {
    uint8_t c2;
    int column;
    CellAttributes word;  // stored at column 0 (styles) or at the cursor (indents)
    const char* text;
  } cases[] = {
      {0x40, 1, Word(kColor608White), "PAC: White"},
      {0x41, 1, Word(kColor608White, 7, 0, kUnderline), "PAC: White"},
      {0x42, 1, Word(kColor608Green), "PAC: Green"},
      {0x45, 1, Word(kColor608Blue, 7, 0, kUnderline), "PAC: Blue"},
      {0x46, 1, Word(kColor608Cyan), "PAC: Cyan"},
      {0x48, 1, Word(kColor608Red), "PAC: Red"},
      {0x4B, 1, Word(kColor608Yellow, 7, 0, kUnderline), "PAC: Yellow"},
      {0x4C, 1, Word(kColor608Magenta), "PAC: Magenta"},
      {0x4E, 1, Word(kColor608White, 7, 0, kItalics), "PAC: Italics"},
      {0x4F, 1, Word(kColor608White, 7, 0, kItalics | kUnderline), "PAC: Italics"},
      {0x50, 1, Word(kColor608White), "PAC: Indent"},
      {0x53, 5, Word(kColor608White, 7, 0, kUnderline), "PAC: Indent"},
      {0x54, 9, Word(kColor608White), "PAC: Indent"},
      {0x56, 13, Word(kColor608White), "PAC: Indent"},
      {0x58, 17, Word(kColor608White), "PAC: Indent"},
      {0x5B, 21, Word(kColor608White, 7, 0, kUnderline), "PAC: Indent"},
      {0x5C, 25, Word(kColor608White), "Indent"},
      {0x5F, 29, Word(kColor608White, 7, 0, kUnderline), "PAC: Indent"},
      {0x7C, 25, Word(kColor608White), "Indent"},
      {0x63, 1, Word(kColor608Green, 7, 0, kUnderline), "PAC: Green"},
  };
  for (const Case& c : cases) {
    Probe d;
    d.Feed(0x14, 0x29);  // paint-on: the edit memory is the displayed one
    EXPECT_EQ(c.text, d.Feed(0x11, c.c2)) << std::hex << +c.c2;
    EXPECT_EQ(c.column, d.GetColumn()) << std::hex << +c.c2;
    const int row = d.GetRow();
    // Bit 0x10 separates indents from styles once the row bit 0x20 is masked off: 0x7C becomes
    // 0x1C, an indent, and 0x63 becomes 0x03, a style.
    const bool indent = (c.c2 & 0x1F) >= 0x10;
    // Where the word is stored matters: a style covers the whole row from column 0, while an
    // indent word leaves the cells to its left alone.
    EXPECT_EQ(c.word, d.Attr(0, row, indent ? c.column : 0)) << std::hex << +c.c2;
    EXPECT_EQ(c.word, d.WordAt(row, c.column)) << std::hex << +c.c2;
  }
}

// On a text channel only the indent of a PAC counts. 0x10 0x52 would address row 11, but the
// cursor stays on row 2 and moves to column 5, and the roll-up base row is untouched.
TEST(DecodeChannel608, PacOnTextChannelKeepsRow) {
  Probe d;
  d.SetChannel(Text1);
  d.Feed(0x14, 0x2A);  // TR: row 1, column 1
  d.Feed(0x14, 0x2D);  // CR: row 2
  d.Feed(0x10, 0x52);  // row 11 indent 4
  EXPECT_EQ(2, d.GetRow());
  EXPECT_EQ(5, d.GetColumn());
  EXPECT_EQ(15, d.Base());
}

// --- Attribute words: mid-row, background, pending word ------------------------

TEST(DecodeChannel608, MidRowCodes) {
  // Before the mid-row code the row has green underline, a yellow background and flash. The
  // expected words show what the code replaces: a colour code sets everything anew, and italics
  // take over the colour only, so the PAC's underline is gone unless the code's own low bit sets
  // it.
  struct Case {
    uint8_t c2;
    CellAttributes word;
    const char* text;
  } cases[] = {
      {0x20, Word(kColor608White), "Attribute: White"},
      {0x21, Word(kColor608White, 7, 0, kUnderline), "Attribute: White Underline"},
      {0x22, Word(kColor608Green), "Attribute: Green"},
      {0x25, Word(kColor608Blue, 7, 0, kUnderline), "Attribute: Blue Underline"},
      {0x26, Word(kColor608Cyan), "Attribute: Cyan"},
      {0x28, Word(kColor608Red), "Attribute: Red"},
      {0x2B, Word(kColor608Yellow, 7, 0, kUnderline), "Attribute: Yellow Underline"},
      {0x2C, Word(kColor608Magenta), "Attribute: Magenta"},
      // Italics keep the colour in force (green from the PAC), flash and background are reset.
      {0x2E, Word(kColor608Green, 7, 0, kItalics), "Attribute: Italics"},
      {0x2F, Word(kColor608Green, 7, 0, kItalics | kUnderline), "Attribute: Italics Underline"},
  };
  for (const Case& c : cases) {
    Probe d;
    d.Feed(0x14, 0x29);
    d.Feed(0x13, 0x43);  // row 12, green underline
    d.Feed(0x10, 0x2B);  // background yellow semi-transparent
    d.Feed(0x14, 0x28);  // FON: placeholder with flash at column 1
    d.Text("AB");
    EXPECT_EQ(c.text, d.Feed(0x19, c.c2)) << std::hex << +c.c2;
    // The flash placeholder took column 1 and "AB" columns 2 and 3, so the mid-row code lands on
    // column 4. It occupies a cell, stored as 0x90, and moves the cursor on.
    EXPECT_EQ(0x90, d.GetChar(12, 4, nullptr));
    EXPECT_EQ(c.word, d.Attr(0, 12, 4)) << std::hex << +c.c2;
    EXPECT_EQ(5, d.GetColumn());
    d.Text("CD");
    // Column 6 holds "D", which has no word of its own and gets the one stored with the
    // placeholder two columns back.
    EXPECT_EQ(c.word, d.WordAt(12, 6)) << std::hex << +c.c2;
  }
}

TEST(DecodeChannel608, ColourRunsFromRowStartAndMidRow) {
  Probe d;
  d.Feed(0x14, 0x29);
  d.Feed(0x14, 0x42);  // row 14, green
  // Nine characters, so the last pair carries one character and a null, and the cursor stops on
  // column 10.
  d.Text("123456789");
  d.Feed(0x11, 0x28);  // red at column 10
  // 22 characters from column 11 fill the row exactly to column 32.
  for (int i = 0; i < 11; ++i) d.Text("xx");
  for (int c = 1; c <= 9; ++c) EXPECT_EQ(Word(kColor608Green), d.WordAt(14, c)) << c;
  for (int c = 10; c <= 32; ++c) EXPECT_EQ(Word(kColor608Red), d.WordAt(14, c)) << c;
  CellAttributes shown = 0;
  EXPECT_EQ('x', d.GetChar(14, 32, &shown));
  EXPECT_EQ(Word(kColor608Red), shown);
}

// Unlike mid-row codes, these take no cell: the cursor stays and the word waits for the next
// character. Background codes change background and opacity and keep the green underlined text,
// while the two foreground codes set a new word.
TEST(DecodeChannel608, BackgroundAndForegroundCodes) {
  struct Case {
    uint8_t c1, c2;
    CellAttributes word;
    const char* text;
  } cases[] = {
      {0x10, 0x20, Word(kColor608Green, kColor608White, kOpacity608Opaque), "[BWO] Background White Opaque"},
      {0x10, 0x21, Word(kColor608Green, kColor608White, kOpacity608SemiTransparent),
       "[BWS] Background White, Semi-transparent"},
      {0x18, 0x24, Word(kColor608Green, kColor608Blue), "[BBO] Background Blue Opaque"},
      {0x10, 0x27, Word(kColor608Green, kColor608Cyan, kOpacity608SemiTransparent),
       "[BCS] Background Cyan, Semi-transparent"},
      {0x10, 0x28, Word(kColor608Green, kColor608Red), "[BRO] Background Red Opaque"},
      {0x18, 0x2B, Word(kColor608Green, kColor608Yellow, kOpacity608SemiTransparent),
       "[BYS] Background Yellow, Semi-transparent"},
      {0x10, 0x2C, Word(kColor608Green, kColor608Magenta), "[BMO] Background Magenta Opaque"},
      {0x10, 0x2F, Word(kColor608Green, kColor608Black, kOpacity608SemiTransparent),
       "[BAS] Background Black, Semi-transparent"},
      {0x17, 0x2D, Word(kColor608Green, kColor608Black, kOpacity608Transparent), "[BT] Background Transparent"},
      {0x17, 0x2E, Word(kColor608Black), "[FA] Foreground Black"},
      {0x1F, 0x2F, Word(kColor608Black, 7, 0, kUnderline), "[FAU] Foreground Black Underline"},
  };
  for (const Case& c : cases) {
    Probe d;
    d.Feed(0x14, 0x20);  // RCL: pop-on, written off screen
    d.Feed(0x14, 0x63);  // row 15, green underline
    // Two characters put the cursor on column 3, the cell that the code under test must leave
    // empty.
    d.Text("AB");
    const auto shownBefore = d.Shown(15);
    EXPECT_EQ(c.text, d.Feed(c.c1, c.c2)) << std::hex << +c.c1 << " " << +c.c2;
    EXPECT_EQ(3, d.GetColumn());
    EXPECT_EQ(0, d.Char(d.Edit(), 15, 3));
    // FA clears underline; the others keep it from the PAC.
    const bool fa = c.c1 != 0x10 && c.c1 != 0x18 && c.c2 != 0x2D;
    const CellAttributes expected = fa ? c.word : c.word | kUnderline;
    EXPECT_EQ(expected, d.WordAt(15, 3)) << std::hex << +c.c1 << " " << +c.c2;
    // The word governs the characters that follow, to the end of the row.
    d.Text("CDEF");
    for (int col = 3; col <= 32; ++col) ASSERT_EQ(expected, d.WordAt(15, col)) << col;
    // The word works to the right only; the character before it still has the row-start word.
    EXPECT_EQ(Word(kColor608Green, 7, 0, kUnderline), d.WordAt(15, 2));
    // Everything above was written in pop-on mode, so the displayed memory must not have changed.
    EXPECT_EQ(shownBefore, d.Shown(15));
  }
}

// Three words share a row here. Yellow from column 0 covers columns 1 and 2, the indent word
// starts at column 5 and covers "CDE" up to 7, and the magenta placeholder sits on 8, so "F" lands
// on 9.
TEST(DecodeChannel608, IndentPacWordGovernsUntilNextAttribute) {
  Probe d;
  d.Feed(0x14, 0x29);
  d.Feed(0x14, 0x4A);  // row 14, yellow row-start word
  d.Text("ab");
  d.Feed(0x14, 0x53);  // indent 4 underline, same row
  EXPECT_EQ(Word(kColor608White, 7, 0, kUnderline), d.WordAt(14, 5));
  d.Text("CDE");
  for (int c = 5; c <= 7; ++c) EXPECT_EQ(Word(kColor608White, 7, 0, kUnderline), d.WordAt(14, c));
  d.Feed(0x11, 0x2C);  // mid-row magenta ends it
  d.Text("F");
  EXPECT_EQ(Word(kColor608Magenta), d.WordAt(14, 9));
  EXPECT_EQ(Word(kColor608Yellow), d.WordAt(14, 2));
}

TEST(DecodeChannel608, PendingWordDroppedByCursorMoveAndBackspace) {
  Probe d;
  d.Feed(0x14, 0x29);
  d.Feed(0x14, 0x42);  // green
  d.Text("ab");
  // This word waits at column 3 and has no character yet. The backspace that follows moves the
  // cursor away, and the word must be dropped, or "X" would appear on red.
  d.Feed(0x10, 0x28);  // red background at column 3
  d.Feed(0x14, 0x21);  // BS: column 2 cleared, cursor on 2
  EXPECT_EQ(2, d.GetColumn());
  d.Text("X");
  // The backspaced cell takes the default word, so the row-start word governs.
  EXPECT_EQ(Word(kColor608Green), d.WordAt(14, 2));
  // The cell's own word carries no explicit bit, which is what lets the lookup go on to the row
  // start.
  EXPECT_EQ(d.Attr(0, 14, 2), 0x01C00000u);
}

// A tab offset only moves the cursor and writes no cells. It stops at column 32: from 31, an
// offset of 3 would reach 34.
TEST(DecodeChannel608, TabOffsets) {
  struct Case {
    uint8_t c2;
    int from, to;
    const char* text;
  } cases[] = {
      {0x21, 1, 2, "[TO1] Tab Offset 1 Column"},
      {0x22, 10, 12, "[TO2] Tab Offset 2 Column"},
      {0x23, 10, 13, "[TO3] Tab Offset 3 Column"},
      {0x23, 31, 32, "[TO3] Tab Offset 3 Column"},
  };
  for (const Case& c : cases) {
    Probe d;
    d.Feed(0x14, 0x29);
    d.SetColumn(c.from);
    EXPECT_EQ(c.text, d.Feed(0x1F, c.c2));
    EXPECT_EQ(c.to, d.GetColumn());
    for (int col = 1; col <= 32; ++col) EXPECT_EQ(0, d.GetChar(15, col, nullptr));
  }
}

TEST(DecodeChannel608, CharacterSetIsStoredOnly) {
  // The character sets of CEA-608 by their second byte, on either data
  // channel; each is named "Select <set> Character Set".
  const struct {
    uint8_t c1, c2;
    const char* set;
    int number;
  } cases[] = {
      {0x17, 0x24, "Standard Line 21 Character Set (normal size)", 0},
      {0x1F, 0x25, "Standard Line 21 Character Set (double size)", 1},
      {0x17, 0x26, "1st Private Character Set", 2},
      {0x17, 0x27, "2nd Private Character Set", 3},
      {0x1F, 0x28, "People's Republic of China Character Set", 4},
      {0x17, 0x29, "Korean Standard Character Set", 5},
      {0x17, 0x2A, "1st Registered Character Set", 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    Probe d;
    d.Feed(0x14, 0x29);
    EXPECT_EQ(std::string("Select ") + c.set, d.Feed(c.c1, c.c2));
    // The number is the second byte less 0x24: 0x28 gives 4.
    EXPECT_EQ(c.number, d.CharacterSet());
    // The selected set does not change how later characters are stored.
    d.Text("A");
    EXPECT_EQ('A', d.GetChar(15, 1, nullptr));
  }
}

// --- Special and extended characters -------------------------------------------

TEST(DecodeChannel608, SpecialCharacters) {
  // The stored code is the second byte plus 0x50: 0x37 becomes 0x87. The transparent space is the
  // exception: it stores 0, an empty cell, yet still uses up a column.
  struct Case {
    uint8_t c2, code;
    const char* text;
  } cases[] = {
      {0x30, 0x80, "R: registered trademark"}, {0x31, 0x81, "degree sign"},
      {0x32, 0x82, "1/2 symbol"},              {0x33, 0x83, "inverted question mark"},
      {0x34, 0x84, "TM: trademark symbol"},    {0x35, 0x85, "cents symbol"},
      {0x36, 0x86, "pounds sterling"},         {0x37, 0x87, "music note"},
      {0x38, 0x88, "lower-case a, grave accent"}, {0x39, 0x00, "transparent space"},
      {0x3A, 0x8A, "lower-case e, grave accent"}, {0x3B, 0x8B, "lower-case a, circumflex accent"},
      {0x3C, 0x8C, "lower-case e, circumflex accent"}, {0x3D, 0x8D, "lower-case i, circumflex accent"},
      {0x3E, 0x8E, "lower-case o, circumflex accent"}, {0x3F, 0x8F, "lower-case u, circumflex accent"},
  };
  for (const Case& c : cases) {
    Probe d;
    d.Feed(0x14, 0x29);
    d.Text("A");
    EXPECT_EQ(c.text, d.Feed(0x19, c.c2));
    EXPECT_EQ('A', d.GetChar(15, 1, nullptr));
    EXPECT_EQ(c.code, d.GetChar(15, 2, nullptr));
    EXPECT_EQ(3, d.GetColumn());
  }
}

TEST(DecodeChannel608, ExtendedCharactersReplaceTheirFallback) {
  struct Case {
    uint8_t c1, c2, code;
    const char* text;
  } cases[] = {
      {0x12, 0x20, 'A', "upper-case A, acute accent"},
      {0x12, 0x21, 'E', "upper-case E, acute accent"},
      // Where the look-alike would be an accented letter of the basic set
      // (0x60 u acute, 0x5F o acute, 0x2A a acute, 0x7B c cedilla, 0x5C e
      // acute), the character has a code of its own.
      {0x1A, 0x26, 0x93, "opening single quote"},
      {0x12, 0x28, 0x92, "asterisk"},
      {0x12, 0x2A, 0x94, "em dash"},
      {0x12, 0x2B, 'c', "copyright"},
      {0x12, 0x32, 'C', "upper-case C with cedilla"},
      {0x12, 0x3F, 0x3E, "closing guillemets"},
      {0x13, 0x20, 'A', "upper-case A with tilde"},
      {0x1B, 0x29, 0x95, "opening brace"},
      {0x13, 0x2B, 0x97, "backslash"},
      {0x13, 0x37, 0x9C, "vertical bar"},
      {0x13, 0x34, 's', "small sharp s"},
      {0x13, 0x35, 'Y', "yen"},
      {0x13, 0x36, 0x24, "non-specific currency sign"},
      {0x13, 0x3C, 'F', "upper-left corner"},
      {0x13, 0x3F, 'J', "lower-right corner"},
  };
  for (const Case& c : cases) {
    Probe d;
    d.Feed(0x14, 0x29);
    d.Text("x?");
    EXPECT_EQ(c.text, d.Feed(c.c1, c.c2));
    EXPECT_EQ('x', d.GetChar(15, 1, nullptr));
    EXPECT_EQ(c.code, d.GetChar(15, 2, nullptr));
    EXPECT_EQ(3, d.GetColumn());
  }
  // At column 1 there is nothing to replace.
  Probe d;
  // The cursor cannot step back from column 1, so the character is written there and the cursor
  // goes on to 2.
  d.Feed(0x14, 0x29);
  d.Feed(0x12, 0x21);
  EXPECT_EQ('E', d.GetChar(15, 1, nullptr));
  EXPECT_EQ(2, d.GetColumn());
}

// --- Memory and cursor -------------------------------------------------------------

TEST(DecodeChannel608, FortyCharactersEndOnColumn32) {
  Probe d;
  d.Feed(0x14, 0x29);
  d.Feed(0x14, 0x40);
  // 40 characters: the first 31 fill columns 1 to 31, and the other nine overwrite each other on
  // column 32, where the final "d" remains.
  const char* text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
  d.Text(text);
  EXPECT_EQ(32, d.GetColumn());
  for (int c = 1; c <= 31; ++c) EXPECT_EQ(text[c - 1], d.GetChar(14, c, nullptr));
  EXPECT_EQ('d', d.GetChar(14, 32, nullptr));
}

TEST(DecodeChannel608, CellAccessBounds) {
  Probe d;
  // Preset to a value that is not the default, so that a call which leaves it alone is noticed.
  // Only the bits in kUsedMask are compared.
  CellAttributes w = 0x12345;
  EXPECT_EQ(1, d.GetCellAttributes(0, 5, 7, &w));
  EXPECT_EQ(kDefaultExplicit, w & kUsedMask);
  struct Pos {
    int r, c;
  } outside[] = {{0, 1}, {16, 1}, {1, 0}, {1, 33}, {-1, 5}, {INT_MAX, INT_MIN}};
  // A refused position returns 0 and leaves the caller's word as it was. Column 0 is refused too,
  // although it exists in memory, so a row-start word is seen only through the cells it governs.
  for (const Pos& p : outside) {
    CellAttributes keep = 0x5A5A5A5A;
    EXPECT_EQ(0, d.GetCellAttributes(0, p.r, p.c, &keep));
    EXPECT_EQ(0, d.GetChar(p.r, p.c, &keep));
    EXPECT_EQ(0x5A5A5A5Au, keep);
  }
  EXPECT_EQ(0, d.GetCellAttributes(0, 5, 5, nullptr));

  d.Feed(0x14, 0x29);
  const CellAttributes red = Word(kColor608Red);
  // Writing, unlike reading, accepts column 0. With no other word in the row, it reaches as far as
  // column 32.
  d.SetCellAttributes(3, 0, &red);  // the row-start word
  EXPECT_EQ(red, d.WordAt(3, 32));
  const auto before = d.Snapshot();
  // Positions outside the memory and a null word are ignored without a result code, so only the
  // comparison can show that nothing was written.
  d.SetCellAttributes(3, 33, &red);
  d.SetCellAttributes(0, 5, &red);
  d.SetCellAttributes(16, 5, &red);
  d.SetCellAttributes(3, -1, &red);
  d.SetCellAttributes(3, 5, nullptr);
  EXPECT_TRUE(before == d.Snapshot());

  CellAttributes a = 0xFFFFFFFFu;
  d.SetDefaultAttributes(&a);
  // All bits set on entry show which ones the call touches: the low 20 bits come back unchanged,
  // bits 22 to 24 stay set and all others are cleared.
  EXPECT_EQ(0x01CFFFFFu, a);
  d.SetDefaultAttributes(nullptr);
}

// Setting clamps first and moving clamps again: INT_MIN becomes 1, and a move of 3 then gives 4.
// Moving by INT_MAX from 5 must end at the limit, although a plain int sum would overflow.
TEST(DecodeChannel608, CursorIsClamped) {
  Probe d;
  struct Case {
    int set, move, row, column;
  } cases[] = {{0, 0, 1, 1}, {40, 0, 15, 32}, {5, -10, 1, 1}, {5, 100, 15, 32},
               {5, INT_MAX, 15, 32}, {5, INT_MIN, 1, 1}, {INT_MIN, 3, 4, 4}};
  for (const Case& c : cases) {
    EXPECT_EQ(1, d.SetRow(c.set));
    EXPECT_EQ(1, d.MoveRow(c.move));
    EXPECT_EQ(1, d.SetColumn(c.set));
    EXPECT_EQ(1, d.MoveColumn(c.move));
    EXPECT_EQ(c.row, d.GetRow()) << c.set << " " << c.move;
    EXPECT_EQ(c.column, d.GetColumn()) << c.set << " " << c.move;
  }
}

// --- Caption modes ---------------------------------------------------------------------

TEST(DecodeChannel608, PopOnShowsAfterEndOfCaption) {
  Probe d;
  d.Feed(0x14, 0x20);  // RCL
  d.Feed(0x14, 0x40);  // row 14
  d.Text("HI");
  // GetChar reads the displayed memory, which is still memory 0, while the caption is being built
  // in memory 1.
  EXPECT_EQ(0, d.GetChar(14, 1, nullptr));
  EXPECT_EQ('H', d.Char(1, 14, 1));
  EXPECT_EQ("[EOC] End of Caption (flip memories)", d.Feed(0x14, 0x2F));
  EXPECT_EQ(1, d.Displayed());
  EXPECT_EQ("HI", d.Shown(14));
  // The next caption is built in the memory that was shown before.
  d.Feed(0x14, 0x20);
  d.Feed(0x14, 0x40);
  d.Text("NO");
  // After the flip memory 1 is on screen, so the new text goes to memory 0 and the shown caption
  // stays.
  EXPECT_EQ("NO", d.Row(0, 14));
  EXPECT_EQ("HI", d.Shown(14));
  // EDM clears the screen only; EOC then shows the loaded memory.
  EXPECT_EQ("[EDM] Erase Displayed Memory", d.Feed(0x14, 0x2C));
  EXPECT_EQ("", d.Shown(14));
  EXPECT_EQ("NO", d.Row(0, 14));
  // Flips back to memory 0. Memory 1 is empty afterwards because EDM erased it while it was on
  // screen; the flip itself erases nothing.
  d.Feed(0x14, 0x2F);
  EXPECT_EQ("NO", d.Shown(14));
  // ENM clears the memory off screen.
  EXPECT_EQ("", d.Row(1, 14));
  d.Feed(0x14, 0x40);
  d.Text("ZZ");
  EXPECT_EQ("ZZ", d.Row(1, 14));
  EXPECT_EQ("[ENM] Erase Non-displayed Memory", d.Feed(0x14, 0x2E));
  EXPECT_EQ("", d.Row(1, 14));
  EXPECT_EQ("NO", d.Shown(14));
  // Erasing the off-screen memory leaves the cursor where "ZZ" put it, so loading could go on from
  // there.
  EXPECT_EQ(14, d.GetRow());
  EXPECT_EQ(3, d.GetColumn());
}

// Entering roll-up from pop-on or paint-on erases both memories and homes the cursor to row 15,
// column 1. Changing depth, leaving roll-up or starting from no mode keeps everything. Values
// outside 0 to 5 are refused and the mode stays.
TEST(DecodeChannel608, ModeTransitions) {
  struct Case {
    int from;        // mode before
    int to;          // SetCaptionMode argument
    int result;
    bool erased;     // both memories erased and the cursor homed
  } cases[] = {
      {kCaptionModePopOn, 2, 1, true},   {kCaptionModePopOn, 4, 1, true},
      {kCaptionModePaintOn, 3, 1, true}, {kCaptionModeRollUp2, 3, 1, false},
      {kCaptionModeRollUp4, 4, 1, false}, {kCaptionModeNone, 2, 1, false},
      {kCaptionModeRollUp3, 1, 1, false}, {kCaptionModeRollUp3, 5, 1, false},
      {kCaptionModePopOn, 5, 1, false},  {kCaptionModePopOn, 0, 1, false},
      {kCaptionModePopOn, 6, 0, false},  {kCaptionModeRollUp2, -1, 0, false},
  };
  for (const Case& c : cases) {
    Probe d;
    ASSERT_EQ(1, d.SetCaptionMode(c.from));
    d.SetRow(3);
    d.SetColumn(7);
    d.PutChar('Q', nullptr);
    // Taken before the mode changes, because the edit memory follows the mode and the character
    // must be looked for where it was written.
    const int m = d.Edit();
    EXPECT_EQ(c.result, d.SetCaptionMode(c.to)) << c.from << "->" << c.to;
    EXPECT_EQ(c.result ? c.to : c.from, d.GetCaptionMode());
    EXPECT_EQ(c.erased ? 0 : 'Q', d.Char(m, 3, 7)) << c.from << "->" << c.to;
    EXPECT_EQ(c.erased ? 15 : 3, d.GetRow());
    EXPECT_EQ(c.erased ? 1 : 8, d.GetColumn());
  }
}

TEST(DecodeChannel608, CommandDescriptionsAndResults) {
  // Indexed by the second byte less 0x20. The same 16 commands are accepted with all four first
  // bytes tried below.
  const char* names[16] = {
      "[RCL] Resume Caption Loading", "[BS]  Backspace", "[AOF] Alarm Off", "[AON] Alarm On",
      "[DER] Delete to End of Row", "[RU2] Roll up Captions 2 Rows", "[RU3] Roll up Captions 3 Rows",
      "[RU4] Roll up Captions 4 Rows", "[FON] Flash On", "[RDC] Resume Direct Captioning",
      "[TR]  Text Restart", "[RTD] Resume Text Display", "[EDM] Erase Displayed Memory",
      "[CR]  Carriage Return", "[ENM] Erase Non-displayed Memory",
      "[EOC] End of Caption (flip memories)"};
  for (uint8_t c1 : {0x14, 0x1C, 0x15, 0x1D})
    for (int i = 0; i < 16; ++i) {
      Probe d;
      EXPECT_EQ(names[i], d.Feed(c1, static_cast<uint8_t>(0x20 + i)));
    }
  const int modes[] = {kCaptionModePopOn, 2, 3, 4, kCaptionModePaintOn};
  const uint8_t codes[] = {0x20, 0x25, 0x26, 0x27, 0x29};
  for (int i = 0; i < 5; ++i) {
    Probe d;
    // Starts in a mode other than the initial pop-on, so that RCL too has to make a real change.
    d.SetCaptionMode(kCaptionModePaintOn);
    d.Feed(0x1C, codes[i]);
    EXPECT_EQ(modes[i], d.GetCaptionMode());
  }
  Probe d;
  const auto before = d.Snapshot();
  // Only depths 2 to 4 are roll-up windows. 1 and 5 return 0, and the comparison below confirms
  // that they leave the state alone.
  EXPECT_EQ(0, d.DoRollUp(1));
  EXPECT_EQ(0, d.DoRollUp(5));
  d.Feed(0x14, 0x22);  // AOF
  d.Feed(0x14, 0x23);  // AON
  d.Feed(0x14, 0x2B);  // RTD
  d.Feed(0x14, 0x2A);  // TR on a caption channel
  EXPECT_TRUE(before == d.Snapshot());
}

// A shallower roll-up window takes the rows above it off the screen; the
// rows inside it and the cursor stay. A deeper one moves nothing.
TEST(DecodeChannel608, ARollUpDepthChangeKeepsTheRowsOfTheNewWindow) {
  Probe d;
  d.Feed(0x14, 0x27);  // RU4
  for (int row = 12; row <= 15; ++row) {
    d.SetRow(row);
    d.SetColumn(1);
    // Puts A to D on rows 12 to 15, one letter per row of the four-row window.
    const char letter[2] = {static_cast<char>('A' + row - 12), 0};
    d.Text(letter);
  }
  d.Feed(0x14, 0x25);  // RU2
  EXPECT_EQ("", d.Shown(12));
  EXPECT_EQ("", d.Shown(13));
  EXPECT_EQ("C", d.Shown(14));
  EXPECT_EQ("D", d.Shown(15));
  EXPECT_EQ(15, d.GetRow());
  // The single "D" left the cursor on column 2, and the change of depth does not send it back to
  // column 1.
  EXPECT_EQ(2, d.GetColumn());
  // The window now starts at row 13 again, but the "B" erased from it does not come back.
  d.Feed(0x14, 0x26);  // RU3
  EXPECT_EQ("C", d.Shown(14));
  EXPECT_EQ("D", d.Shown(15));
}

TEST(DecodeChannel608, BackspaceAndDeleteToEndOfRow) {
  Probe d;
  d.Feed(0x14, 0x29);
  d.Feed(0x14, 0x40);
  auto before = d.Snapshot();
  d.Feed(0x14, 0x21);  // column 1: nothing
  EXPECT_TRUE(before == d.Snapshot());

  d.Text("ABCD");
  // "ABCD" left the cursor on 5; the backspace clears column 4 and stays on it, ready for a
  // replacement.
  d.Feed(0x14, 0x21);
  EXPECT_EQ("ABC", d.Shown(14));
  EXPECT_EQ(4, d.GetColumn());

  // 30 characters from column 4: the 29th reaches column 32 and the 30th replaces it. Even columns
  // up to 30 hold "x" and odd ones "y", with the last "y" on 32.
  for (int i = 0; i < 15; ++i) d.Text("xy");  // to column 32 and once more onto it
  // The cursor cannot go past 32, so its column alone does not tell whether that cell was just
  // written. The decoder has to remember this, as DER, backspace and extended characters all act
  // on it differently.
  EXPECT_EQ(32, d.GetColumn());
  EXPECT_EQ('y', d.GetChar(14, 32, nullptr));
  // Right after a character on column 32, DER finds nothing after the
  // cursor and a backspace takes that character alone, the cursor staying.
  d.Feed(0x14, 0x24);
  EXPECT_EQ('y', d.GetChar(14, 32, nullptr));
  d.Feed(0x14, 0x21);
  EXPECT_EQ(32, d.GetColumn());
  EXPECT_EQ(0, d.GetChar(14, 32, nullptr));
  EXPECT_EQ('y', d.GetChar(14, 31, nullptr));
  // From column 32 with nothing just written there, columns 31 and 32.
  d.Feed(0x14, 0x21);
  EXPECT_EQ(31, d.GetColumn());
  EXPECT_EQ(0, d.GetChar(14, 31, nullptr));
  EXPECT_EQ(0, d.GetChar(14, 32, nullptr));
  EXPECT_EQ('x', d.GetChar(14, 30, nullptr));
  // An extended character replacing one just written on column 32 takes
  // that column, and the one before it stays.
  d.Text("yE");
  d.Feed(0x12, 0x21);  // E acute
  EXPECT_EQ('y', d.GetChar(14, 31, nullptr));
  EXPECT_EQ('E', d.GetChar(14, 32, nullptr));
  EXPECT_EQ(32, d.GetColumn());
  // A tab offset onto column 32 is no character written there: DER clears it.
  d.SetColumn(29);
  // Goes from 29 to 32 without writing, so column 32 counts as not yet written, even though a
  // character is stored there.
  d.Feed(0x17, 0x23);
  d.Feed(0x14, 0x24);
  EXPECT_EQ(0, d.GetChar(14, 32, nullptr));
  EXPECT_EQ('x', d.GetChar(14, 30, nullptr));

  d.SetColumn(10);
  // Puts a word in the part of the row about to be deleted, to show that DER clears attributes
  // along with characters.
  d.Feed(0x11, 0x28);  // red placeholder at 10
  d.SetColumn(8);
  EXPECT_EQ("[DER] Delete to End of Row", d.Feed(0x14, 0x24));
  EXPECT_EQ(8, d.GetColumn());
  // Columns 1 to 7 survive: "ABC", then "xyxy" in columns 4 to 7.
  EXPECT_EQ("ABCxyxy", d.Shown(14));
  for (int c = 8; c <= 32; ++c) {
    EXPECT_EQ(0x01C00000u, d.Attr(0, 14, c));
    // With the red word gone, the lookup falls back to the row-start word set by the PAC, white on
    // black, which equals the default.
    EXPECT_EQ(kDefaultExplicit, d.WordAt(14, c));
  }
}

TEST(DecodeChannel608, FlashOnWritesPlaceholder) {
  Probe d;
  d.Feed(0x14, 0x29);
  d.Feed(0x14, 0x48);  // red
  d.Text("A");
  EXPECT_EQ("[FON] Flash On", d.Feed(0x14, 0x28));
  EXPECT_EQ(0x90, d.GetChar(14, 2, nullptr));
  EXPECT_EQ(3, d.GetColumn());
  // Flash is added to the word in force, so the red of the row is kept and both pass on to the "B"
  // after it.
  EXPECT_EQ(Word(kColor608Red, 7, 0, kFlash), d.Attr(0, 14, 2));
  d.Text("B");
  EXPECT_EQ(Word(kColor608Red, 7, 0, kFlash), d.WordAt(14, 3));
}

TEST(DecodeChannel608, RollUpCaption) {
  Probe d;
  d.Feed(0x14, 0x20);
  d.Feed(0x14, 0x40);
  d.Text("OLD");
  d.Feed(0x14, 0x2F);
  // Moves the cursor away from home, so that the jump to row 15, column 1 by RU2 is visible.
  d.SetRow(9);
  d.SetColumn(9);
  EXPECT_EQ("[RU2] Roll up Captions 2 Rows", d.Feed(0x14, 0x25));
  EXPECT_EQ("", d.Shown(14));
  // Both memories are erased when roll-up starts, so the old caption cannot return through a later
  // flip.
  EXPECT_EQ("", d.Row(1, 14));
  EXPECT_EQ(15, d.GetRow());
  EXPECT_EQ(1, d.GetColumn());

  d.Feed(0x15, 0x44);  // row 5, blue: the base row moves to 5
  EXPECT_EQ(5, d.Base());
  EXPECT_EQ(5, d.GetRow());
  d.Text("AB");
  EXPECT_EQ("AB", d.Shown(5));
  EXPECT_EQ("[CR]  Carriage Return", d.Feed(0x14, 0x2D));
  EXPECT_EQ("AB", d.Shown(4));
  // A row scrolls together with its row-start word, or the text would lose its blue.
  EXPECT_EQ(Word(kColor608Blue), d.Attr(d.Displayed(), 4, 0));
  EXPECT_EQ(Word(kColor608Blue), d.WordAt(4, 2));
  EXPECT_EQ("", d.Shown(5));
  // The emptied base row gets the default word: the next line starts without the colour of the one
  // before unless a new PAC sets it.
  EXPECT_EQ(0x01C00000u, d.Attr(d.Displayed(), 5, 0));
  EXPECT_EQ(5, d.GetRow());
  EXPECT_EQ(1, d.GetColumn());
  d.Text("CD");
  d.Feed(0x14, 0x2D);  // two rows: AB leaves the window
  // With depth 2 the window is rows 4 and 5, so a line leaving row 4 is dropped and does not move
  // on to row 3.
  EXPECT_EQ("", d.Shown(3));
  EXPECT_EQ("CD", d.Shown(4));
  EXPECT_EQ("", d.Shown(5));

  // RU3 keeps the screen; the next CR scrolls two rows.
  d.Feed(0x14, 0x26);
  EXPECT_EQ("CD", d.Shown(4));
  d.Text("EF");
  d.Feed(0x14, 0x2D);
  // With depth 3 the window starts at row 3, so "CD" is kept this time.
  EXPECT_EQ("CD", d.Shown(3));
  EXPECT_EQ("EF", d.Shown(4));
  // RCL leaves roll-up without erasing; CR in pop-on does nothing.
  d.Feed(0x14, 0x20);
  EXPECT_EQ("EF", d.Shown(4));
  // Away from column 1, so that a carriage return which wrongly acted in pop-on mode would change
  // the cursor.
  d.SetColumn(6);
  const auto before = d.Snapshot();
  d.Feed(0x14, 0x2D);
  EXPECT_TRUE(before == d.Snapshot());
}

TEST(DecodeChannel608, RollUpPacRaisesRowToDepth) {
  Probe d;
  d.Feed(0x14, 0x26);  // RU3
  d.Feed(0x11, 0x40);  // row 1
  // Three rows ending at row 1 would begin at row -1, so the base row is raised to 3, the highest
  // place where the window fits.
  EXPECT_EQ(3, d.Base());
  EXPECT_EQ(3, d.GetRow());
}

TEST(DecodeChannel608, MoveRollUpBaseRow) {
  Probe d;
  d.Feed(0x14, 0x27);  // RU4, base row 15
  for (int r = 1; r <= 15; ++r) {
    d.SetRow(r);
    d.SetColumn(1);
    // Each row gets its own letter twice, "bb" on row 1 up to "pp" on row 15, so every row can be
    // recognised after the move.
    const char row[3] = {static_cast<char>('a' + r), static_cast<char>('a' + r), 0};
    d.Text(row);
  }
  const CellAttributes green = Word(kColor608Green);
  d.SetCellAttributes(14, 0, &green);
  // The window of rows 12 to 15 moves up by 12. Row 12 would land on row 0 and is lost, and rows
  // outside the new window are cleared, including those that were never part of the old one.
  d.MoveRollUpBaseRow(3);
  EXPECT_EQ(3, d.Base());
  EXPECT_EQ("pp", d.Shown(3));  // row 15
  EXPECT_EQ("oo", d.Shown(2));  // row 14
  EXPECT_EQ(green, d.WordAt(2, 1));
  EXPECT_EQ("nn", d.Shown(1));  // row 13; row 12 has no room
  for (int r = 4; r <= 15; ++r) EXPECT_EQ("", d.Shown(r)) << r;

  const auto before = d.Snapshot();
  // Base rows outside 1 to 15 are ignored.
  d.MoveRollUpBaseRow(0);
  d.MoveRollUpBaseRow(16);
  EXPECT_TRUE(before == d.Snapshot());

  d.MoveRollUpBaseRow(12);  // and down again: the window moves whole
  EXPECT_EQ("nn", d.Shown(10));
  EXPECT_EQ("oo", d.Shown(11));
  EXPECT_EQ("pp", d.Shown(12));
  // Row 9 is the top of the moved window; it is empty because its line was lost in the move up.
  EXPECT_EQ("", d.Shown(9));
}

TEST(DecodeChannel608, TextChannel) {
  Probe d;
  d.SetChannel(Text1);
  d.Text("zz");
  EXPECT_EQ("[TR]  Text Restart", d.Feed(0x14, 0x2A));
  EXPECT_EQ("", d.Shown(15));
  EXPECT_EQ(1, d.GetRow());
  EXPECT_EQ(1, d.GetColumn());
  // Text goes straight to the screen even in pop-on mode.
  for (int r = 1; r <= 15; ++r) {
    const char row[3] = {static_cast<char>('a' + r), 0, 0};
    d.Feed(static_cast<uint8_t>(row[0]), 0);
    EXPECT_EQ(r, d.GetRow());
    d.Feed(0x14, 0x2D);
    // Text fills the page from the top, one row down per CR. Only on row 15 does the cursor stay
    // and the page scroll instead.
    EXPECT_EQ(r < 15 ? r + 1 : 15, d.GetRow());
    EXPECT_EQ(1, d.GetColumn());
  }
  // The CR on row 15 scrolled rows 2..15 up by one and cleared 15.
  EXPECT_EQ("c", d.Shown(1));
  // Row 1 held "b", which scrolled off, and the "p" written on row 15 is now on 14.
  EXPECT_EQ("p", d.Shown(14));
  EXPECT_EQ("", d.Shown(15));
  d.Text("X");
  EXPECT_EQ("X", d.Shown(15));
}

// --- Real captions --------------------------------------------------------------------

// Byte pairs of an SCC file, in order.
std::vector<std::pair<uint8_t, uint8_t>> ReadScc(const std::string& path) {
  // A file that cannot be opened gives an empty list, which the size checks in the callers turn
  // into a failure.
  std::ifstream in(path);
  std::vector<std::pair<uint8_t, uint8_t>> pairs;
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    // Caption lines have a time code, a tab and then the words. Lines without a tab, such as the
    // header and blank lines, carry no data.
    if (tab == std::string::npos) continue;
    std::istringstream words(line.substr(tab + 1));
    std::string w;
    while (words >> w) {
      const unsigned v = static_cast<unsigned>(std::stoul(w, nullptr, 16));
      // Each word is four hex digits, first byte high: "942c" gives 0x94 and 0x2C, with the parity
      // bits still in place.
      pairs.emplace_back(static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v & 0xFF));
    }
  }
  return pairs;
}

TEST(DecodeChannel608, TearsOfSteelPopOnCaptions) {
  const auto pairs = ReadScc(std::string(KR9_TEST_DATA_DIR) + "/tos.scc");
  ASSERT_GT(pairs.size(), 1000u);
  Probe d;
  std::vector<std::vector<std::string>> captions;  // rows 14 and 15 at each EOC
  for (const auto& p : pairs) {
    const char* parity = nullptr;
    // Has to see the raw bytes; the parity bit is masked off only afterwards, since the decoder
    // and the channel rule expect seven-bit codes.
    ASSERT_EQ(1, d.CheckParity(p.first, p.second, &parity)) << parity;
    const uint8_t c1 = p.first & 0x7F, c2 = p.second & 0x7F;
    ASSERT_EQ(CC1, d.GetChannelForCCData(c1, c2, 1));
    d.Feed(c1, c2);
    // Taken after the pair has been fed, when the flip has already put the finished caption on
    // screen.
    if (c1 == 0x14 && c2 == 0x2F) captions.push_back({d.Shown(14), d.Shown(15)});
  }
  // Stops the test before the indexing below could run past the end.
  ASSERT_GE(captions.size(), 3u);
  // 94f2 (row 15 indent 4) 97a2 (TO2): column 7.
  EXPECT_EQ("", captions[0][0]);
  EXPECT_EQ("      You're a jerk, Thom.", captions[0][1]);
  // 947c (row 15 indent 24) 97a2: column 27; the rest of the line piles up on column 32.
  EXPECT_EQ("                          Look ;", captions[1][1]);
  // 9440: row 14 column 1, exactly 32 characters; 94fe 9723: column 32.
  EXPECT_EQ("...you have your robotics, and I", captions[2][0]);
  // Indent 28 gives column 29 and the tab offset adds 3, so 31 empty columns come before the full
  // stop.
  EXPECT_EQ("                               .", captions[2][1]);
}

TEST(DecodeChannel608, FieldOneChannelsRoutedByTheChannelRule) {
  const auto pairs = ReadScc(std::string(KR9_TEST_DATA_DIR) + "/608-all-features.scc");
  ASSERT_GT(pairs.size(), 8000u);
  Probe channels[4];  // CC1, CC2, Text1, Text2
  const QRX8Caption608Channel ids[4] = {CC1, CC2, Text1, Text2};
  for (int i = 0; i < 4; ++i) channels[i].SetChannel(ids[i]);
  // Any channel other than the first three maps to 3, so the check for the four expected channels
  // has to come before its use.
  auto index = [](QRX8Caption608Channel ch) { return ch == CC1 ? 0 : ch == CC2 ? 1 : ch == Text1 ? 2 : 3; };
  int current = 0;
  std::vector<std::string> firstCC1, firstCC2;
  for (const auto& p : pairs) {
    ASSERT_EQ(1, channels[0].CheckParity(p.first, p.second, nullptr));
    const uint8_t c1 = p.first & 0x7F, c2 = p.second & 0x7F;
    // The decoder that took the last pair is asked, because plain characters name no channel and
    // belong to the one selected before them.
    const QRX8Caption608Channel ch = channels[current].GetChannelForCCData(c1, c2, 1);
    ASSERT_TRUE(ch == CC1 || ch == CC2 || ch == Text1 || ch == Text2) << ch;
    current = index(ch);
    Probe& d = channels[current];
    d.Feed(c1, c2);
    // The cursor row must stay within 1 to 15 after every pair, whatever order the commands come
    // in.
    ASSERT_GE(d.GetRow(), 1);
    ASSERT_LE(d.GetRow(), 15);
    if ((c1 == 0x14 || c1 == 0x1C) && c2 == 0x2F) {
      // EOC is always routed to a caption channel, so on field 1 this can only be CC1 or CC2.
      std::vector<std::string>& shot = ch == CC1 ? firstCC1 : firstCC2;
      // Only the first caption of each channel is kept; once 15 rows are stored, later ones are
      // skipped. Row r is at index r - 1.
      if (shot.empty())
        for (int r = 1; r <= 15; ++r) shot.push_back(d.Shown(r));
    }
  }
  // Also catches a channel that never received an EOC, whose list would be empty and must not be
  // indexed.
  ASSERT_EQ(15u, firstCC1.size());
  ASSERT_EQ(15u, firstCC2.size());
  // 9420, 13f4 (row 13 indent 8) 97a1 (TO1): "Test Captions" from column 10.
  EXPECT_EQ("         Test Captions", firstCC1[12]);
  // 94d0 (row 14 column 1) 97a1.
  EXPECT_EQ(" DTV Access Project, WGBH-NCAM", firstCC1[13]);
  // 9470 9723: column 4; 30 characters, the last two sharing column 32.
  EXPECT_EQ("   (running time: 4 min. 15 sec)", firstCC1[14]);
  for (int r = 0; r < 12; ++r) EXPECT_EQ("", firstCC1[r]) << r;
  // 1c20 switches field 1 to CC2 until the next CC1 code: 1cd0 row 14, 1c70 row 15.
  EXPECT_EQ("(CC2) This data is", firstCC2[13]);
  EXPECT_EQ("in Caption Channel 2", firstCC2[14]);
  for (int r = 0; r < 13; ++r) EXPECT_EQ("", firstCC2[r]) << r;
}

}  // namespace
