// The per-channel 608-to-708 translator: window records, pen state from the
// 608 attributes, the 708 commands of every handler, the character mapping
// and the command senders. Expected blocks are CEA-708 service blocks worked
// out by hand (header service << 5 | size, or 0xE0 | size, service).
#include "caption/608/CQRX8CaptionTranslatorChannel608to708.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/608/Screen708.h"
#include "tests/support/TestHelpers.h"

namespace {

using testsupport::Hex;

// A channel translator as the 608-to-708 translator sets it up.
class Channel : public CQRX8CaptionTranslatorChannel608to708 {
 public:
  explicit Channel(int ch) {
    SetChannel(ch);
    SetServiceNumber(ch + 1);
    SetOutputEnable(1);
  }
  // One pair as the translator hands it on: 7-bit bytes.
  void Feed(uint8_t c1, uint8_t c2) {
    const char* d = nullptr;
    Parse608CCData(c1, c2, &d);
  }
  // Pairs written c1 << 8 | c2.
  void Feed(const std::vector<int>& pairs) {
    for (int p : pairs) Feed(static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p));
  }
  // Takes every queued block, each as hex text.
  std::vector<std::string> Blocks() {
    std::vector<std::string> out;
    uint8_t b[40];
    int n;
    while ((n = GetServiceBlock(b)) > 0) out.push_back(Hex(b, n));
    return out;
  }
  void Drop() { Blocks(); }
  // A PAC for row 15 has defined the window the next text goes to.
  Channel& OnRow15() {
    Feed(channel & 1 ? 0x1C : 0x14, 0x60);  // data channel 2 for CC2 and CC4
    Drop();
    return *this;
  }
  int Row() { return cursorRow; }
  using CQRX8CaptionTranslatorChannel608to708::windows;
};

typedef std::vector<std::string> Blocks;

// ---------------------------------------------------------------- senders

TEST(ChannelSenders, OneCommandIsOneServiceBlockOfTheService) {
  Channel cc1(0), cc3(2), cc2(1), text4(7);
  EXPECT_EQ(1, cc1.Send708Char(1, 0x41));
  EXPECT_EQ(1, text4.Send708Char(8, 0x41));
  EXPECT_EQ(1, cc3.Send708CharPair(3, 0x10, 0x20));
  EXPECT_EQ(1, cc2.Send708DeleteWindows(2, 0x01));
  EXPECT_EQ(Blocks{"21 41"}, cc1.Blocks());
  EXPECT_EQ(Blocks{"E1 08 41"}, text4.Blocks());
  EXPECT_EQ(Blocks{"62 10 20"}, cc3.Blocks());
  EXPECT_EQ(Blocks{"42 8C 01"}, cc2.Blocks());

  // The largest block: a window definition of a service above 6.
  Channel text3(6);
  WindowParameters p = {3, 0, 0, 0, 0, 1, 32, 1, 1, 0, 2, 4};
  EXPECT_EQ(1, text3.Send708DefineWindow(7, 0, &p));
  EXPECT_EQ(Blocks{"E7 07 98 1B 00 00 00 1F 14"}, text3.Blocks());

  // Every other command, service 1.
  WindowAttributes wa = {0, 0, 3, 0, 0, 0, 1, {0, 0, 0, 0}, 0, {0, 0, 0, 0}};
  PenAttributes pa = {1, 3, 0, 1, 1, 1, 0};
  PenColor pc = {{3, 0, 0, 1}, {0, 0, 3, 2}, {3, 0, 0, 0}};
  PenLocation pl = {14, 31};
  cc1.Send708SetCurrentWindow(1, 2);
  cc1.Send708ClearWindows(1, 0x04);
  cc1.Send708DisplayWindows(1, 0x02);
  cc1.Send708HideWindows(1, 0x02);
  cc1.Send708ToggleWindows(1, 0x03);
  cc1.Send708SetWindowAttributes(1, &wa);
  cc1.Send708SetPenAttributes(1, &pa);
  cc1.Send708SetPenColor(1, &pc);
  cc1.Send708SetPenLocation(1, &pl);
  cc1.Send708Delay(1, 25);
  cc1.Send708DelayCancel(1);
  cc1.Send708Reset(1);
  EXPECT_EQ((Blocks{"21 82", "22 88 04", "22 89 02", "22 8A 02", "22 8B 03", "25 97 00 00 0C 10",
                    "23 90 05 C3", "24 91 70 83 30", "23 92 0E 1F", "22 8D 19", "21 8E", "21 8F"}),
            cc1.Blocks());
}

TEST(ChannelSenders, OutputOffBuildsAndDropsTheBlock) {
  Channel cc1(0);
  cc1.SetOutputEnable(0);
  EXPECT_EQ(1, cc1.Send708Char(1, 0x41));
  EXPECT_EQ(1, cc1.Send708DeleteWindows(1, 0xFF));
  EXPECT_EQ(0, cc1.PeekServiceBlock(nullptr, nullptr, nullptr, nullptr));
}

TEST(ChannelSenders, RefusalsQueueNothing) {
  Channel cc1(0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, cc1.Send708Char(0, 0x41));
  EXPECT_EQ("MakeServiceBlockHeader() ERROR - Service Number 0 not allowed\n",
            testing::internal::GetCapturedStdout());

  // A builder refusal leaves nothing behind for the next send.
  PenLocation bad = {15, 0};
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, cc1.Send708SetPenLocation(1, &bad));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(0, cc1.PeekServiceBlock(nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(1, cc1.Send708DelayCancel(1));
  EXPECT_EQ(Blocks{"21 8E"}, cc1.Blocks());

  // A full queue loses the command.
  for (int i = 0; i < 341; ++i) ASSERT_EQ(1, cc1.Send708CharPair(1, 0x10, 0x20)) << i;
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, cc1.Send708CharPair(1, 0x10, 0x20));
  EXPECT_EQ("AddServiceBlockToQueue: ERROR - [CC1] Queue Full!\n",
            testing::internal::GetCapturedStdout());
}

TEST(ChannelSenders, ForwardersReportTheOldestBlock) {
  Channel text4(7);
  uint8_t b[40];
  int total = -1, size = -1, service = -1, ext = -1;
  EXPECT_EQ(0, text4.PeekServiceBlock(&total, &size, &service, &ext));
  EXPECT_EQ(0, text4.GetServiceBlockData(b));
  text4.Send708CharPair(8, 0x10, 0x39);
  EXPECT_EQ(1, text4.PeekServiceBlock(&total, &size, &service, &ext));
  EXPECT_EQ(4, total);
  EXPECT_EQ(2, size);
  EXPECT_EQ(8, service);
  EXPECT_EQ(1, ext);
  EXPECT_EQ(2, text4.GetServiceBlockData(b));
  EXPECT_EQ("10 39", Hex(b, 2));
}

// ------------------------------------------------------- window records

TEST(ChannelWindows, PopOnWindowsAlternate) {
  Channel cc1(0);
  int id = -1, newly = -1;
  ASSERT_EQ(1, cc1.GetCurrentEditWindow(&id, 1, &newly));
  EXPECT_EQ(0, id);
  EXPECT_EQ(1, newly);
  ASSERT_EQ(1, cc1.GetCurrentEditWindow(&id, 1, &newly));
  EXPECT_EQ(0, id);
  EXPECT_EQ(0, newly);
  cc1.Feed(0x14, 0x2F);  // EOC shows window 0
  EXPECT_EQ(0, cc1.DisplayedPopOnWindow());
  cc1.GetCurrentEditWindow(&id, 1, &newly);
  EXPECT_EQ(1, id);
  cc1.Feed(0x14, 0x2F);  // EOC: 0 deleted, 1 shown
  cc1.GetCurrentEditWindow(&id, 1, &newly);
  EXPECT_EQ(0, id);
}

TEST(ChannelWindows, TheLastPopOnWindowIsTakenAgainWhenTheOtherIsBusy) {
  Channel cc1(0);
  ASSERT_EQ(1, cc1.LastPopOnWindow());
  cc1.InitWindow(0, 1);  // window 0 in use, window 1 free
  int id = -1;
  ASSERT_EQ(1, cc1.GetCurrentEditWindow(&id, 1, nullptr));
  EXPECT_EQ(1, id);
}

TEST(ChannelWindows, RollUpAndPaintOnShareWindowZeroAndTextUsesTwo) {
  Channel cc1(0), text1(4);
  int id = -1;
  cc1.GetCurrentEditWindow(&id, 3, nullptr);
  EXPECT_EQ(0, id);
  EXPECT_EQ(1, cc1.Window(0).windowParameters.visible);
  EXPECT_EQ(6, cc1.Window(0).windowParameters.anchorPt);
  cc1.DeleteWindowRecord(0);
  cc1.GetCurrentEditWindow(&id, 5, nullptr);
  EXPECT_EQ(0, id);
  text1.GetCurrentEditWindow(&id, 0, nullptr);
  EXPECT_EQ(2, id);
  const WindowParameters& t = text1.Window(2).windowParameters;
  EXPECT_EQ(15, t.rowCount);
  EXPECT_EQ(4, t.windowStyleID);
  EXPECT_EQ(1, t.visible);
  EXPECT_EQ(1, text1.Window(2).windowAttributes.effectSpeed);
  EXPECT_EQ(2, cc1.Window(0).windowAttributes.effectSpeed);
}

TEST(ChannelWindows, TopRowOfAWindow) {
  Channel cc1(0);
  struct Case {
    int anchorPt, relative, anchorV, rows, top;
  } cases[] = {
      {6, 1, 99, 3, 12},   // roll-up at the bottom: 14 + 1 - 3
      {0, 0, 50, 1, 10},   // absolute, 5 units a row
      {6, 0, 0, 4, 0},     // above the screen: clamped
      {9, 0, 50, 1, 0},    // no such anchor point
      {3, 0, 50, 5, 8},    // middle: 10 - (5 - 1) / 2
      {4, 1, 50, 4, 6},    // middle, 7 - 3 / 2
      {2, 1, 100, 1, 14},  // 15 clamped to 14
  };
  for (const Case& c : cases) {
    WindowParameters& p = cc1.windows[1].windowParameters;
    p.anchorPt = c.anchorPt;
    p.relativePos = c.relative;
    p.anchorV = c.anchorV;
    p.rowCount = c.rows;
    EXPECT_EQ(c.top, cc1.GetWindowTopRow(1)) << c.anchorPt << " " << c.anchorV;
  }
  EXPECT_EQ(0, cc1.GetWindowTopRow(8));
  EXPECT_EQ(0, cc1.GetWindowTopRow(-1));
}

TEST(ChannelWindows, PenLocationIsTheCursorInsideTheWindow) {
  Channel cc1(0);
  cc1.Feed(0x12, 0x42);  // PAC row 3, column 1
  ASSERT_EQ(3, cc1.Row());
  PenLocation l = {-1, -1};
  EXPECT_EQ(1, cc1.ComputePenLocation(&l, 5));  // undefined: screen position
  EXPECT_EQ(2, l.row);
  EXPECT_EQ(0, l.column);
  cc1.InitWindow(5, 1);
  cc1.windows[5].windowParameters.anchorV = 20;  // top row 4
  cc1.ComputePenLocation(&l, 5);
  EXPECT_EQ(0, l.row);
  cc1.windows[5].windowParameters.anchorV = 5;  // top row 1
  cc1.ComputePenLocation(&l, 5);
  EXPECT_EQ(1, l.row);
  EXPECT_EQ(0, cc1.ComputePenLocation(nullptr, 5));
}

TEST(ChannelWindows, RecordsAndRangeRefusals) {
  Channel cc1(0);
  EXPECT_EQ(1, cc1.WindowHasText(3));  // undefined counts as holding text
  EXPECT_EQ(1, cc1.WindowHasText(8));
  EXPECT_EQ(0, cc1.InitWindow(8, 1));
  EXPECT_EQ(0, cc1.InitWindow(0, 0));
  EXPECT_EQ(0, cc1.InitWindow(0, 6));
  EXPECT_EQ(0, cc1.IsWindowDefined(0));
  EXPECT_EQ(0, cc1.InitWindowParameters(nullptr, 1));
  WindowParameters p;
  EXPECT_EQ(0, cc1.InitWindowParameters(&p, 6));
  EXPECT_EQ(0, cc1.InitWindowAttributes(nullptr, 1));
  EXPECT_EQ(0, cc1.InitPenAttributes(nullptr, 1));
  EXPECT_EQ(0, cc1.InitPenColor(nullptr, 1));
  EXPECT_EQ(0, cc1.InitPenLocation(nullptr, 1));
  EXPECT_EQ(0, cc1.DeleteWindowRecord(8));
  EXPECT_EQ(1, cc1.InitWindow(0, 1));
  EXPECT_EQ(0, cc1.WindowHasText(0));
  EXPECT_EQ(1, cc1.DeleteWindowRecord(0));
  EXPECT_EQ(0, cc1.IsWindowDefined(0));
  // No mode, no window.
  cc1.SetCaptionMode(0);
  int id = 7;
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, cc1.GetCurrentEditWindow(&id, 0, nullptr));
  EXPECT_EQ("GetCurrentEditWindow - ERROR: can't find an edit window!\n",
            testing::internal::GetCapturedStdout());
  EXPECT_EQ(-1, id);
  EXPECT_EQ(-1, cc1.GetCurrentWindowId());
  cc1.SetServiceNumber(64);
  EXPECT_EQ(1, cc1.GetServiceNumber());
}

TEST(ChannelWindows, ResetForgetsTheWindowsAndClearsTheScreenDownstream) {
  Channel text1(4);
  text1.Feed(0x14, 0x2A);  // TR defines window 2
  text1.Feed(0x41, 0x42);
  text1.Drop();
  ASSERT_EQ(1, text1.IsWindowDefined(2));
  text1.Reset();
  EXPECT_EQ(0, text1.IsWindowDefined(2));
  // Whatever was on screen goes: one DeleteWindows for all windows.
  EXPECT_EQ(Blocks{"A2 8C FF"}, text1.Blocks());
  EXPECT_EQ('A', text1.GetChar(1, 1, nullptr));  // the 608 memory stays
  text1.Feed(0x14, 0x2D);                        // CR needs the window: still undefined
  EXPECT_EQ(Blocks{}, text1.Blocks());
  text1.Feed(0x14, 0x70);  // a PAC defines it again, in the records only (known limit)
  EXPECT_EQ(1, text1.IsWindowDefined(2));
  EXPECT_EQ((Blocks{"A1 82", "A3 90 05 03", "A4 91 3F 00 3F", "A3 92 01 00"}), text1.Blocks());

  Channel quiet(0);
  quiet.SetOutputEnable(0);
  quiet.Reset();
  quiet.SetOutputEnable(1);
  EXPECT_EQ(Blocks{}, quiet.Blocks());
}

// ------------------------------------------------ pen colour and attributes

TEST(ChannelPen, ColourFromThe608AttributesAtTheCursor) {
  // PAC colours 0x40..0x4C: white green blue cyan red yellow magenta.
  const char* spc[7] = {"24 91 3F 00 3F", "24 91 0C 00 0C", "24 91 03 00 03", "24 91 0F 00 0F",
                        "24 91 30 00 30", "24 91 3C 00 3C", "24 91 33 00 33"};
  for (int i = 0; i < 7; ++i) {
    Channel cc1(0);
    cc1.Feed(0x14, static_cast<uint8_t>(0x60 + 2 * i));  // row 15
    const Blocks b = cc1.Blocks();
    ASSERT_EQ(4u, b.size());
    EXPECT_EQ(spc[i], b[2]) << i;
  }
  // Black foreground (FA) and a transparent background (BT).
  Channel cc1(0);
  cc1.Feed(0x14, 0x60);
  cc1.Feed(0x17, 0x2E);
  cc1.Feed(0x17, 0x2D);
  PenColor c;
  ASSERT_EQ(1, cc1.ComputePenColor(&c));
  EXPECT_EQ(0, c.foreground.red + c.foreground.green + c.foreground.blue);
  EXPECT_EQ(3, c.background.opacity);
  EXPECT_EQ(0, cc1.ComputePenColor(nullptr));
}

TEST(ChannelPen, FlashYellowOnBlueSemiTransparent) {
  Channel cc1(0);
  cc1.Feed(0x14, 0x6A);  // PAC row 15 yellow
  cc1.Feed(0x10, 0x25);  // background blue, semi-transparent
  cc1.Drop();
  cc1.Feed(0x14, 0x28);  // FON
  // fg (3,3,0) flashing, bg (0,0,3) translucent, edge = fg.
  EXPECT_EQ((Blocks{"21 20", "24 91 7C 83 3C"}), cc1.Blocks());
  PenColor c;
  cc1.ComputePenColor(&c);
  EXPECT_EQ(1, c.foreground.opacity);
  EXPECT_EQ(2, c.background.opacity);
  EXPECT_EQ(1, c.edge.opacity);
}

TEST(ChannelPen, ItalicsAndUnderlineFollowTheEditMemory) {
  // Pop-on on a caption channel writes off screen: the pen follows that memory.
  Channel cc1(0);
  cc1.Feed(0x14, 0x6F);  // PAC row 15 italics underline
  Blocks b = cc1.Blocks();
  ASSERT_EQ(4u, b.size());
  EXPECT_EQ("23 90 05 C3", b[1]);
  // A text channel writes to the displayed memory.
  Channel text1(4);
  text1.Feed(0x14, 0x2A);
  text1.Drop();
  text1.Feed(0x14, 0x49);  // PAC red underline
  b = text1.Blocks();
  ASSERT_EQ(4u, b.size());
  EXPECT_EQ("A1 82", b[0]);
  EXPECT_EQ("A3 90 05 43", b[1]);
  EXPECT_EQ("A4 91 30 00 30", b[2]);
  EXPECT_EQ(0, text1.ComputePenAttributes(nullptr));
}

// ------------------------------------------------------- character mapping

// The 608 characters by Unicode code point (0 = transparent space).
char32_t Unicode608Basic(uint8_t c) {
  switch (c) {
    case 0x2A:
      return U'\u00E1';
    case 0x5C:
      return U'\u00E9';
    case 0x5E:
      return U'\u00ED';
    case 0x5F:
      return U'\u00F3';
    case 0x60:
      return U'\u00FA';
    case 0x7B:
      return U'\u00E7';
    case 0x7C:
      return U'\u00F7';
    case 0x7D:
      return U'\u00D1';
    case 0x7E:
      return U'\u00F1';
    case 0x7F:
      return U'\u2588';
    default:
      return c;
  }
}

const char32_t kUnicode608Special[16] = {
    U'\u00AE', U'\u00B0', U'\u00BD', U'\u00BF', U'\u2122', U'\u00A2', U'\u00A3', U'\u266A',
    U'\u00E0', 0,         U'\u00E8', U'\u00E2', U'\u00EA', U'\u00EE', U'\u00F4', U'\u00FB'};

const char32_t kUnicode608Extended1[32] = {
    U'\u00C1', U'\u00C9', U'\u00D3', U'\u00DA', U'\u00DC', U'\u00FC', U'\u2018', U'\u00A1',
    U'*',      U'\'',     U'\u2014', U'\u00A9', U'\u2120', U'\u2022', U'\u201C', U'\u201D',
    U'\u00C0', U'\u00C2', U'\u00C7', U'\u00C8', U'\u00CA', U'\u00CB', U'\u00EB', U'\u00CE',
    U'\u00CF', U'\u00EF', U'\u00D4', U'\u00D9', U'\u00F9', U'\u00DB', U'\u00AB', U'\u00BB'};

const char32_t kUnicode608Extended2[32] = {
    U'\u00C3', U'\u00E3', U'\u00CD', U'\u00CC', U'\u00EC', U'\u00D2', U'\u00F2', U'\u00D5',
    U'\u00F5', U'{',      U'}',      U'\\',     U'^',      U'_',      U'|',      U'~',
    U'\u00C4', U'\u00E4', U'\u00D6', U'\u00F6', U'\u00DF', U'\u00A5', U'\u00A4', U'\u2502',
    U'\u00C5', U'\u00E5', U'\u00D8', U'\u00F8', U'\u250C', U'\u2510', U'\u2514', U'\u2518'};

// Where CEA-708 puts a character: G0 (ASCII, 0x7F the music note), G1
// (Latin-1), or behind EXT1 in G2. The em dash has no 708 place: the G2
// horizontal line stands in for it.
std::string Code708(char32_t u) {
  char t[16];
  if (u == 0) return "10 20";  // transparent space
  if (u == U'\u266A') return "7F";
  if ((u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u <= 0xFF)) {
    std::snprintf(t, sizeof t, "%02X", static_cast<unsigned>(u));
    return t;
  }
  switch (u) {
    case U'\u2588':
      return "10 30";
    case U'\u2018':
      return "10 31";
    case U'\u2019':
      return "10 32";
    case U'\u201C':
      return "10 33";
    case U'\u201D':
      return "10 34";
    case U'\u2022':
      return "10 35";
    case U'\u2122':
      return "10 39";
    case U'\u2120':
      return "10 3D";
    case U'\u2502':
      return "10 7A";
    case U'\u2510':
      return "10 7B";
    case U'\u2514':
      return "10 7C";
    case U'\u2014':
    case U'\u2500':
      return "10 7D";
    case U'\u2518':
      return "10 7E";
    case U'\u250C':
      return "10 7F";
    default:
      return "??";
  }
}

std::string ServiceBlock1(const std::string& code) {
  return (code.size() == 2 ? "21 " : "22 ") + code;
}

TEST(ChannelMapping, BasicCharactersAgainstG0G1G2) {
  Channel cc1(0);
  for (int c = 0x20; c <= 0x7F; ++c) {
    uint8_t code = 0, ext = 0xEE;
    EXPECT_EQ(1, cc1.Translate608Char(static_cast<uint8_t>(c), &code, &ext));
    const uint8_t bytes[2] = {code, ext};
    EXPECT_EQ(Code708(Unicode608Basic(static_cast<uint8_t>(c))), Hex(bytes, ext ? 2 : 1))
        << std::hex << c;
  }
  uint8_t code = 0, ext = 1;
  cc1.Translate608Char(0x0C, &code, &ext);  // no character: unchanged
  EXPECT_EQ(0x0C, code);
  EXPECT_EQ(0, ext);
  EXPECT_EQ(1, cc1.Translate608Char(0x41, nullptr, nullptr));
}

TEST(ChannelMapping, SpecialAndExtendedCharactersAgainstG0G1G2) {
  for (int c2 = 0x30; c2 <= 0x3F; ++c2) {
    Channel cc1(0);
    cc1.OnRow15().Feed(0x11, static_cast<uint8_t>(c2));
    EXPECT_EQ(Blocks{ServiceBlock1(Code708(kUnicode608Special[c2 - 0x30]))}, cc1.Blocks())
        << std::hex << c2;
  }
  for (int set = 0; set < 2; ++set) {
    for (int c2 = 0x20; c2 <= 0x3F; ++c2) {
      Channel cc1(0);
      cc1.OnRow15().Feed(static_cast<uint8_t>(0x12 + set), static_cast<uint8_t>(c2));
      const char32_t u = (set ? kUnicode608Extended2 : kUnicode608Extended1)[c2 - 0x20];
      // The extended character replaces its fallback: BS first.
      EXPECT_EQ((Blocks{"21 08", ServiceBlock1(Code708(u))}), cc1.Blocks())
          << std::hex << 0x12 + set << " " << c2;
    }
  }
  // Data channel 2 codes map the same.
  Channel cc2(1);
  cc2.OnRow15().Feed(0x19, 0x37);
  cc2.Feed(0x1B, 0x3F);
  EXPECT_EQ((Blocks{"41 7F", "41 08", "42 10 7E"}), cc2.Blocks());
}

// --------------------------------------------------------------- handlers

TEST(ChannelHandlers, CharacterPairsSendWhatThe608MemoryTook) {
  struct Case {
    uint8_t c1, c2;
    Blocks blocks;
  } cases[] = {
      {0x41, 0x00, {"21 41"}},
      {0x41, 0x42, {"21 41", "21 42"}},
      {0x2A, 0x7F, {"21 E1", "22 10 30"}},
      {0x41, 0x0C, {"21 41"}},  // never a 708 form feed
      {0x00, 0x41, {"21 41"}},  // the 608 memory took the A
      {0x05, 0x1F, {}},
      {0x00, 0x00, {}},
  };
  for (const Case& c : cases) {
    Channel cc1(0);
    cc1.OnRow15().Feed(c.c1, c.c2);
    EXPECT_EQ(c.blocks, cc1.Blocks()) << std::hex << int(c.c1) << " " << int(c.c2);
  }
}

TEST(ChannelHandlers, BackspaceAndExtendedCharacterAfterItsFallback) {
  Channel cc1(0);
  cc1.OnRow15().Feed(0x14, 0x21);  // BS at column 1 still goes out
  cc1.Feed(0x41, 0x00);
  cc1.Feed(0x12, 0x30);  // A grave
  EXPECT_EQ((Blocks{"21 08", "21 41", "21 08", "21 C0"}), cc1.Blocks());
}

TEST(ChannelHandlers, DeleteToEndOfRowWritesTransparentSpaces) {
  Channel cc1(0);
  cc1.Feed(0x14, 0x60);  // PAC row 15, column 1
  cc1.Drop();
  cc1.Feed(0x14, 0x24);
  Blocks b = cc1.Blocks();
  ASSERT_EQ(33u, b.size());
  for (int i = 0; i < 32; ++i) EXPECT_EQ("22 10 20", b[i]);
  EXPECT_EQ("23 92 00 00", b[32]);

  cc1.Feed(0x14, 0x7E);  // PAC row 15 indent 28: column 29
  cc1.Feed(0x17, 0x23);  // tab 3: column 32
  cc1.Drop();
  cc1.Feed(0x14, 0x24);
  // The tab offset put the pen on the last cell: it is cleared from there.
  EXPECT_EQ((Blocks{"22 10 20", "23 92 00 1F"}), cc1.Blocks());

  // Right after a character written on column 32 the cursor stands past it:
  // nothing is left to delete.
  cc1.Feed(0x58, 0x00);
  cc1.Drop();
  cc1.Feed(0x14, 0x24);
  EXPECT_EQ(Blocks{}, cc1.Blocks());
}

TEST(ChannelHandlers, PopOnCaptionCycle) {
  Channel cc1(0);
  cc1.Feed(0x14, 0x20);  // RCL
  cc1.Feed(0x14, 0x60);  // PAC row 15
  EXPECT_EQ((Blocks{"27 98 1B 46 00 00 1F 14", "23 90 05 03", "24 91 3F 00 3F", "23 92 00 00"}),
            cc1.Blocks());
  cc1.Feed(0x48, 0x49);
  cc1.Feed(0x14, 0x2F);  // EOC
  EXPECT_EQ((Blocks{"21 48", "21 49", "22 89 01"}), cc1.Blocks());
  cc1.Feed(0x14, 0x60);  // the next caption builds in window 1
  Blocks b = cc1.Blocks();
  ASSERT_EQ(4u, b.size());
  EXPECT_EQ("27 99 1B 46 00 00 1F 14", b[0]);
  cc1.Feed(0x14, 0x2F);
  EXPECT_EQ((Blocks{"22 8C 01", "22 89 02"}), cc1.Blocks());
  EXPECT_EQ(1, cc1.DisplayedPopOnWindow());
  EXPECT_EQ(-1, cc1.PopOnEditWindow());
}

TEST(ChannelHandlers, PopOnWindowMovesUntilTextThenGrowsDown) {
  Channel cc1(0);
  cc1.Feed(0x14, 0x60);  // row 15
  cc1.Drop();
  cc1.Feed(0x14, 0x40);  // row 14 before any text: moved, pen style 0
  Blocks b = cc1.Blocks();
  ASSERT_EQ(4u, b.size());
  EXPECT_EQ("27 98 1B 41 00 00 1F 10", b[0]);
  EXPECT_EQ("23 92 00 00", b[3]);
  cc1.Feed(0x41, 0x42);
  cc1.Drop();
  cc1.Feed(0x14, 0x60);  // row 15 after text: two rows from the same top
  b = cc1.Blocks();
  ASSERT_EQ(4u, b.size());
  EXPECT_EQ("27 98 1B 41 00 01 1F 10", b[0]);
  EXPECT_EQ("23 92 01 00", b[3]);
}

TEST(ChannelHandlers, RollUpWindowAndCarriageReturn) {
  Channel cc1(0);
  cc1.Feed(0x14, 0x26);  // RU3
  cc1.Drop();
  cc1.Feed(0x11, 0x40);  // PAC row 1 raised to row 3
  Blocks b = cc1.Blocks();
  ASSERT_EQ(4u, b.size());
  EXPECT_EQ("27 98 3B 93 00 62 1F 10", b[0]);  // anchorV 19 relative, 3 rows
  EXPECT_EQ("23 92 02 00", b[3]);
  cc1.Feed(0x14, 0x2D);  // CR: no pen location
  EXPECT_EQ((Blocks{"21 0D", "23 90 05 03", "24 91 3F 00 3F"}), cc1.Blocks());

  Channel popOn(0);
  popOn.Feed(0x14, 0x60);
  popOn.Drop();
  popOn.Feed(0x14, 0x2D);
  EXPECT_EQ(Blocks{}, popOn.Blocks());
}

TEST(ChannelHandlers, RollUpDefinitionFromPopOnKeepsItsPlacementBeforeThePAC) {
  // Known limit: before its first PAC the roll-up window sits at anchor 0 and
  // the pen on the cursor's screen row.
  Channel cc1(0);
  cc1.Feed(0x14, 0x25);
  EXPECT_EQ((Blocks{"27 98 3B 80 00 61 1F 10", "23 90 05 03", "24 91 3F 00 3F", "23 92 0E 00"}),
            cc1.Blocks());
}

TEST(ChannelHandlers, PaintOnWindowIsVisibleFromItsFirstPAC) {
  Channel cc1(0);
  cc1.Feed(0x14, 0x29);  // RDC
  cc1.Feed(0x14, 0x60);  // PAC row 15
  cc1.Feed(0x41, 0x00);
  EXPECT_EQ((Blocks{"27 98 3B 46 00 00 1F 14", "23 90 05 03", "24 91 3F 00 3F", "23 92 00 00",
                    "21 41"}),
            cc1.Blocks());
  EXPECT_EQ(0, cc1.PaintOnWindow());
  cc1.Feed(0x14, 0x2C);  // EDM takes it off
  EXPECT_EQ(Blocks{"22 8C 01"}, cc1.Blocks());
}

// The blocks CC1 sends for some pairs after others whose blocks are not
// compared.
struct BlocksCase {
  const char* name;
  std::vector<int> before;
  std::vector<int> pairs;
  Blocks blocks;
};

void ExpectBlocks(const std::vector<BlocksCase>& cases) {
  for (const BlocksCase& c : cases) {
    SCOPED_TRACE(c.name);
    Channel cc1(0);
    cc1.Feed(c.before);
    cc1.Drop();
    cc1.Feed(c.pairs);
    EXPECT_EQ(c.blocks, cc1.Blocks());
  }
}

// A preamble address code to a row above a window that holds text moves
// the window's top, and a 708 window keeps its text by window row: the
// window is drawn again from the 608 memory, every row on its own screen row
// with its own pen styles and characters, then the pen goes back to the 608
// cursor. The commands go packed, at most 15 bytes a block (a CDP at 59.94
// carries 18 DTVCC bytes: packet header, block header, closing null header).
TEST(ChannelHandlers, APACAboveTheWindowDrawsItAgain) {
  ExpectBlocks({
      // DF0 at row 14 (65) with 2 rows, CLW, "A" on window row 1, pen to 0, 0.
      {"one row, then the row above", {0x1420, 0x1460, 0x4100}, {0x1440},
       {"2D 98 1B 41 00 01 1F 10 88 01 92 01 00 41", "23 92 00 00"}},
      // A yellow row of an E acute, a mid-row red underline and "B", then a
      // PAC for row 13: the row's styles go again with it, the E acute as
      // itself (not its fallback), and the pen takes row 13's white.
      {"styles and an extended character", {0x1420, 0x146A, 0x4500, 0x1221, 0x1129, 0x4200},
       {0x1360},
       {"2F 98 1B 3C 00 02 1F 10 88 01 92 02 00 90 05 03",
        "2E 91 3C 00 3C C9 20 90 05 43 91 30 00 30 42", "2A 90 05 03 91 3F 00 3F 92 00 00"}},
  });
}

// The cells a decoder shows, each with the pen style it was written with.
std::string StyledScreen(const Screen708& rx) {
  std::string s;
  char t[32];
  for (int r = 0; r < 15; ++r) {
    for (int c = 0; c < 32; ++c) {
      uint32_t style = 0;
      const uint16_t code = rx.Cell(r, c, &style);
      if (code == 0) continue;
      std::snprintf(t, sizeof t, "%d,%d:%X/%X ", r, c, code, style);
      s += t;
    }
  }
  return s;
}

// Rows built bottom-up are drawn again at each PAC above them; the caption
// shown must be the one built top-down, characters and pen styles alike:
// colours, italics, underline, flash, mid-row codes, an indent and an
// extended character.
TEST(ChannelHandlers, ACaptionDrawnAgainLooksAsOneBuiltTopDown) {
  const std::vector<std::vector<int>> rows = {
      {0x1366, 0x5879, 0x112F, 0x5A00},                  // row 13 cyan "Xy", italics underline "Z"
      {0x144B, 0x4500, 0x1221, 0x1428, 0x5100},          // row 14 yellow underline "É", flash "Q"
      {0x1472, 0x6162, 0x1128, 0x6364, 0x1139, 0x6500},  // row 15 column 5 "ab", red "cd", TSP, "e"
  };
  std::string screens[2], texts[2];
  for (int order = 0; order < 2; ++order) {
    Channel cc1(0);
    cc1.Feed({0x1420, 0x142E});
    for (int i = 0; i < 3; ++i) cc1.Feed(rows[order == 0 ? i : 2 - i]);
    cc1.Feed(0x14, 0x2F);
    Screen708 rx;
    uint8_t b[40];
    int n;
    while ((n = cc1.GetServiceBlock(b)) > 0) rx.Feed(b + 1, n - 1);
    screens[order] = StyledScreen(rx);
    for (int r = 13; r <= 15; ++r)
      for (int c = 1; c <= 32; ++c)
        texts[order] += static_cast<char>(cc1.GetChar(r, c, nullptr) + 1);
  }
  ASSERT_EQ(texts[0], texts[1]);
  EXPECT_EQ(screens[0], screens[1]);
  EXPECT_NE(std::string::npos, screens[0].find("C9/"));  // the E acute itself
}

// A whole screen drawn again fits the service-block queue, with four full
// rows and their commands still queued.
TEST(ChannelHandlers, ARedrawFitsABusyQueue) {
  Channel cc1(0);
  std::vector<int> pairs = {0x1420};
  const int rows[4] = {0x1460, 0x1440, 0x1360, 0x1340};  // rows 15, 14, 13, 12
  for (int pac : rows) {
    pairs.push_back(pac);
    for (int i = 0; i < 16; ++i) pairs.push_back(0x5859);  // 32 characters
  }
  pairs.push_back(0x1140);  // row 1: the window grows to 15 rows
  testing::internal::CaptureStdout();
  cc1.Feed(pairs);
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  Screen708 rx;
  uint8_t b[40];
  int n;
  while ((n = cc1.GetServiceBlock(b)) > 0) rx.Feed(b + 1, n - 1);
  cc1.Feed(0x14, 0x2F);  // EOC shows it
  while ((n = cc1.GetServiceBlock(b)) > 0) rx.Feed(b + 1, n - 1);
  for (int r = 12; r <= 15; ++r) {
    std::string row;
    for (int c = 0; c < 32; ++c) row += static_cast<char>(rx.Cell(r - 1, c) & 0xFF);
    EXPECT_EQ("XYXYXYXYXYXYXYXYXYXYXYXYXYXYXYXY", row) << r;
  }
  EXPECT_EQ(0, rx.unparsed);
}

// Roll-up entered from pop-on or paint-on starts on a clean screen, as the
// 608 channel erases both its memories: every window of the service goes in
// one DeleteWindows before the roll-up window is defined afresh. From no
// mode or another roll-up depth nothing is deleted.
TEST(ChannelHandlers, RollUpFromPopOnOrPaintOnDeletesEveryWindow) {
  const std::string rollUpWindow = "27 98 3B 80 00 61 1F 10";  // 2 rows, anchor 0, visible
  const Blocks pen = {"23 90 05 03", "24 91 3F 00 3F", "23 92 0E 00"};
  struct Case {
    const char* name;
    std::vector<int> before;
    Blocks deleted;  // the blocks ahead of the roll-up window's
  };
  const std::vector<Case> cases = {
      {"a pop-on caption shown", {0x1460, 0x4100, 0x142F}, {"22 8C 01"}},
      {"one shown, one being built", {0x1460, 0x4100, 0x142F, 0x1460, 0x4200}, {"22 8C 03"}},
      {"a paint-on caption", {0x1429, 0x1460, 0x4100}, {"22 8C 01"}},
      {"pop-on with nothing defined yet", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Channel cc1(0);
    cc1.Feed(c.before);
    cc1.Drop();
    cc1.Feed(0x14, 0x25);  // RU2
    Blocks expected = c.deleted;
    expected.push_back(rollUpWindow);
    expected.insert(expected.end(), pen.begin(), pen.end());
    EXPECT_EQ(expected, cc1.Blocks());
    EXPECT_EQ(0, cc1.RollUpWindow());
    EXPECT_EQ(-1, cc1.DisplayedPopOnWindow());
    EXPECT_EQ(-1, cc1.PopOnEditWindow());
  }

  // Another depth: the same window, redefined with three rows.
  Channel cc1(0);
  cc1.Feed(0x14, 0x25);
  cc1.Drop();
  cc1.Feed(0x14, 0x26);
  Blocks b = cc1.Blocks();
  ASSERT_EQ(4u, b.size());
  EXPECT_EQ("27 98 3B 80 00 62 1F 10", b[0]);
}

// A shallower roll-up window: 608 takes the rows above it off the screen,
// and the window is drawn again with its rows where they were, whatever a
// decoder keeps of a shrinking window. A deeper one than the base row allows
// keeps the rows the base row allows, as the 608 memory does.
TEST(ChannelHandlers, RollUpDepthChanges) {
  ExpectBlocks({
      // RU3 with A, B, C on rows 13 to 15, then RU2: DF0 two rows at 99
      // percent, CLW, B and C on window rows 0 and 1; the pen is at the
      // cursor already.
      {"three rows down to two",
       {0x1426, 0x1460, 0x4100, 0x142D, 0x4200, 0x142D, 0x4300},
       {0x1425},
       {"2D 98 3B E3 00 61 1F 10 88 01 92 00 00 42", "24 92 01 00 43"}},
      // RU2 on base row 2 (a PAC for row 2), then RU3: still two rows.
      {"up with the base row too high", {0x1425, 0x142D, 0x1170, 0x4100}, {0x1426},
       {"27 98 3B 8C 00 61 1F 10", "23 90 05 03", "24 91 3F 00 3F", "23 92 01 01"}},
      // On base row 15 a deeper window grows as the Part's bytes have it.
      {"two rows up to three", {0x1425, 0x1460, 0x4100}, {0x1426},
       {"27 98 3B E3 00 62 1F 10", "23 90 05 03", "24 91 3F 00 3F", "23 92 02 01"}},
  });
}

// Characters, mid-row codes, backspace, DER and tab offsets act on the
// window of the memory 608 writes them into. When no preamble address code
// placed one, the first of them that writes a cell defines it on the cursor
// row (hidden in pop-on mode, shown in paint-on and roll-up) with the pen
// state of the cursor; a window that is not the current one is made current
// first.
TEST(ChannelHandlers, CommandsWithNoPreambleAddressCode) {
  const Blocks white = {"23 90 05 03", "24 91 3F 00 3F"};
  ExpectBlocks({
      // DF0 hidden on row 15 (70), pen style 4; SPA, SPC, SPL 0 0.
      {"pop-on, first character", {}, {0x4100},
       {"27 98 1B 46 00 00 1F 14", white[0], white[1], "23 92 00 00", "21 41"}},
      // After EOC the characters go to the memory off screen: window 1,
      // hidden, on the cursor row, column 5.
      {"after EOC", {0x1420, 0x1460, 0x4141, 0x4141, 0x142F}, {0x5358},
       {"27 99 1B 46 00 00 1F 14", white[0], white[1], "23 92 00 04", "21 53", "21 58"}},
      // Paint-on: window 0 shown on row 15.
      {"after RDC", {0x1429}, {0x4848},
       {"27 98 3B 46 00 00 1F 14", white[0], white[1], "23 92 00 00", "21 48", "21 48"}},
      // The roll-up window of RU3 stands at anchor 0 until placed: moved to
      // the base row (99 percent), the pen onto its last row.
      {"after a roll-up command", {0x1426, 0x142D}, {0x4848},
       {"27 98 3B E3 00 62 1F 10", "23 92 02 00", "21 48", "21 48"}},
      // Back to pop-on after paint-on on row 15: the caption being built in
      // yellow on row 1 grows down to row 15 and becomes current; its pen
      // takes the style of that row of its memory, white, and goes there.
      {"after RCL from paint-on", {0x1420, 0x114A, 0x5800, 0x1429, 0x1460, 0x4100, 0x1420},
       {0x4200}, {"27 98 1B 00 00 0E 1F 10", white[1], "23 92 0E 01", "21 42"}},
      // Nothing 608 shows moves with no window: no 708 command either.
      {"backspace, DER and a tab offset", {}, {0x1421, 0x1424, 0x1721}, {}},
      {"backspace after EOC", {0x1420, 0x1460, 0x4141, 0x142F}, {0x1421}, {}},
  });
}

// Paint-on after roll-up goes on in the roll-up window and grows it from the
// row its top is on: a two-row window on rows 10-11 (anchor 72 percent at its
// bottom left) takes a paint-on PAC on row 12 as three rows from row 10,
// anchored there at its top left (45 = 9 rows of 5).
TEST(ChannelHandlers, PaintOnAfterRollUpGrowsTheWindowFromItsTopRow) {
  Channel cc1(0);
  cc1.Feed({0x1425, 0x1040, 0x4142, 0x1429});  // RU2, PAC row 11, "AB", RDC
  cc1.Drop();
  cc1.Feed(0x13, 0x40);  // PAC row 12
  EXPECT_EQ((Blocks{"27 98 3B 2D 00 02 1F 10", "23 90 05 03", "24 91 3F 00 3F", "23 92 02 00"}),
            cc1.Blocks());
  EXPECT_EQ(0, cc1.PaintOnWindow());
}

// Paint-on writes into the displayed memory: a pop-on caption on screen
// becomes the paint-on caption, its window the paint-on window, and the
// pop-on ids no longer name it. A pop-on caption is then loaded beside it,
// never into its window, and the EOC that shows it deletes what is on
// screen. A pop-on caption being built off screen keeps its window; paint-on
// takes one of its own, and the EOC swaps them.
TEST(ChannelHandlers, PaintOnWritesIntoTheCaptionOnScreen) {
  // Two pop-on captions (windows 0 and 1, 1 shown), then paint-on over 1.
  Channel cc1(0);
  cc1.Feed({0x1460, 0x4100, 0x142F, 0x1460, 0x4200, 0x142F});
  cc1.Drop();
  cc1.Feed({0x1429, 0x1460});
  // Window 1, shown, holding text on row 15: defined again where it is.
  EXPECT_EQ((Blocks{"27 99 3B 46 00 00 1F 10", "23 90 05 03", "24 91 3F 00 3F", "23 92 00 00"}),
            cc1.Blocks());
  ASSERT_EQ(1, cc1.PaintOnWindow());
  ASSERT_EQ(-1, cc1.DisplayedPopOnWindow());
  cc1.Feed(0x50, 0x00);
  cc1.Drop();
  cc1.Feed(0x14, 0x20);  // RCL
  cc1.Feed(0x14, 0x40);  // PAC row 14: a hidden window of its own
  Blocks b = cc1.Blocks();
  ASSERT_EQ(4u, b.size());
  EXPECT_EQ("27 98 1B 41 00 00 1F 14", b[0]);
  cc1.Feed(0x43, 0x00);
  cc1.Feed(0x14, 0x2F);  // EOC
  EXPECT_EQ((Blocks{"21 43", "22 8C 02", "22 89 01"}), cc1.Blocks());
  EXPECT_EQ(0, cc1.DisplayedPopOnWindow());
  EXPECT_EQ(-1, cc1.PaintOnWindow());

  // "A" shown in window 0 on row 15, then paint-on on row 14: the window
  // takes row 14 in and is drawn again, and EDM deletes it.
  Channel shown(0);
  shown.Feed({0x1460, 0x4100, 0x142F, 0x1429});
  shown.Drop();
  shown.Feed(0x14, 0x40);
  EXPECT_EQ((Blocks{"2D 98 3B 41 00 01 1F 10 88 01 92 01 00 41", "23 92 00 00"}), shown.Blocks());
  EXPECT_EQ(0, shown.PaintOnWindow());
  EXPECT_EQ(-1, shown.DisplayedPopOnWindow());
  shown.Feed(0x50, 0x00);
  shown.Feed(0x14, 0x2C);  // EDM
  EXPECT_EQ((Blocks{"21 50", "22 8C 01"}), shown.Blocks());

  Channel building(0);
  building.Feed({0x1420, 0x1140, 0x4100, 0x1429});  // RCL, "A" built in window 0, RDC
  building.Drop();
  building.Feed(0x14, 0x60);  // PAC row 15: window 1, visible
  b = building.Blocks();
  ASSERT_EQ(4u, b.size());
  EXPECT_EQ("27 99 3B 46 00 00 1F 14", b[0]);
  EXPECT_EQ(0, building.PopOnEditWindow());
  building.Feed(0x50, 0x00);
  building.Feed(0x14, 0x20);  // RCL
  building.Feed(0x14, 0x2F);  // EOC: the painted caption goes, the built one shows
  EXPECT_EQ((Blocks{"21 50", "22 8C 02", "22 89 01"}), building.Blocks());
  EXPECT_EQ(0, building.DisplayedPopOnWindow());
  EXPECT_EQ(-1, building.PaintOnWindow());
}

// The EOC that shows a pop-on caption takes a roll-up caption off the screen
// (the 608 memories swap), and with it a paint-on caption that went on in the
// roll-up window: no id is left naming the deleted window.
TEST(ChannelHandlers, TheEOCAfterRollUpDeletesTheRollUpWindow) {
  const std::vector<std::vector<int>> before = {
      {0x1425, 0x1460, 0x4100},                  // RU2, "A" on row 15
      {0x1425, 0x1460, 0x4100, 0x1429, 0x1440},  // then RDC and a paint-on PAC
  };
  for (const std::vector<int>& pairs : before) {
    SCOPED_TRACE(pairs.size());
    Channel cc1(0);
    cc1.Feed(pairs);
    cc1.Feed({0x1420, 0x1140, 0x4300});  // RCL, "C" built on row 1
    ASSERT_EQ(1, cc1.PopOnEditWindow());
    cc1.Drop();
    cc1.Feed(0x14, 0x2F);
    EXPECT_EQ((Blocks{"22 8C 01", "22 89 02"}), cc1.Blocks());
    EXPECT_EQ(-1, cc1.RollUpWindow());
    EXPECT_EQ(-1, cc1.PaintOnWindow());
    EXPECT_EQ(1, cc1.DisplayedPopOnWindow());
  }
}

TEST(ChannelHandlers, EraseCommandsDeleteTheirWindows) {
  Channel cc1(0);
  cc1.Feed(0x14, 0x60);
  cc1.Feed(0x14, 0x2F);  // window 0 on screen
  cc1.Drop();
  cc1.Feed(0x14, 0x2E);  // ENM: every hidden window
  EXPECT_EQ(Blocks{"22 8C FE"}, cc1.Blocks());
  cc1.Feed(0x14, 0x2C);  // EDM: the displayed one
  EXPECT_EQ(Blocks{"22 8C 01"}, cc1.Blocks());
  EXPECT_EQ(-1, cc1.DisplayedPopOnWindow());
  EXPECT_EQ(1, cc1.LastPopOnWindow());
  cc1.Feed(0x14, 0x2C);  // nothing left to delete
  EXPECT_EQ(Blocks{}, cc1.Blocks());

  Channel rollUp(0);
  rollUp.Feed(0x14, 0x25);
  rollUp.Drop();
  rollUp.Feed(0x14, 0x2C);
  EXPECT_EQ(Blocks{"22 8C 01"}, rollUp.Blocks());
  EXPECT_EQ(-1, rollUp.RollUpWindow());

  Channel text1(4);
  text1.Feed(0x14, 0x2A);
  text1.Drop();
  text1.Feed(0x14, 0x2C);
  text1.Feed(0x14, 0x2E);
  EXPECT_EQ(Blocks{}, text1.Blocks());
}

TEST(ChannelHandlers, TextRestartAndResumeTextDisplay) {
  Channel text1(4);
  text1.Feed(0x14, 0x2A);
  EXPECT_EQ((Blocks{"A2 8C FB", "A2 88 04", "A7 9A 3B 00 00 0E 1F 24", "A5 97 00 00 0C 10",
                    "A3 90 05 03", "A4 91 3F 00 3F"}),
            text1.Blocks());
  text1.Feed(0x14, 0x2B);
  EXPECT_EQ((Blocks{"A2 8C FB", "A7 9A 3B 00 00 0E 1F 24", "A5 97 00 00 0C 10", "A3 90 05 03",
                    "A4 91 3F 00 3F"}),
            text1.Blocks());
  text1.Feed(0x41, 0x00);
  text1.Feed(0x14, 0x2D);  // CR moves to row 2
  EXPECT_EQ((Blocks{"A1 41", "A1 0D", "A3 90 05 03", "A4 91 3F 00 3F", "A3 92 01 00"}),
            text1.Blocks());

  Channel cc1(0);
  cc1.Feed(0x14, 0x2A);
  cc1.Feed(0x14, 0x2B);
  EXPECT_EQ(Blocks{}, cc1.Blocks());
}

TEST(ChannelHandlers, MidRowTabAndFlash) {
  Channel cc1(0);
  cc1.Feed(0x14, 0x60);
  cc1.Drop();
  cc1.Feed(0x11, 0x29);  // mid-row red underline
  EXPECT_EQ((Blocks{"21 20", "24 91 30 00 30", "23 90 05 43"}), cc1.Blocks());
  cc1.Feed(0x17, 0x22);  // tab 2: column 2 + 2
  EXPECT_EQ(Blocks{"23 92 00 03"}, cc1.Blocks());
  cc1.Feed(0x14, 0x28);  // FON
  EXPECT_EQ((Blocks{"21 20", "24 91 70 00 30"}), cc1.Blocks());
  cc1.Feed(0x17, 0x24);  // character set: 608 only
  cc1.Feed(0x10, 0x20);  // background: 608 only
  EXPECT_EQ(Blocks{}, cc1.Blocks());

  // With no window a tab offset has nowhere to move a pen; a mid-row code,
  // like a character, defines the window first, on the cursor row.
  Channel none(0);
  none.Feed(0x17, 0x21);
  EXPECT_EQ(Blocks{}, none.Blocks());
  none.Feed(0x11, 0x20);
  EXPECT_EQ((Blocks{"27 98 1B 46 00 00 1F 14", "23 90 05 03", "24 91 3F 00 3F", "23 92 00 01",
                    "21 20", "24 91 3F 00 3F", "23 90 05 03"}),
            none.Blocks());
}

}  // namespace
