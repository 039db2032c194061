/*
 * Exercises an XDS decoder by feeding it byte pairs and comparing both the text it prints and the
 * bytes its getters return. Packet builds the pairs, Feed sends them while capturing stdout, and
 * TypeOutput cuts the trace away so that a case can compare the decoded text alone. Printing
 * depends on a debug flag, which Traced sets on a new decoder. Collected bytes stay in a decoder
 * between calls, so the tables of packets build a new one per row, while the tests of appending,
 * capacity and reset reuse one on purpose.
 */
#include "caption/608/CQRX8XDSDecodeChannel608.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Pair = std::pair<uint8_t, uint8_t>;
using Pairs = std::vector<Pair>;
using D = CQRX8XDSDecodeChannel608;

// Expects every pair to be accepted with a return value of 1, even pairs of zeros or data beyond
// capacity. EXPECT_EQ does not leave the function on failure, so the capture started above is
// ended in each case; gtest allows only one stdout capture at a time.
std::string Feed(D& x, const Pairs& pairs, int field = 2) {
  testing::internal::CaptureStdout();
  for (const Pair& p : pairs) EXPECT_EQ(1, x.ParseXDSData(p.first, p.second, field));
  return testing::internal::GetCapturedStdout();
}

// The lines printed after the end line of the packet: the type's own output.
std::string TypeOutput(const std::string& all) {
  // Finds the first end line, so the text should hold one packet. The marker returned when there
  // is none keeps a lost end line from looking like a type that printed nothing.
  const size_t end = all.find("Class End");
  if (end == std::string::npos) return "(no end line)";
  return all.substr(all.find('\n', end) + 1);
}

// A packet: start code, data bytes (paired, a 0 padding an odd count), end code.
Pairs Packet(uint8_t c1, uint8_t c2, const std::vector<uint8_t>& data) {
  // Three data bytes 0x41 0x42 0x43 become the pairs (0x41, 0x42) and (0x43, 0x00); empty data
  // gives a start code followed directly by the end code. Bytes at even indexes open a pair, so a
  // value such as 0x01 or 0x0F there would be taken as a class or end code.
  Pairs p{{c1, c2}};
  for (size_t i = 0; i < data.size(); i += 2)
    p.emplace_back(data[i], i + 1 < data.size() ? data[i + 1] : 0);
  p.emplace_back(0x0F, 0x00);
  return p;
}

// Leaves out the terminating zero, so the size of the vector is the number of characters.
std::vector<uint8_t> Str(const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); }

D Traced() {
  D x;
  x.SetDebugFlags(kDebugXds);
  return x;
}

// Follows one packet from start to end. The zero that pads the last character shows in the hex
// column but adds no character to the trace or to the name.
TEST(XDSDecodeChannel608, ProgramNameTrace) {
  D x = Traced();
  EXPECT_EQ("   Field 2 [XDS]: 0x01  0x03 - Current Class Start, Type = Program Name\n"
            "   Field 2 [XDS]: 0x41  0x42 : A B\n"
            "   Field 2 [XDS]: 0x43  0x00 : C\n"
            "   Field 2 [XDS]: 0x0f  0x1d - Current Class End, Type = Program Name\n"
            "      Program Name = ABC\n",
            Feed(x, {{0x01, 0x03}, {0x41, 0x42}, {0x43, 0x00}, {0x0F, 0x1D}}));
  // The end code clears the type but leaves the class as it was.
  EXPECT_EQ(D::kTypeNone, x.GetType());
  EXPECT_EQ(D::kClassCurrent, x.GetClass());
}

TEST(XDSDecodeChannel608, OtherTraceLines) {
  D x = Traced();
  // Four pairs give three lines, because a pair of two zeros is not traced. The characters after
  // the colon are also missing when the second byte is a control value such as 0x05 or the first
  // byte is zero.
  EXPECT_EQ("   Field 2 [XDS]: 0x04  0x01 - Future Class Continue, Type = Unknown Type\n"
            "   Field 2 [XDS]: 0x41  0x05\n"
            "   Field 2 [XDS]: 0x00  0x41\n",
            Feed(x, {{0x04, 0x01}, {0x41, 0x05}, {0x00, 0x00}, {0x00, 0x41}}));
  // The class set by the earlier call still holds here, so the end code reports Future and an
  // unknown type. The field number in the trace comes from the argument of this call, not from the
  // packet's start.
  EXPECT_EQ("   Field 1 [XDS]: 0x0f  0x00 - Future Class End, Type = Unknown Type\n"
            "      Unknown Type!\n",
            Feed(x, {{0x0F, 0x00}}, 1));
  // An end code with no class: only the end line.
  D y = Traced();
  EXPECT_EQ("   Field 2 [XDS]: 0x0f  0x00 - Unknown Class End, Type = Unknown Type\n",
            Feed(y, {{0x0F, 0x00}}));
}

TEST(XDSDecodeChannel608, ContinueAppendsStartEmpties) {
  D x = Traced();
  Feed(x, {{0x01, 0x03}, {0x41, 0x42}});
  // A caption interrupts; the packet resumes with its continue code.
  Feed(x, {{0x02, 0x03}, {0x43, 0x44}});
  // Code 0x02 continues class 0x01, so CD is added behind the AB collected before it.
  EXPECT_STREQ("ABCD", x.GetTypeString(D::kTypeProgramName));
  EXPECT_EQ("      Program Name = ABCD\n", TypeOutput(Feed(x, {{0x0F, 0x00}})));
  // The start code drops the old ABCD; otherwise the name would read ABCDEF.
  EXPECT_EQ("      Program Name = EF\n", TypeOutput(Feed(x, Packet(0x01, 0x03, Str("EF")))));

  Feed(x, Packet(0x01, 0x01, {0x41, 0x42}));
  // This packet was already ended, yet the continue code still appends. An end code therefore must
  // not discard the collected bytes.
  Feed(x, {{0x02, 0x01}, {0x43, 0x44}});
  int n = 0;
  const uint8_t* b = x.GetTypeData(D::kTypeProgramID, &n);
  ASSERT_EQ(4, n);
  EXPECT_EQ(0, std::memcmp(b, "ABCD", 4));
  // The start code alone empties the type, before any new data arrives.
  Feed(x, {{0x01, 0x01}});
  x.GetTypeData(D::kTypeProgramID, &n);
  EXPECT_EQ(0, n);
}

// One row of the table: Packet turns the codes and data into pairs, and output is compared with
// everything printed after the end line.
struct TypeCase {
  uint8_t c1, c2;                 // start code
  // An odd count is padded with a zero that the decoder does not count, which is how rows one byte
  // short reach the incomplete message.
  std::vector<uint8_t> data;
  const char* output;             // printed at the end code
};

// Numbers sit in the low bits, below 0x40. For the Program ID, 0x5E gives 30 minutes, 0x4C gives
// 12 hours, 0x59 gives day 25 and 0x4C gives month 12, printed as 12/25 12:30. Channel numbers
// join two bytes, low six bits first: 0x45 0x42 is 5 + 2 * 64 = 133. In the Channel Map, 0x20 in
// the second byte marks a remapped channel, and a tune channel then precedes the identifier: 0x41
// 0x41 is 1 + 64 = 65.
TEST(XDSDecodeChannel608, EveryTypeCompleteAndIncomplete) {
  const TypeCase cases[] = {
      {0x01, 0x01, {0x5E, 0x4C, 0x59, 0x4C}, "      Program ID = 12/25 12:30\n"},
      {0x01, 0x01, {0x5E, 0x4C, 0x59}, "      Program ID data is incomplete\n"},
      {0x01, 0x02, {0x5E, 0x41, 0x4A, 0x40, 0x45, 0x40},
       "      Program Length = 01:30\n      Elapsed Time = 00:10:05\n"},
      {0x01, 0x02, {0x5E, 0x41, 0x4A, 0x40}, "      Program Length = 01:30\n      Elapsed Time = 00:10\n"},
      {0x01, 0x02, {0x5E, 0x41}, "      Program Length = 01:30\n"},
      {0x01, 0x02, {0x5E}, "      Length/Time-in-Show data is incomplete\n"},
      {0x01, 0x03, Str("Hi"), "      Program Name = Hi\n"},
      {0x01, 0x03, {}, "      Program Name = \n"},
      {0x01, 0x04, {0x20, 0x26}, "      Program Type[0] = 0x20\n      Program Type[1] = 0x26\n"},
      {0x01, 0x04, {}, "      Program Type data is incomplete\n"},
      {0x01, 0x05, {0x48, 0x4C},
       "      Content Advisory = US TV Parental Guidelines: TV-PG (Language )\n"},
      {0x01, 0x05, {0x48}, "      Content Advisory data is incomplete\n"},
      {0x01, 0x06, {0x41, 0x62}, "      Audio Services = 0x01 0x22\n"},
      {0x01, 0x06, {0x41}, "      Audio Services data is incomplete\n"},
      {0x01, 0x07, {0x41, 0x42, 0x43},
       "      Captioning Service[0] = 0x01\n      Captioning Service[1] = 0x02\n"
       "      Captioning Service[2] = 0x03\n"},
      {0x01, 0x07, {}, "      Captioning Services data is incomplete\n"},
      {0x01, 0x08, {0x48, 0x40}, "      Copy and Redistribution = 0x08 0x00\n"},
      {0x01, 0x08, {0x48}, "      Copy and Redistribution data is incomplete\n"},
      {0x01, 0x0C, {0x41, 0x42, 0x43, 0x44, 0x45, 0x48, 0x5E, 0x41, 0x45, 0x40, 'H', 'i'},
       "      Composite Packet #1 = \n"
       "      Program Type:     0x01 02 03 04 05\n"
       "      Content Advisory: 0x08\n"
       "      Length:  1:30\n"
       "      Elapsed: 0:5\n"
       "      Title: Hi\n"},
      {0x01, 0x0C, {0x41, 0x42, 0x43, 0x44, 0x45, 0x48, 0x5E, 0x41, 0x45},
       "      Composite Packet #1 data is incomplete\n"},
      {0x01, 0x0D,
       {0x5E, 0x4C, 0x59, 0x4C, 0x41, 0x42, 0x43, 0x44, 'W', 'X', 'Y', 'Z', 0x45, 0x46, 'N', 'B'},
       "      Composite Packet #2 = \n"
       "      Program Start:    12/25  12:30\n"
       "      Audio Services:   0x01 02\n"
       "      Caption Services: 0x03 04\n"
       "      Call Letters:     WXYZ\n"
       "      Native Channel:   0x05 06\n"
       "      Network Name:     NB\n"},
      {0x01, 0x0D, {0x5E, 0x4C, 0x59, 0x4C, 0x41, 0x42, 0x43, 0x44, 'W', 'X', 'Y', 'Z', 0x45},
       "      Composite Packet #2 data is incomplete\n"},
      {0x01, 0x10, Str("Row"), "      Program Desription Row #1 = Row\n"},
      {0x01, 0x13, Str("four"), "      Program Desription Row #4 = four\n"},
      {0x01, 0x17, Str("Last"), "      Program Desription Row #8 = Last\n"},
      {0x05, 0x01, Str("NBC"), "      Network Name = NBC\n"},
      {0x05, 0x02, Str("KQED"), "      Call Letters = KQED\n"},
      {0x05, 0x02, Str("WXYZ12"), "      Call Letters = WXYZ-12\n"},
      {0x05, 0x02, Str("WXYZ1"), "      Call Letters data is incomplete\n"},
      {0x05, 0x03, {0x5E, 0x41}, "      Tape Delay = 1:30\n"},
      {0x05, 0x03, {0x5E}, "      Tape Delay data is incomplete\n"},
      {0x05, 0x04, {0x41, 0x42, 0x43, 0x44}, "      Transmission Signal ID = 0x04 03 02 01\n"},
      {0x05, 0x04, {0x41, 0x42, 0x43}, "      Transmission Signal ID data is incomplete\n"},
      {0x07, 0x01, {0x5E, 0x4C, 0x59, 0x4C, 0x45, 0x64}, "      Time of Day = 2026/5/12 (25) 12:30\n"},
      {0x07, 0x01, {0x5E, 0x4C, 0x59, 0x4C, 0x45}, "      Time of Day data is incomplete\n"},
      {0x07, 0x02, {0x5E, 0x4C, 0x59, 0x4C, 0x5E, 0x41},
       "      Impulse Capture ID = 12/25 12:30  Length = 01:30\n"},
      {0x07, 0x02, {0x5E, 0x4C, 0x59, 0x4C}, "      Impulse Capture ID data is incomplete\n"},
      {0x07, 0x03, {0x75, 0x55},
       "      Supplemental Data Location 0 = Field 2, Line 21\n"
       "      Supplemental Data Location 1 = Field 1, Line 21\n"},
      {0x07, 0x03, {}, "      Supplemental Data Location data is incomplete\n"},
      {0x07, 0x04, {0x65, 0x40}, "      Local Time Zone = 05:00 (DST)\n"},
      {0x07, 0x04, {0x48, 0x40}, "      Local Time Zone = 08:00 \n"},
      {0x07, 0x04, {0x48}, "      Local Time Zone data is incomplete\n"},
      {0x07, 0x40, {0x45, 0x42}, "      Out of Band Channel = 133\n"},
      {0x07, 0x40, {0x45}, "      Out of Band Channel data is incomplete\n"},
      {0x07, 0x41, {0x45, 0x52}, "      Channel Map Pointer = 133\n"},
      {0x07, 0x41, {0x45}, "      Channel Map Pointer data is incomplete\n"},
      {0x07, 0x42, {0x45, 0x42, 0x47, 0x40}, "      Channel = 133, Version = 7\n"},
      {0x07, 0x42, {0x45, 0x42, 0x47}, "      Channel Map Header data is incomplete\n"},
      {0x07, 0x43, {0x45, 0x62, 0x41, 0x41, 'A', 'B'},
       "      User Channel = 133  (Remapped)\n      Tune Channel = 65\n      Channel ID = AB\n"},
      {0x07, 0x43, {0x45, 0x42, 'K', 'Q'}, "      User Channel = 133  \n      Channel ID = KQ\n"},
      {0x07, 0x43, {0x45, 0x62}, "      User Channel = 133  (Remapped)\n"},
      {0x07, 0x43, {0x45}, "      Channel Map data is incomplete\n"},
      {0x09, 0x01, Str("ABC"), "      National Weather Service Code = ABC\n"},
      {0x09, 0x02, Str("Hi"), "      National Weather Service Message = Hi\n"},
      // No type of its class.
      {0x01, 0x09, Str("xx"), "      Unknown Type!\n"},
      {0x05, 0x05, Str("xx"), "      Unknown Type!\n"},
      {0x07, 0x05, Str("xx"), "      Unknown Type!\n"},
      {0x09, 0x03, Str("xx"), "      Unknown Type!\n"},
      {0x03, 0x01, Str("xx"), "      Unknown Type!\n"},
      {0x0B, 0x01, Str("xx"), "      Unknown Type!\n"},
      {0x0D, 0x01, Str("xx"), "      Unknown Type!\n"},
  };
  // A new decoder per row keeps bytes collected by one case out of the next.
  for (const TypeCase& c : cases) {
    D x = Traced();
    // The unary plus promotes the uint8_t codes to int, so a failure prints them as numbers rather
    // than as characters.
    EXPECT_EQ(c.output, TypeOutput(Feed(x, Packet(c.c1, c.c2, c.data))))
        << std::hex << +c.c1 << " " << +c.c2 << " with " << std::dec << c.data.size() << " bytes";
    EXPECT_EQ(D::kTypeNone, x.GetType());
  }
}

// Type numbers run on across the classes: 18 is the last description row of the Current class and
// 32 the last Public Service type. Numbers outside the range, negative ones included, must give
// the unknown name.
TEST(XDSDecodeChannel608, TypeNames) {
  EXPECT_STREQ("Unknown Type", D::GetTypeName(0));
  EXPECT_STREQ("Unknown Type", D::GetTypeName(33));
  EXPECT_STREQ("Unknown Type", D::GetTypeName(-1));
  EXPECT_STREQ("Program ID Number", D::GetTypeName(1));
  EXPECT_STREQ("Copy and Redistribution Control", D::GetTypeName(8));
  EXPECT_STREQ("Program Description Row 8", D::GetTypeName(18));
  EXPECT_STREQ("National Weather Service Message", D::GetTypeName(32));
  const char* classes[] = {"Unknown", "Current", "Future", "Channel", "Misc",
                           "Public Service", "Reserved", "Private Data", "Unknown"};
  // Indexes 0 and 8 lie on either side of the seven classes and both read Unknown.
  for (int i = 0; i <= 8; ++i) EXPECT_STREQ(classes[i], D::GetClassName(i));
  // The trace names each type of its start code.
  D x = Traced();
  // Class n starts with code 2n - 1 and continues with 2n, so 0x07 starts class 4, Misc, and 0x0A
  // continues class 5, Public Service. A new code may follow without an end code before it.
  EXPECT_EQ("   Field 2 [XDS]: 0x07  0x43 - Misc Class Start, Type = Channel Map\n"
            "   Field 2 [XDS]: 0x0a  0x02 - Public Service Class Continue, Type = National Weather "
            "Service Message\n"
            "   Field 2 [XDS]: 0x0d  0x02 - Private Data Class Start, Type = Unknown Type\n"
            "   Field 2 [XDS]: 0x0c  0x02 - Reserved Class Continue, Type = Unknown Type\n"
            "   Field 2 [XDS]: 0x05  0x04 - Channel Class Start, Type = Transmission Signal ID\n",
            Feed(x, {{0x07, 0x43}, {0x0A, 0x02}, {0x0D, 0x02}, {0x0C, 0x02}, {0x05, 0x04}}));
}

// Bits 0x18 of the first byte pick the system: 0x08 is US TV, 0x18 Canadian, and 0x43 has neither,
// so its low three bits give MPA rating 3, PG-13. For US TV the rating is in the low three bits of
// the second byte: 0x4C is 4, TV-PG, plus 0x08 for Language. Bit 0x20 there reads FantasyViolence
// with TV-Y7 but Violence with TV-Y. For Canada, 0x20 in the first byte selects French, and 0x08
// in the second makes the system reserved.
TEST(XDSDecodeChannel608, ContentAdvisory) {
  const struct {
    uint8_t b0, b1;
    const char* text;
  } cases[] = {
      {0x48, 0x4C, "US TV Parental Guidelines: TV-PG (Language )"},
      {0x68, 0x7D, "US TV Parental Guidelines: TV-14 (Violence SexualSituations Language "
                   "SexuallySuggestiveDialog )"},
      {0x48, 0x62, "US TV Parental Guidelines: TV-Y7 (FantasyViolence )"},
      {0x48, 0x61, "US TV Parental Guidelines: TV-Y (Violence )"},
      {0x48, 0x40, "US TV Parental Guidelines: None ()"},
      {0x48, 0x47, "US TV Parental Guidelines: None ()"},
      {0x43, 0x40, "MPA: PG-13"},
      {0x40, 0x40, "MPA: N/A"},
      {0x67, 0x48, "MPA: Not Rated"},
      {0x58, 0x44, "Canadian English Language Rating: PG - Parental Guidance"},
      {0x58, 0x47, "Canadian English Language Rating: Undefined"},
      {0x78, 0x42, "Canadian French Language Rating: 8 ans+"},
      {0x78, 0x46, "Canadian French Language Rating: Undefined"},
      {0x58, 0x48, "Reserved: Not defined"},
      {0x78, 0x48, "Reserved: Not defined"},
  };
  for (const auto& c : cases) {
    D x = Traced();
    EXPECT_EQ(std::string("      Content Advisory = ") + c.text + "\n",
              TypeOutput(Feed(x, Packet(0x01, 0x05, {c.b0, c.b1}))))
        << std::hex << +c.b0 << " " << +c.b1;
  }
}

TEST(XDSDecodeChannel608, CapacityKeepsOtherTypes) {
  D x = Traced();
  // Collected first so that the check further down can show that overfilling another type leaves
  // these four bytes alone.
  Feed(x, Packet(0x01, 0x01, {0x5E, 0x4C, 0x59, 0x4C}));
  std::vector<uint8_t> forty;
  for (int i = 0; i < 40; ++i) forty.push_back(static_cast<uint8_t>(0x20 + i));
  // Forty bytes, 0x20 to 0x47, are sent and 32 are kept, so the last one printed is index 31 with
  // value 0x20 + 31 = 0x3F.
  const std::string out = TypeOutput(Feed(x, Packet(0x01, 0x04, forty)));
  EXPECT_NE(std::string::npos, out.find("      Program Type[31] = 0x3f\n"));
  EXPECT_EQ(std::string::npos, out.find("Program Type[32]"));
  int n = 0;
  const uint8_t* b = x.GetTypeData(D::kTypeProgramType, &n);
  ASSERT_EQ(32, n);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(0x20 + i, b[i]);
  b = x.GetTypeData(D::kTypeProgramID, &n);
  ASSERT_EQ(4, n);
  EXPECT_EQ(0, std::memcmp(b, "\x5E\x4C\x59\x4C", 4));

  // Strings stop at 32 characters, whether they arrive in pairs or singly.
  std::vector<uint8_t> longName;
  for (int i = 0; i < 40; ++i) longName.push_back(static_cast<uint8_t>('a' + i % 26));
  Feed(x, Packet(0x01, 0x03, longName));
  // The expected string is built with an explicit length because longName has no terminator.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(longName.data()), 32),
            x.GetTypeString(D::kTypeProgramName));
  Pairs singles{{0x01, 0x03}};
  for (int i = 0; i < 40; ++i) singles.emplace_back('x', 0);
  Feed(x, singles);
  EXPECT_EQ(std::string(31, 'x'), x.GetTypeString(D::kTypeProgramName));

  // A full composite packet prints its title by count, never past the buffer.
  std::vector<uint8_t> full(10, 0x40);
  // The 10 fixed bytes and 30 letters make 40, of which 32 are kept. That leaves 22 for the title,
  // which therefore ends at V.
  for (int i = 0; i < 30; ++i) full.push_back(static_cast<uint8_t>('A' + i % 26));
  const std::string composite = TypeOutput(Feed(x, Packet(0x01, 0x0C, full)));
  EXPECT_NE(std::string::npos, composite.find("      Title: ABCDEFGHIJKLMNOPQRSTUV\n")) << composite;
}

TEST(XDSDecodeChannel608, NullPaddingIsNotData) {
  D x;  // no flag: nothing printed, data collected all the same
  // Zeros come as the first byte, the second byte and both; each is skipped, so the four real
  // bytes end up adjacent.
  const std::string out =
      Feed(x, {{0x01, 0x01}, {0x5E, 0x00}, {0x00, 0x00}, {0x4C, 0x59}, {0x00, 0x4C}, {0x00, 0x00}});
  EXPECT_EQ("", out);
  int n = 0;
  const uint8_t* b = x.GetTypeData(D::kTypeProgramID, &n);
  ASSERT_EQ(4, n);
  EXPECT_EQ(0, std::memcmp(b, "\x5E\x4C\x59\x4C", 4));
  EXPECT_EQ("", Feed(x, {{0x0F, 0x00}}));
  x.SetDebugFlags(kDebugXds);
  // The silent end code closed the type but kept its bytes. The continue code selects it again, so
  // the next end code can print them now that the flag is set.
  Feed(x, {{0x02, 0x01}});
  EXPECT_EQ("      Program ID = 12/25 12:30\n", TypeOutput(Feed(x, {{0x0F, 0x00}})));

  Feed(x, {{0x01, 0x03}, {0x00, 0x41}, {0x00, 0x00}, {0x42, 0x00}});
  EXPECT_STREQ("AB", x.GetTypeString(D::kTypeProgramName));
}

// Control bytes and 0x7F are collected unchanged but printed as backslash escapes, so they cannot
// act on the terminal. The pair 0x41 0x1B shows no characters in its trace line, yet both bytes
// appear in the name.
TEST(XDSDecodeChannel608, LineBytesAreEscaped) {
  D x = Traced();
  EXPECT_EQ("   Field 2 [XDS]: 0x01  0x03 - Current Class Start, Type = Program Name\n"
            "   Field 2 [XDS]: 0x41  0x1b\n"
            "   Field 2 [XDS]: 0x7f  0x42 : \\x7f B\n"
            "   Field 2 [XDS]: 0x0f  0x00 - Current Class End, Type = Program Name\n"
            "      Program Name = A\\x1b\\x7fB\n",
            Feed(x, {{0x01, 0x03}, {0x41, 0x1B}, {0x7F, 0x42}, {0x0F, 0x00}}));
  EXPECT_EQ("      Call Letters = K\\x1bED\n",
            TypeOutput(Feed(x, Packet(0x05, 0x02, {'K', 0x1B, 'E', 'D'}))));
  // A full 10-byte channel map: the identifier is printed by its count.
  EXPECT_EQ("      User Channel = 133  \n      Channel ID = A\\x01B\\x02C\\x1bD\\x7f\n",
            TypeOutput(Feed(x, Packet(0x07, 0x43, {0x45, 0x42, 'A', 1, 'B', 2, 'C', 0x1B, 'D', 0x7F,
                                                   'E', 'F'}))));
}

TEST(XDSDecodeChannel608, FlagTestedWithoutShiftAndPrintFunctionUnused) {
  // Static because a member function of a local struct cannot use the automatic variables of the
  // enclosing function.
  static int calls = 0;
  struct Hook {
    static void Print(uint32_t, const char*, ...) { ++calls; }
  };
  D x;
  x.SetDebugPrintFunction(&Hook::Print);
  x.SetDebugFlagShift(4);
  // The shifted flag is accepted with a return of 1 but enables no output, while the plain
  // kDebugXds below does, even with the shift still set to 4.
  EXPECT_EQ(1, x.SetDebugFlags(kDebugXds << 4));
  EXPECT_EQ("", Feed(x, Packet(0x01, 0x03, Str("AB"))));
  x.SetDebugFlags(kDebugXds);
  EXPECT_NE("", Feed(x, Packet(0x01, 0x03, Str("AB"))));
  EXPECT_EQ(0, calls);
}

TEST(XDSDecodeChannel608, ResetEmptiesEverything) {
  D x;
  Feed(x, Packet(0x01, 0x03, Str("AB")));
  // Leaves a second packet open, so Reset has a current class and type to clear as well as stored
  // bytes.
  Feed(x, {{0x07, 0x01}, {0x41, 0x42}});
  x.Reset();
  EXPECT_EQ(D::kClassNone, x.GetClass());
  EXPECT_EQ(D::kTypeNone, x.GetType());
  EXPECT_STREQ("", x.GetTypeString(D::kTypeProgramName));
  // Starting at -1 proves that GetTypeData itself writes the zero count.
  int n = -1;
  x.GetTypeData(D::kTypeTimeOfDay, &n);
  EXPECT_EQ(0, n);
  // Data with no type in collection is dropped.
  Feed(x, {{0x41, 0x42}});
  for (int t = 1; t <= D::kTypeCount; ++t) {
    // GetTypeString may return null for a type, so the text is compared only where there is some;
    // the byte count is checked for every type.
    if (const char* s = x.GetTypeString(t)) {
      EXPECT_STREQ("", s) << t;
    }
    x.GetTypeData(t, &n);
    EXPECT_EQ(0, n) << t;
  }
}

// Plain data, zeros and XDS codes stay on XDS, even on field 1. Caption control codes leave it:
// field 2 gives channels 3 and 4, field 1 gives 1 and 2, and bit 0x08 of the first byte picks the
// second of the pair. With first bytes 0x14 and 0x1C, second bytes 0x2A and 0x2B select text, so
// 0x1C 0x2A on field 1 is Text2.
TEST(XDSDecodeChannel608, ChannelRuleWhileXdsIsCurrent) {
  const struct {
    uint8_t c1, c2;
    int field;
    QRX8Caption608Channel expected;
  } cases[] = {
      {0x41, 0x42, 2, XDS},   {0x00, 0x00, 2, XDS},   {0x0F, 0x1D, 2, XDS},
      {0x05, 0x01, 1, XDS},   {0x14, 0x20, 2, CC3},   {0x1C, 0x2C, 2, CC4},
      {0x11, 0x30, 2, CC3},   {0x14, 0x2A, 2, Text3}, {0x1C, 0x2B, 2, Text4},
      {0x15, 0x2D, 2, CC3},   {0x14, 0x2C, 1, CC1},   {0x1C, 0x2A, 1, Text2},
  };
  D x;
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, x.GetChannelForCCData(c.c1, c.c2, c.field))
        << std::hex << +c.c1 << " " << +c.c2 << " field " << c.field;
}

}  // namespace
