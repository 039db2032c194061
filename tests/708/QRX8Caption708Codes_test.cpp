// The 708 code tables: every byte value in exactly one range, in order, with
// the command lengths of CEA-708.
#include "caption/708/QRX8Caption708Codes.h"

#include <gtest/gtest.h>

namespace {

// Walks the table with next holding the first byte value not yet covered, so a gap or an overlap
// shows up as a mismatch at the following range. A range ending at 0x1F, for example, sets next to
// 0x20, and the following one must begin there.
template <int N>
void ExpectCoversEveryByte(const cc708::CodeRange (&table)[N]) {
  int next = 0;
  for (const cc708::CodeRange& r : table) {
    EXPECT_EQ(next, r.first);
    EXPECT_LE(r.first, r.last);
    next = r.last + 1;
  }
  // Ending at 256 proves that the last range stops at 0xFF, which the loop alone does not check.
  EXPECT_EQ(256, next);
}

TEST(Caption708Codes, TablesCoverEveryByteOnce) {
  ExpectCoversEveryByte(cc708::kCodes);
  ExpectCoversEveryByte(cc708::kExt1Codes);
}

TEST(Caption708Codes, CommandLengths) {
  const struct {
    uint8_t code;
    // Counts the code byte itself, so 0x0D with no operands has length 1 and 0x97 with four
    // operand bytes has 5.
    int length;
    cc708::CodeSet set;
  } codes[] = {
      {0x00, 1, cc708::kC0}, {0x0D, 1, cc708::kC0}, {0x11, 2, cc708::kC0},
      {0x18, 3, cc708::kC0}, {0x41, 1, cc708::kG0}, {0x83, 1, cc708::kC1},
      {0x88, 2, cc708::kC1}, {0x8D, 2, cc708::kC1}, {0x8E, 1, cc708::kC1},
      {0x8F, 1, cc708::kC1}, {0x90, 3, cc708::kC1}, {0x91, 4, cc708::kC1},
      {0x92, 3, cc708::kC1}, {0x95, 1, cc708::kC1}, {0x97, 5, cc708::kC1},
      {0x9C, 7, cc708::kC1}, {0xE9, 1, cc708::kG1},
  };
  for (const auto& c : codes) {
    // The cast makes a failure print the code as a number; a uint8_t would print as a character.
    SCOPED_TRACE(static_cast<int>(c.code));
    EXPECT_EQ(c.length, cc708::CodeOf(c.code).length);
    EXPECT_EQ(c.set, cc708::CodeOf(c.code).set);
  }
  // After EXT1, with EXT1 counted.
  const struct {
    uint8_t code;
    int length;
    cc708::CodeSet set;
  } ext1[] = {
      {0x00, 2, cc708::kC2}, {0x08, 3, cc708::kC2}, {0x10, 4, cc708::kC2}, {0x18, 5, cc708::kC2},
      {0x20, 2, cc708::kG2}, {0x80, 6, cc708::kC3}, {0x88, 7, cc708::kC3},
      {0x90, cc708::kVariableLength, cc708::kC3}, {0xA0, 2, cc708::kG3},
  };
  for (const auto& c : ext1) {
    SCOPED_TRACE(static_cast<int>(c.code));
    EXPECT_EQ(c.length, cc708::Ext1CodeOf(c.code).length);
    EXPECT_EQ(c.set, cc708::Ext1CodeOf(c.code).set);
  }
}

}  // namespace
