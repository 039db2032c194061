// The 608 code groups of both data channels, from the code tables of CEA-608.
#include "caption/608/QRX8Caption608Codes.h"

#include <gtest/gtest.h>

namespace {

// Pins down how the cc608 helpers sort 608 byte pairs into code groups and how XDS control bytes
// map to classes. The first test runs a table of pairs through eight group predicates, then checks
// channel folding and the limits of the XDS control range. The second goes from class number to
// codes and from each code back to its class. The tests share no state, so either can run alone.
TEST(Caption608Codes, GroupsOfBothDataChannels) {
  // Each row sets at most one flag, so a pair claimed by a second group fails as surely as one its
  // own group misses. Parity must be stripped beforehand: 0x94 is 0x14 with the top bit set, and
  // no group may accept it.
  struct Row {
    uint8_t c1, c2;
    bool misc, pac, midRow, special, extended, tabOffset, charset, background;
  } rows[] = {
      {0x14, 0x20, true, false, false, false, false, false, false, false},   // RCL, CC1
      {0x1C, 0x2F, true, false, false, false, false, false, false, false},   // EOC, CC2
      {0x15, 0x2C, true, false, false, false, false, false, false, false},   // EDM, field 2
      {0x1D, 0x25, true, false, false, false, false, false, false, false},   // RU2, CC4
      {0x14, 0x30, false, false, false, false, false, false, false, false},  // past EOC
      {0x16, 0x20, false, false, false, false, false, false, false, false},
      {0x94, 0x20, false, false, false, false, false, false, false, false},  // parity kept
      {0x11, 0x70, false, true, false, false, false, false, false, false},   // PAC row 1 indent
      {0x1F, 0x40, false, true, false, false, false, false, false, false},
      {0x11, 0x2E, false, false, true, false, false, false, false, false},   // italics
      {0x19, 0x20, false, false, true, false, false, false, false, false},   // white, CC2
      {0x19, 0x37, false, false, false, true, false, false, false, false},   // music note
      {0x12, 0x20, false, false, false, false, true, false, false, false},
      {0x1B, 0x3F, false, false, false, false, true, false, false, false},
      {0x13, 0x40, false, true, false, false, false, false, false, false},   // PAC, not extended
      {0x17, 0x21, false, false, false, false, false, true, false, false},   // TO1
      {0x1F, 0x23, false, false, false, false, false, true, false, false},   // TO3, CC2
      {0x17, 0x24, false, false, false, false, false, false, true, false},
      {0x1F, 0x2A, false, false, false, false, false, false, true, false},
      {0x10, 0x2F, false, false, false, false, false, false, false, true},
      {0x18, 0x20, false, false, false, false, false, false, false, true},
  };
  for (const Row& r : rows) {
    // The casts to int matter: a uint8_t would stream as a character, not as a hex number.
    SCOPED_TRACE(testing::Message() << std::hex << int(r.c1) << " " << int(r.c2));
    EXPECT_EQ(r.misc, cc608::IsMiscCommand(r.c1, r.c2));
    EXPECT_EQ(r.pac, cc608::IsPac(r.c1, r.c2));
    EXPECT_EQ(r.midRow, cc608::IsMidRow(r.c1, r.c2));
    EXPECT_EQ(r.special, cc608::IsSpecialCharacter(r.c1, r.c2));
    EXPECT_EQ(r.extended, cc608::IsExtendedCharacter(r.c1, r.c2));
    EXPECT_EQ(r.tabOffset, cc608::IsTabOffset(r.c1, r.c2));
    EXPECT_EQ(r.charset, cc608::IsCharacterSet(r.c1, r.c2));
    EXPECT_EQ(r.background, cc608::IsBackgroundAttribute(r.c1, r.c2));
  }
  // Folding drops bit 3, which tells the two data channels apart: 0x1C becomes 0x14.
  EXPECT_EQ(0x14, cc608::FoldChannel(0x1C));
  EXPECT_EQ(0x10, cc608::FoldChannel(0x18));
  EXPECT_TRUE(cc608::IsXdsControl(0x01));
  EXPECT_TRUE(cc608::IsXdsControl(0x0F));
  // 0x10 and 0x00 are the nearest values outside the range 0x01 to 0x0F.
  EXPECT_FALSE(cc608::IsXdsControl(0x10));
  EXPECT_FALSE(cc608::IsXdsControl(0x00));
}

// XDS control codes: a start and a continue code per class 1 to 7, then the
// end code.
TEST(Caption608Codes, XdsControlCodes) {
  // Entry 0 is filler so that the class number indexes the table directly; the loop starts at 1.
  const struct {
    uint8_t start, resume;
  } classes[8] = {{0, 0},       {0x01, 0x02}, {0x03, 0x04}, {0x05, 0x06},
                  {0x07, 0x08}, {0x09, 0x0A}, {0x0B, 0x0C}, {0x0D, 0x0E}};
  for (int c = 1; c <= 7; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(classes[c].start, cc608::XdsStart(c));
    EXPECT_EQ(classes[c].resume, cc608::XdsContinue(c));
    for (uint8_t code : {classes[c].start, classes[c].resume}) {
      EXPECT_TRUE(cc608::IsXdsClassCode(code));
      EXPECT_EQ(c, cc608::XdsClassOf(code));
      // Expects true for the start code and false for the continue code of the same class.
      EXPECT_EQ(code == classes[c].start, cc608::IsXdsStart(code));
    }
  }
  EXPECT_EQ(0x0F, cc608::kXdsEnd);
  // The end code is a control code but belongs to no class, so callers must test for it before
  // asking for a class.
  EXPECT_FALSE(cc608::IsXdsClassCode(cc608::kXdsEnd));
  EXPECT_FALSE(cc608::IsXdsClassCode(0x00));
  EXPECT_TRUE(cc608::IsXdsControl(cc608::kXdsEnd));
}

}  // namespace
