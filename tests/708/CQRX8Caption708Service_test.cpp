/*
 * Tests a 708 caption service from both ends: command bytes go in through AddCommandsToQueue and
 * come back as service blocks, or go through ParseCommand and show up as handler calls, window
 * state or debug text. The queue tests drain the same service they filled, so each check also
 * leaves it empty for the next one. Parser tests mostly define a window first, because attribute
 * commands change only a defined current window. Debug output is collected in a line list shared
 * between tests, which therefore has to be cleared before a test counts or joins lines.
 */
#include "caption/708/CQRX8Caption708Service.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/CaptureLines.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Drains a service's queue into whole blocks, header included.
std::vector<Bytes> Drain(CQRX8Caption708Service& s) {
  // Each GetServiceBlock call removes one block and returns its size with the header, and 0 ends
  // the loop. The service is left empty, so a test can queue more and drain again.
  std::vector<Bytes> out;
  // The largest block is 33 bytes: one header byte, the extra number byte used from service 7 up,
  // and 31 bytes of commands.
  uint8_t buf[64];
  int n;
  while ((n = s.GetServiceBlock(buf)) > 0) out.emplace_back(buf, buf + n);
  return out;
}

// Init must run before anything is queued, because the number it sets is written into the block
// headers. Tests that only parse or dump construct the service directly instead.
std::unique_ptr<CQRX8Caption708Service> NumberedService(int n) {
  auto s = std::make_unique<CQRX8Caption708Service>();
  s->Init(n);
  return s;
}

// The length comes from the leading bytes alone, not from how many bytes were passed: 0x17 by
// itself still measures 2, and 0x98 with one parameter measures 7. The result is 0 only when a
// byte needed for measuring is absent, as with a lone 0x10 or with 0x10 0x93. In the variable form
// the low five bits of the third byte count the data after three leading bytes, so 0x45 gives 3 +
// 5 = 8 and 0x1F gives 3 + 31 = 34.
TEST(ServiceCommandLength, Table) {
  struct Case {
    Bytes data;
    int length;
  } cases[] = {
      {{0x00}, 1},        {{0x0F}, 1},        {{0x11, 0}, 2},        {{0x17}, 2},
      {{0x18}, 3},        {{0x1F}, 3},        {{0x20}, 1},           {{0x7F}, 1},
      {{0x80}, 1},        {{0x87}, 1},        {{0x88}, 2},           {{0x8D}, 2},
      {{0x8E}, 1},        {{0x8F}, 1},        {{0x90}, 3},           {{0x91}, 4},
      {{0x92}, 3},        {{0x93}, 1},        {{0x96}, 1},           {{0x97}, 5},
      {{0x98, 0x38}, 7},  {{0x9F}, 7},        {{0xA0}, 1},           {{0xFF}, 1},
      {{0x10}, 0},        {{0x10, 0x00}, 2},  {{0x10, 0x08}, 3},     {{0x10, 0x10}, 4},
      {{0x10, 0x18}, 5},  {{0x10, 0x20}, 2},  {{0x10, 0x7F}, 2},     {{0x10, 0x80}, 6},
      {{0x10, 0x88}, 7},  {{0x10, 0x93}, 0},  {{0x10, 0x93, 0x45}, 8}, {{0x10, 0x9F, 0x1F}, 34},
      {{0x10, 0xA0}, 2},  {{0x10, 0xFF}, 2},
  };
  CQRX8Caption708Service s;
  for (const Case& c : cases) {
    EXPECT_EQ(c.length, s.GetCommandLength(c.data.data(), static_cast<int>(c.data.size())))
        << "first byte 0x" << std::hex << int(c.data[0]);
  }
  // A null pointer and a zero count both measure 0, the same answer as for a command that cannot
  // be measured yet.
  EXPECT_EQ(0, s.GetCommandLength(nullptr, 3));
  uint8_t b = 0x41;
  EXPECT_EQ(0, s.GetCommandLength(&b, 0));
}

// The first header byte holds the service number in its top three bits and the data size in the
// low five. Service 6 with 3 bytes gives 6 << 5 | 3 = 0xC3. From 7 up the top bits stay at 7,
// giving 0xE3, and the real number follows in a byte of its own, which the size does not count.
TEST(ServiceQueueing, HeaderFormFollowsTheServiceNumber) {
  const uint8_t spa[] = {0x90, 0x05, 0x00};
  struct Case {
    int service;
    Bytes block;
  } cases[] = {
      {6, {0xC3, 0x90, 0x05, 0x00}},
      {7, {0xE3, 0x07, 0x90, 0x05, 0x00}},
      {63, {0xE3, 0x3F, 0x90, 0x05, 0x00}},
  };
  for (const Case& c : cases) {
    auto s = NumberedService(c.service);
    EXPECT_EQ(0, s->AddCommandsToQueue(spa, 3));
    EXPECT_EQ(std::vector<Bytes>{c.block}, Drain(*s)) << c.service;
  }
}

// Header 0x21 is service 1 with one data byte. A return of 1 does not mean that nothing was
// queued: commands ahead of the truncated one stay in the queue.
TEST(ServiceQueueing, OneBlockPerCommandAndStopsAtATruncatedCommand) {
  auto s = NumberedService(1);
  const uint8_t text[] = {0x41, 0x42, 0x03};
  EXPECT_EQ(0, s->AddCommandsToQueue(text, 3));
  EXPECT_EQ((std::vector<Bytes>{{0x21, 0x41}, {0x21, 0x42}, {0x21, 0x03}}), Drain(*s));

  struct Case {
    Bytes data;
  } cut[] = {
      {{0x41, 0x98, 0x38, 0x00, 0x00, 0x00}},  // DF0 with 5 of 7 bytes
      {{0x41, 0x10}},                          // lone EXT1
      {{0x41, 0x10, 0x93}},                    // variable length without its length byte
      {{0x41, 0x10, 0x93, 0x05, 0x01}},        // stated length past the data
  };
  // The same service is used for every case, so draining inside the loop keeps one case's block
  // out of the next comparison.
  for (const Case& c : cut) {
    EXPECT_EQ(1, s->AddCommandsToQueue(c.data.data(), static_cast<int>(c.data.size())));
    EXPECT_EQ((std::vector<Bytes>{{0x21, 0x41}}), Drain(*s));
  }
  // An empty input counts as success, whereas a null pointer with a nonzero count is an error.
  // Neither queues a block.
  EXPECT_EQ(0, s->AddCommandsToQueue(text, 0));
  EXPECT_EQ(1, s->AddCommandsToQueue(nullptr, 2));
  EXPECT_TRUE(Drain(*s).empty());
}

// The size field has five bits, so a block carries at most 31 bytes of commands. A 34-byte command
// is not split over two blocks but rejected with 1.
TEST(ServiceQueueing, CommandLongerThanABlockIsRefusedWhole) {
  auto s = NumberedService(1);
  uint8_t data[34] = {0x10, 0x9F, 0x1F};
  for (int i = 3; i < 34; i++) data[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(1, s->AddCommandsToQueue(data, 34));
  // PeekServiceBlock accepts null for every output, which lets it serve as a plain test for an
  // empty queue.
  EXPECT_EQ(0, s->PeekServiceBlock(nullptr, nullptr, nullptr, nullptr));
  // 31 bytes (length field 28) still fit one block.
  data[2] = 0x1C;
  EXPECT_EQ(0, s->AddCommandsToQueue(data, 31));
  int total = 0, block = 0;
  EXPECT_EQ(1, s->PeekServiceBlock(&total, &block, nullptr, nullptr));
  // The total counts the header byte and the block size does not: 1 + 31 = 32.
  EXPECT_EQ(32, total);
  EXPECT_EQ(31, block);
}

TEST(ServiceQueueing, FullQueueDropsThatBlockAndGoesOn) {
  auto s = NumberedService(3);
  uint8_t data[31];
  std::fill(data, data + 31, 0x41);
  // 1023 bytes of 2-byte blocks: 511 fit, the rest are refused one by one.
  testing::internal::CaptureStdout();
  // Every 0x41 is a complete command, so each call tries to add 31 separate blocks, 17 * 31 = 527
  // in all. The return value is left unchecked here, as the printed lines do the counting.
  for (int i = 0; i < 17; i++) s->AddCommandsToQueue(data, 31);
  const std::string out = testing::internal::GetCapturedStdout();
  // This message goes to standard output rather than to the debug print function, hence the stdout
  // capture around the loop. The number in brackets is the service number.
  const std::string line = "AddServiceBlockToQueue: ERROR - [3] Queue Full!\n";
  size_t count = 0;
  for (size_t pos = out.find(line); pos != std::string::npos; pos = out.find(line, pos + 1))
    count++;
  // 511 two-byte blocks take 1022 of the 1023 bytes, and the one byte left cannot hold another.
  // The other 527 - 511 = 16 blocks must each have printed one line.
  EXPECT_EQ(17u * 31u - 511u, count);
  EXPECT_EQ(511u, Drain(*s).size());
}

TEST(ServiceLifecycle, ResetKeepsNumberAndTag) {
  auto s = NumberedService(3);
  // One character followed by a seven-byte DF3, so the same array supplies both queue content and,
  // from offset 1, a window definition.
  const uint8_t cmds[] = {0x41, 0x9B, 0x38, 0x00, 0x00, 0x00, 0x1F, 0x12};
  s->AddCommandsToQueue(cmds, 8);
  s->ParseCommand(cmds + 1, 7);
  // Checking for window 3 first makes sure that the 0 expected after Reset is a real change and
  // not the starting value.
  EXPECT_EQ(3, s->GetCurrentWindow());
  s->Reset();
  EXPECT_EQ(0, s->PeekServiceBlock(nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(0, s->GetCurrentWindow());
  EXPECT_EQ(3, s->GetServiceRecord().serviceNumber);
  EXPECT_EQ(0, s->GetWindow(3).IsDefined());
  EXPECT_STREQ("[3]", s->GetChannelName());

  // A null record is refused with 0. Here 1 means success, the reverse of AddCommandsToQueue.
  EXPECT_EQ(0, s->SetServiceInfo(nullptr));
  ServiceRecord r = s->GetServiceRecord();
  r.serviceNumber = 12;
  r.active = 1;
  r.line21Field = 1;
  EXPECT_EQ(1, s->SetServiceInfo(&r));
  EXPECT_EQ(12, s->GetServiceRecord().serviceNumber);
  EXPECT_EQ(1, s->GetServiceRecord().line21Field);
  // The channel name follows the number on each SetServiceInfo call: 12 has no name and yields an
  // empty string, and going back to 5 brings a bracketed name again.
  EXPECT_STREQ("", s->GetChannelName());
  r.serviceNumber = 5;
  s->SetServiceInfo(&r);
  EXPECT_STREQ("[5]", s->GetChannelName());
}

// Records every handler call the parser makes.
class RecordingService : public CQRX8Caption708Service {
 public:
  std::vector<std::string> calls;
  void Note(const std::string& s) { calls.push_back(s); }
  // Records the code and set, then forwards to the base class so that normal character handling
  // still runs. The buffer is ample for a two-digit code and any int.
  void AddCharacter(uint8_t code, int set) override {
    char t[32];
    snprintf(t, sizeof t, "char %02x/%d", code, set);
    Note(t);
    CQRX8Caption708Service::AddCharacter(code, set);
  }
  // This handler and the ones after it down to DelayCancel only record the call, so the base
  // behaviour does not run for them.
  void EndOfText() override { Note("ETX"); }
  void Backspace() override { Note("BS"); }
  void FormFeed() override { Note("FF"); }
  void CarriageReturn() override { Note("CR"); }
  void HorizontalCarriageReturn() override { Note("HCR"); }
  void Delay(int t) override { Note("DLY " + std::to_string(t)); }
  void DelayCancel() override { Note("DLC"); }
  // The bitmap is noted before the base class acts on it, so the record shows exactly what the
  // parser passed.
  void ClearWindows(uint8_t b) override {
    Note("CLW " + std::to_string(b));
    CQRX8Caption708Service::ClearWindows(b);
  }
};

// The number after the slash tells the character set: 1 for G0, 3 for G1, 5 for G2 and 7 for G3.
// For the last two the code is the byte after 0x10, so 0x10 0x25 is reported as 25/5. Commands
// with no handler still return their full length, which lets a caller step over them, while 0
// means that the command is incomplete and nothing was called.
TEST(ServiceParse, DispatchTable) {
  struct Case {
    Bytes data;
    int length;
    std::vector<std::string> calls;
  } cases[] = {
      {{0x41}, 1, {"char 41/1"}},
      {{0x10, 0x25}, 2, {"char 25/5"}},
      {{0xA9}, 1, {"char a9/3"}},
      {{0x10, 0xA0}, 2, {"char a0/7"}},
      {{0x10, 0x88, 1, 2, 3, 4, 5}, 7, {}},
      {{0x10, 0x05}, 2, {}},
      {{0x18, 0x01, 0x02}, 3, {}},
      {{0x00}, 1, {}},
      {{0x03}, 1, {"ETX"}},
      {{0x08}, 1, {"BS"}},
      {{0x0C}, 1, {"FF"}},
      {{0x0D}, 1, {"CR"}},
      {{0x0E}, 1, {"HCR"}},
      {{0x8D, 0x0A}, 2, {"DLY 10"}},
      {{0x8E}, 1, {"DLC"}},
      {{0x88, 0xFF}, 2, {"CLW 255"}},
      {{0x94}, 1, {}},
      {{0x10}, 0, {}},
      {{0x98, 0x38}, 0, {}},  // shorter than its measured length
  };
  for (const Case& c : cases) {
    // A fresh recorder for each case keeps calls and window state from carrying over.
    RecordingService s;
    EXPECT_EQ(c.length, s.ParseCommand(c.data.data(), static_cast<int>(c.data.size())))
        << std::hex << int(c.data[0]);
    EXPECT_EQ(c.calls, s.calls) << std::hex << int(c.data[0]);
  }
}

TEST(ServiceParse, BadParamsLineOnlyUnderErrors) {
  CQRX8Caption708Service s;
  testlines::Lines().clear();
  s.SetDebugPrintFunction(testlines::Capture);
  // The return value is 0 whatever the flags are; only the printed line depends on them.
  EXPECT_EQ(0, s.ParseCommand(nullptr, 3));
  EXPECT_TRUE(testlines::Lines().empty());
  s.SetDebugFlags(kDebugErrors);
  uint8_t b = 0x41;
  EXPECT_EQ(0, s.ParseCommand(&b, 0));
  ASSERT_EQ(1u, testlines::Lines().size());
  // ParseCommand reports bad parameters with the same text as DebugParseCommand, including that
  // method's name.
  EXPECT_EQ("ERROR: DebugParseCommand() - bad params\n", testlines::Lines()[0].text);
  EXPECT_EQ(kDebugErrors, testlines::Lines()[0].category);
}

TEST(ServiceParse, DefineWindowDecodesAndBecomesCurrent) {
  CQRX8Caption708Service s;
  testlines::Lines().clear();
  s.SetDebugPrintFunction(testlines::Capture);
  s.SetDebugFlags(kDebug708);
  // 0x9B is DF3, the low three bits picking the window. 0x38 sets visible and both locks with
  // priority 0, and 0x12 is binary 010 010, window style 2 and pen style 2. Row and column counts
  // are stored as sent, so 31 stays 31.
  const uint8_t df3[] = {0x9B, 0x38, 0x00, 0x00, 0x00, 0x1F, 0x12};
  EXPECT_EQ(7, s.ParseCommand(df3, 7));
  const CQRX8Caption708Window& w = s.GetWindow(3);
  EXPECT_EQ(1, w.IsDefined());
  EXPECT_EQ(1, w.GetWindowParameters().visible);
  EXPECT_EQ(1, w.GetWindowParameters().rowLock);
  EXPECT_EQ(1, w.GetWindowParameters().colLock);
  EXPECT_EQ(0, w.GetWindowParameters().priority);
  EXPECT_EQ(0, w.GetWindowParameters().rowCount);
  EXPECT_EQ(31, w.GetWindowParameters().colCount);
  EXPECT_EQ(2, w.GetWindowParameters().windowStyleID);
  EXPECT_EQ(2, w.GetWindowParameters().penStyleID);
  EXPECT_EQ(3, s.GetCurrentWindow());
  ASSERT_FALSE(testlines::Lines().empty());
  // With kDebug708 set, parsing a definition dumps the window's parameters under the number of the
  // window just defined.
  EXPECT_EQ("Window [3] Parameters:\n", testlines::Lines()[0].text);

  // Every DF field at its own bits.
  const uint8_t df5[] = {0x9D, 0x07, 0xFF, 0xAB, 0x8F, 0x3F, 0x3F};
  s.ParseCommand(df5, 7);
  // In 0xFF the top bit is relativePos and the other seven are anchorV, 127. 0x8F splits into
  // anchor point 8 and row count 15. The first parameter, 0x07, has the visible and lock bits
  // clear and leaves priority 7.
  const WindowParameters& p = s.GetWindow(5).GetWindowParameters();
  EXPECT_EQ(0, p.visible);
  EXPECT_EQ(7, p.priority);
  EXPECT_EQ(1, p.relativePos);
  EXPECT_EQ(127, p.anchorV);
  EXPECT_EQ(0xAB, p.anchorH);
  EXPECT_EQ(8, p.anchorPt);
  EXPECT_EQ(15, p.rowCount);
  EXPECT_EQ(63, p.colCount);
  EXPECT_EQ(7, p.windowStyleID);
  EXPECT_EQ(7, p.penStyleID);
  EXPECT_EQ(5, s.GetCurrentWindow());
}

TEST(ServiceParse, AttributeCommandsDecodeOnTheCurrentDefinedWindow) {
  CQRX8Caption708Service s;
  // Window 0 has to be defined first, as the attribute commands below would otherwise be ignored.
  const uint8_t df0[] = {0x98, 0x38, 0x00, 0x00, 0x00, 0x1F, 0x12};
  s.ParseCommand(df0, 7);
  // The border type is spread over two bytes: 0x40 gives its low two bits, 1, and the top bit of
  // 0x80 adds 4, making 5.
  const uint8_t swa[] = {0x97, 0x00, 0x40, 0x80, 0x00};
  EXPECT_EQ(5, s.ParseCommand(swa, 5));
  EXPECT_EQ(5, s.GetWindow(0).GetWindowAttributes().borderType);
  // 0xE4 is 11 10 01 00, so opacity 3 and colour 2/1/0. In 0x2D the top two bits are 0, and so is
  // the top bit of 0x7B, which brings the border type back from 5 to 0. In 0xA6 the high half is
  // the speed, 10.
  const uint8_t swa2[] = {0x97, 0xE4, 0x2D, 0x7B, 0xA6};
  s.ParseCommand(swa2, 5);
  const WindowAttributes& a = s.GetWindow(0).GetWindowAttributes();
  EXPECT_EQ(3, a.fillColor.opacity);
  EXPECT_EQ(2, a.fillColor.red);
  EXPECT_EQ(1, a.fillColor.green);
  EXPECT_EQ(0, a.fillColor.blue);
  EXPECT_EQ(0, a.borderType);
  EXPECT_EQ(2, a.borderColor.red);
  EXPECT_EQ(3, a.borderColor.green);
  EXPECT_EQ(1, a.borderColor.blue);
  EXPECT_EQ(1, a.wordWrap);
  EXPECT_EQ(3, a.printDirection);
  EXPECT_EQ(2, a.scrollDirection);
  EXPECT_EQ(3, a.justify);
  EXPECT_EQ(10, a.effectSpeed);
  EXPECT_EQ(1, a.effectDirection);
  EXPECT_EQ(2, a.displayEffect);

  // 0x5E is 0101 11 10: text tag 5, offset 3, size 2. 0xEA is 1 1 101 010: italics, underline,
  // edge type 5, font style 2.
  const uint8_t spa[] = {0x90, 0x5E, 0xEA};
  EXPECT_EQ(3, s.ParseCommand(spa, 3));
  const PenAttributes& pa = s.GetWindow(0).GetPenAttributes();
  EXPECT_EQ(2, pa.penSize);
  EXPECT_EQ(3, pa.offset);
  EXPECT_EQ(5, pa.textTag);
  EXPECT_EQ(2, pa.fontStyle);
  EXPECT_EQ(5, pa.edgeType);
  EXPECT_EQ(1, pa.underline);
  EXPECT_EQ(1, pa.italics);

  // Each byte packs two-bit fields, so 0x2A is 00 10 10 10, opacity 0 and 2/2/2. The edge byte
  // 0x15 is read for its colour only.
  const uint8_t spc[] = {0x91, 0x2A, 0xC0, 0x15};
  EXPECT_EQ(4, s.ParseCommand(spc, 4));
  const PenColor& c = s.GetWindow(0).GetPenColor();
  EXPECT_EQ(0, c.foreground.opacity);
  EXPECT_EQ(2, c.foreground.red);
  EXPECT_EQ(2, c.foreground.green);
  EXPECT_EQ(2, c.foreground.blue);
  EXPECT_EQ(3, c.background.opacity);
  EXPECT_EQ(0, c.background.red);
  EXPECT_EQ(1, c.edge.red);
  EXPECT_EQ(1, c.edge.green);
  EXPECT_EQ(1, c.edge.blue);

  // The set upper bits must be dropped: 0xF4 gives row 4 and 0xCA gives column 10.
  const uint8_t spl[] = {0x92, 0xF4, 0xCA};
  EXPECT_EQ(3, s.ParseCommand(spl, 3));
  EXPECT_EQ(4, s.GetWindow(0).GetPenLocation().row);
  EXPECT_EQ(10, s.GetWindow(0).GetPenLocation().column);
}

TEST(ServiceParse, WindowBitmapsAndUndefinedWindows) {
  CQRX8Caption708Service s;
  testlines::Lines().clear();
  s.SetDebugPrintFunction(testlines::Capture);
  s.SetDebugFlags(kDebug708);
  // SPC on the undefined current window: ignored, the dump shows the defaults.
  const uint8_t spc[] = {0x91, 0x2A, 0x00, 0x15};
  s.ParseCommand(spc, 4);
  EXPECT_EQ(3, s.GetWindow(0).GetPenColor().foreground.red);
  EXPECT_EQ(
      "Window [0] Pen Color:\n   fg opacity = 0\n   fg r/g/b   = 3/3/3\n   bg opacity = 0\n"
      "   bg r/g/b   = 0/0/0\n   edge r/g/b = 3/3/3\n",
      testlines::Joined());
  // Turns the dumps off, since the rest of the test looks at window state only.
  s.SetDebugFlags(0);

  const uint8_t dsw[] = {0x89, 0x01};
  s.ParseCommand(dsw, 2);  // acts on the undefined window too
  EXPECT_EQ(1, s.GetWindow(0).IsVisible());
  // Bits 0 and 1 address windows 0 and 1. Window 0 starts visible and window 1 hidden, so two
  // toggles restore both and the third swaps them.
  const uint8_t tgw[] = {0x8B, 0x03};
  s.ParseCommand(tgw, 2);
  s.ParseCommand(tgw, 2);
  EXPECT_EQ(1, s.GetWindow(0).IsVisible());
  EXPECT_EQ(0, s.GetWindow(1).IsVisible());
  s.ParseCommand(tgw, 2);
  EXPECT_EQ(0, s.GetWindow(0).IsVisible());
  EXPECT_EQ(1, s.GetWindow(1).IsVisible());
  const uint8_t hdw[] = {0x8A, 0xFF};
  s.ParseCommand(hdw, 2);
  EXPECT_EQ(0, s.GetWindow(1).IsVisible());

  const uint8_t df0[] = {0x98, 0x38, 0x00, 0x00, 0x00, 0x1F, 0x12};
  const uint8_t df7[] = {0x9F, 0x38, 0x00, 0x00, 0x00, 0x1F, 0x12};
  s.ParseCommand(df0, 7);
  s.ParseCommand(df7, 7);
  // Window 2 was never defined, yet it can still be made current.
  const uint8_t cw2[] = {0x82};
  s.ParseCommand(cw2, 1);
  EXPECT_EQ(2, s.GetCurrentWindow());
  // 0x81 has bits 7 and 0 set, so exactly the two defined windows are deleted. The current window
  // is not among them and stays 2.
  const uint8_t dlw[] = {0x8C, 0x81};
  EXPECT_EQ(2, s.ParseCommand(dlw, 2));
  EXPECT_EQ(0, s.GetWindow(0).IsDefined());
  EXPECT_EQ(0, s.GetWindow(7).IsDefined());
  // A deleted window keeps its own id, so later commands and dumps for that slot still carry the
  // right number.
  EXPECT_EQ(0, s.GetWindow(0).GetId());
  EXPECT_EQ(7, s.GetWindow(7).GetId());
  EXPECT_EQ(2, s.GetCurrentWindow());
}

TEST(ServiceParse, ResetCommandReinitialisesTheService) {
  auto s = NumberedService(1);
  const uint8_t text[] = {0x41};
  // This block is left in the queue on purpose, so that the parsed reset has something to discard.
  s->AddCommandsToQueue(text, 1);
  const uint8_t rst[] = {0x8F};
  EXPECT_EQ(1, s->ParseCommand(rst, 1));
  // RST resets the whole service as its reset does, queue included.
  EXPECT_EQ(0, s->PeekServiceBlock(nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(1, s->GetServiceRecord().serviceNumber);
}

class ServiceDump : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list outlives a single test, so lines from an earlier one would otherwise end up in
    // Joined().
    testlines::Lines().clear();
    s.SetDebugPrintFunction(testlines::Capture);
    s.SetDebugFlags(kDebug708);
  }
  // Returns the command's length, or 0 when the bytes do not hold a whole command; the text itself
  // goes to the captured lines.
  int Dump(const Bytes& b) { return s.DebugParseCommand(b.data(), static_cast<int>(b.size())); }
  CQRX8Caption708Service s;
};

// Window bitmaps print with bit 7 on the left and a blank for each clear bit, so 0x06 becomes five
// blanks, 21 and one blank. Delays are shown in tenths of a second. For the variable form, 0x45 is
// type 1 in its top two bits and 5 data bytes in the rest; those five count towards the returned 8
// but are not printed.
TEST_F(ServiceDump, OneLineCommands) {
  struct Case {
    Bytes data;
    int length;
    const char* line;
  } cases[] = {
      {{0x41}, 1, "         0x41: G0 Data - 'A'\n"},
      {{0x0D}, 1, "         0x0d: C0 Data - [CR]\n"},
      {{0x01}, 1, "         0x01: C0 Data - [???]\n"},
      {{0x11, 0x22}, 2, "         0x11 0x22: C0 Data - [???]  2-byte command\n"},
      {{0x18, 0x01, 0x02}, 3, "         0x18 0x01 0x02: C0 Data - [P16]  3-byte command\n"},
      {{0x19, 0x01, 0x02}, 3, "         0x19 0x01 0x02: C0 Data - [???]  3-byte command\n"},
      {{0x83}, 1, "         0x83: C1 Data - [CW3], Set Current Window = 3\n"},
      {{0x8C, 0x81}, 2, "         0x8c: C1 Data - [DLW], DeleteWindows 0x81 (7      0)\n"},
      {{0x88, 0x06}, 2, "         0x88: C1 Data - [CLW], ClearWindows 0x06 (     21 )\n"},
      {{0x89, 0xFF}, 2, "         0x89: C1 Data - [DSW], DisplayWindows 0xff (76543210)\n"},
      {{0x8A, 0x00}, 2, "         0x8a: C1 Data - [HDW], HideWindows 0x00 (        )\n"},
      {{0x8B, 0x10}, 2, "         0x8b: C1 Data - [TGW], ToggleWindows 0x10 (   4    )\n"},
      {{0x8D, 0x0A}, 2, "         0x8d: C1 Data - [DLY], Delay = 10/10 seconds\n"},
      {{0x8E}, 1, "         0x8e: C1 Data - [DLC], DelayCancel\n"},
      {{0x8F}, 1, "         0x8f: C1 Data - [RST], Reset\n"},
      {{0x92, 0xF4, 0xCA}, 3, "         0x92: C1 Data - [SPL], SetPenLocation, row = 4, column = 10\n"},
      {{0x95}, 1, "         0x95: C1 Data - [???]\n"},
      {{0xC1}, 1, "         0xc1: G1 Data\n"},
      {{0x10, 0x30}, 2, "         0x10 0x30: G2 Data - [EXT1], [Block]  (2-byte code)\n"},
      {{0x10, 0x33}, 2, "         0x10 0x33: G2 Data - [EXT1], \"  (2-byte code)\n"},
      {{0x10, 0x40}, 2, "         0x10 0x40: G2 Data - [EXT1], ???  (2-byte code)\n"},
      {{0x10, 0xA0}, 2, "         0x10 0xa0: G3 Data - [EXT1], CC  (2-byte code)\n"},
      {{0x10, 0xA1}, 2, "         0x10 0xa1: G3 Data - [EXT1], ???  (2-byte code)\n"},
      {{0x10, 0x01}, 2, "         0x10 0x01: C2 Data - [EXT1], ???  (2-byte code)\n"},
      {{0x10, 0x08, 0x07}, 3, "         0x10 0x08 0x07: C2 Data - [EXT1], ??? ???  (3-byte code)\n"},
      {{0x10, 0x10, 1, 2}, 4,
       "         0x10 0x10 0x01 0x02: C2 Data - [EXT1], ??? ??? ??? (4-byte code)\n"},
      {{0x10, 0x18, 1, 2, 3}, 5,
       "         0x10 0x18 0x01 0x02 0x03: C2 Data - [EXT1], ??? ??? ??? ??? (5-byte code)\n"},
      {{0x10, 0x80, 1, 2, 3, 4}, 6,
       "         0x10 0x80 0x01 0x02 0x03 0x04: C3 Data - [EXT1], ??? ??? ??? ??? ??? (6-byte "
       "code)\n"},
      {{0x10, 0x88, 1, 2, 3, 4, 5}, 7,
       "         0x10 0x88 0x01 0x02 0x03 0x04 0x05: C3 Data - [EXT1], ??? ??? ??? ??? ??? ??? "
       "(7-byte code)\n"},
      {{0x10, 0x93, 0x45, 1, 2, 3, 4, 5}, 8,
       "         0x10 0x93 0x45: C3 Data - [EXT1], ??? ??? variable length (type 1: 5 data "
       "bytes) code\n"},
  };
  for (const Case& c : cases) {
    testlines::Lines().clear();
    EXPECT_EQ(c.length, Dump(c.data));
    EXPECT_EQ(c.line, testlines::Joined());
  }
}

TEST_F(ServiceDump, ParameterLines) {
  EXPECT_EQ(7, Dump({0x9A, 0x38, 0x00, 0x00, 0x00, 0x1F, 0x12}));
  // Parameter lines are indented by 34 spaces. Counts print as transmitted with (+1) beside them,
  // so 31 stands for 32 columns.
  const std::string ind(34, ' ');
  EXPECT_EQ("         0x9a: C1 Data - [DF2], DefineWindow2\n" + ind + "visible   = 1\n" + ind +
                "row lock  = 1\n" + ind + "col lock  = 1\n" + ind + "priority  = 0\n" + ind +
                "rel pos   = 0\n" + ind + "anchor V  = 0\n" + ind + "anchor H  = 0\n" + ind +
                "anchor pt = 0\n" + ind + "row count = 0 (+1)\n" + ind + "col count = 31 (+1)\n" +
                ind + "wnd style = 2\n" + ind + "pen style = 2\n",
            testlines::Joined());
  testlines::Lines().clear();
  EXPECT_EQ(3, Dump({0x90, 0x5E, 0xEA}));
  EXPECT_EQ("         0x90: C1 Data - [SPA], SetPenAttributes\n" + ind + "text tag   = 5\n" + ind +
                "offset     = 3\n" + ind + "pen size   = 2\n" + ind + "italics    = 1\n" + ind +
                "underline  = 1\n" + ind + "edge type  = 5\n" + ind + "font style = 2\n",
            testlines::Joined());
  testlines::Lines().clear();
  EXPECT_EQ(4, Dump({0x91, 0x2A, 0xC0, 0x15}));
  EXPECT_EQ("         0x91: C1 Data - [SPC], SetPenColor\n" + ind + "fg opacity = 0\n" + ind +
                "fg r/g/b   = 2/2/2\n" + ind + "bg opacity = 3\n" + ind + "bg r/g/b   = 0/0/0\n" +
                ind + "edge r/g/b = 1/1/1\n",
            testlines::Joined());
  testlines::Lines().clear();
  // Differs from the earlier attribute bytes in the border type: 0x6D contributes 1 and the top
  // bit of 0xFB adds 4, which prints as 5.
  EXPECT_EQ(5, Dump({0x97, 0xE4, 0x6D, 0xFB, 0xA6}));
  EXPECT_EQ("         0x97: C1 Data - [SWA], SetWindowAttributes\n" + ind + "fill opacity = 3\n" +
                ind + "fill r/g/b   = 2/1/0\n" + ind + "border type  = 5\n" + ind +
                "border r/g/b = 2/3/1\n" + ind + "word wrap    = 1\n" + ind + "print dir    = 3\n" +
                ind + "scroll dir   = 2\n" + ind + "justify      = 3\n" + ind +
                "effect speed = 10\n" + ind + "effect dir   = 1\n" + ind + "disp effect  = 2\n",
            testlines::Joined());
}

TEST_F(ServiceDump, NothingPastTheGivenBytesAndGating) {
  EXPECT_EQ(0, Dump({0x10}));
  EXPECT_EQ(0, Dump({0x98, 0x00}));  // DF0 needs 7 bytes
  EXPECT_EQ(0, Dump({0x10, 0x93, 0x05, 0x01}));
  EXPECT_TRUE(testlines::Lines().empty());
  EXPECT_EQ(0, s.DebugParseCommand(nullptr, 4));
  EXPECT_TRUE(testlines::Lines().empty());  // the error line needs 0x40
  s.SetDebugFlags(kDebugErrors);
  // With only the error category on, a valid command still returns its length but prints nothing,
  // so the single line counted below must come from the null call.
  EXPECT_EQ(1, Dump({0x41}));
  EXPECT_EQ(0, s.DebugParseCommand(nullptr, 4));
  ASSERT_EQ(1u, testlines::Lines().size());
  EXPECT_EQ("ERROR: DebugParseCommand() - bad params\n", testlines::Lines()[0].text);
  testlines::Lines().clear();
  // The flag word is shifted by the same 3 as the category; the print function then receives the
  // shifted value too.
  s.SetDebugFlags(kDebug708 << 3);
  s.SetDebugFlagShift(3);
  EXPECT_EQ(1, Dump({0x41}));
  ASSERT_EQ(1u, testlines::Lines().size());
  EXPECT_EQ(kDebug708 << 3, testlines::Lines()[0].category);
  // All flag bits are on, so only the shift of 32, past the width of the flag word, can keep this
  // dump silent. The length is still returned.
  s.SetDebugFlags(0xFFFFFFFF);
  s.SetDebugFlagShift(32);
  EXPECT_EQ(1, Dump({0x41}));
  // The list was not cleared, so the one line is still that of the shifted dump.
  EXPECT_EQ(1u, testlines::Lines().size());
}

}  // namespace
