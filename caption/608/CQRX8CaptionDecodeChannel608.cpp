/*
 * Decodes the byte pairs of one CEA-608 caption channel into two character memories, one on
 * display and one hidden, from which a renderer can read cells back. Parse608CCData sorts each
 * pair into a code group and hands it to that group's parser, which moves the cursor, changes the
 * caption mode or writes cells through PutChar. EditMemory picks the memory that writes go to: the
 * hidden one in pop-on mode, the displayed one otherwise and on text channels. Attributes are
 * stored as runs: a word marked explicit holds for the cells to its right until the next explicit
 * word. Channel selection is separate, so a caller asks GetChannelForCCData where a pair belongs
 * and sets the channel itself.
 */
#include "caption/608/CQRX8CaptionDecodeChannel608.h"

#include <algorithm>
#include <cstring>

#include "caption/608/QRX8Caption608Codes.h"

namespace {

const char kEmpty[] = "";
const char kUnknownCommand[] = "Unknown command code!";

// Indexed by c2 - 0x21, so the entries must stay in code order.
const char* const kTabOffsetNames[3] = {
    "[TO1] Tab Offset 1 Column",
    "[TO2] Tab Offset 2 Column",
    "[TO3] Tab Offset 3 Column",
};

const char* const kCharacterSetNames[7] = {
    "Select Standard Line 21 Character Set (normal size)",
    "Select Standard Line 21 Character Set (double size)",
    "Select 1st Private Character Set",
    "Select 2nd Private Character Set",
    "Select People's Republic of China Character Set",
    "Select Korean Standard Character Set",
    "Select 1st Registered Character Set",
};

// Indexed by c2 - 0x20. Even entries are opaque and odd ones semi-transparent, matching the low
// bit tested in Parse608BackgroundAttributeCommand.
const char* const kBackgroundNames[16] = {
    "[BWO] Background White Opaque",   "[BWS] Background White, Semi-transparent",
    "[BGO] Background Green Opaque",   "[BGS] Background Green, Semi-transparent",
    "[BBO] Background Blue Opaque",    "[BBS] Background Blue, Semi-transparent",
    "[BCO] Background Cyan Opaque",    "[BCS] Background Cyan, Semi-transparent",
    "[BRO] Background Red Opaque",     "[BRS] Background Red, Semi-transparent",
    "[BYO] Background Yellow Opaque",  "[BYS] Background Yellow, Semi-transparent",
    "[BMO] Background Magenta Opaque", "[BMS] Background Magenta, Semi-transparent",
    "[BAO] Background Black Opaque",   "[BAS] Background Black, Semi-transparent",
};

// Indexed by the PAC style: 0 to 6 are the colours, in the numbering that WithForeground is given,
// and 7 is italics.
const char* const kPacColourNames[8] = {
    "PAC: White", "PAC: Green",   "PAC: Blue",    "PAC: Cyan",
    "PAC: Red",   "PAC: Yellow", "PAC: Magenta", "PAC: Italics",
};

// PAC rows by the first byte, 0x10 to 0x17 (channel 2 codes folded down).
const int kPacRows[8] = {11, 1, 3, 12, 14, 5, 7, 9};

const char* const kMidRowNames[16] = {
    "Attribute: White",   "Attribute: White Underline",   "Attribute: Green",
    "Attribute: Green Underline", "Attribute: Blue",      "Attribute: Blue Underline",
    "Attribute: Cyan",    "Attribute: Cyan Underline",    "Attribute: Red",
    "Attribute: Red Underline",   "Attribute: Yellow",    "Attribute: Yellow Underline",
    "Attribute: Magenta", "Attribute: Magenta Underline", "Attribute: Italics",
    "Attribute: Italics Underline",
};

const char* const kSpecialNames[16] = {
    "R: registered trademark",
    "degree sign",
    "1/2 symbol",
    "inverted question mark",
    "TM: trademark symbol",
    "cents symbol",
    "pounds sterling",
    "music note",
    "lower-case a, grave accent",
    "transparent space",
    "lower-case e, grave accent",
    "lower-case a, circumflex accent",
    "lower-case e, circumflex accent",
    "lower-case i, circumflex accent",
    "lower-case o, circumflex accent",
    "lower-case u, circumflex accent",
};

// One entry of an extended set. charMemory gets the lookAlike code, so readers of that memory
// alone still see a usable letter, while extendedMemory keeps which extended character it really
// was.
struct ExtendedChar {
  const char* name;
  uint8_t lookAlike;  // code stored for it: a basic-set look-alike, or one of its own
};

// Extended Spanish/French set: 0x12/0x1A 0x20-0x3F.
const ExtendedChar kExtended1[32] = {
    {"upper-case A, acute accent", 0x41},
    {"upper-case E, acute accent", 0x45},
    {"upper-case O, acute accent", 0x4F},
    {"upper-case U, acute accent", 0x55},
    {"upper-case U, umlaut", 0x55},
    {"lower-case u, umlaut", 0x75},
    {"opening single quote", kCode608OpeningSingleQuote},
    {"inverted exclamation", 0x21},
    {"asterisk", kCode608Asterisk},
    {"single quote", 0x27},
    {"em dash", kCode608EmDash},
    {"copyright", 0x63},
    {"service mark", 0x73},
    {"round bullet", 0x6F},
    {"opening double quotes", 0x22},
    {"closing double quotes", 0x22},
    {"upper-case A, grave accent", 0x41},
    {"upper-case A, circumflex accent", 0x41},
    {"upper-case C with cedilla", 0x43},
    {"upper-case E, grave accent", 0x45},
    {"upper-case E, circumflex accent", 0x45},
    {"upper-case E, umlaut", 0x45},
    {"lower-case e, umlaut", 0x65},
    {"upper-case I, circumflex accent", 0x49},
    {"upper-case I, umlaut", 0x49},
    {"lower-case I, umlaut", 0x69},
    {"upper-case O, circumflex", 0x4F},
    {"upper-case U, grave accent", 0x55},
    {"lower-case u, grave accent", 0x75},
    {"upper-case U, circumflex accent", 0x55},
    {"opening guillemets", 0x3C},
    {"closing guillemets", 0x3E},
};

// Extended Portuguese/German/Danish set: 0x13/0x1B 0x20-0x3F.
const ExtendedChar kExtended2[32] = {
    {"upper-case A with tilde", 0x41},
    {"lower-case a with tilde", 0x61},
    {"upper-case I, acute accent", 0x49},
    {"upper-case I, grave", 0x49},
    {"lower-case i, grave accent", 0x69},
    {"upper-case O, grave accent", 0x4F},
    {"lower-case o, grave accent", 0x6F},
    {"upper-case O with tilde", 0x4F},
    {"lower-case o with tilde", 0x6F},
    {"opening brace", kCode608OpeningBrace},
    {"closing brace", kCode608ClosingBrace},
    {"backslash", kCode608Backslash},
    {"caret", kCode608Caret},
    {"underbar", kCode608Underbar},
    {"pipe", kCode608Pipe},
    {"tilde", kCode608Tilde},
    {"upper-case A, umlaut", 0x41},
    {"lower-case A, umlaut", 0x61},
    {"upper-case O, umlaut", 0x4F},
    {"lower-case o, umlaut", 0x6F},
    {"small sharp s", 0x73},
    {"yen", 0x59},
    {"non-specific currency sign", 0x24},
    {"vertical bar", kCode608BrokenBar},
    {"upper-case A with ring", 0x41},
    {"lower-case a with ring", 0x61},
    {"upper-case O with slash", 0x4F},
    {"lower-case O with slash", 0x6F},
    {"upper-left corner", 0x46},
    {"upper-right corner", 0x54},
    {"lower-left corner", 0x4C},
    {"lower-right corner", 0x4A},
};

// Indexed by c2 - kRCL, so the order must follow the command codes. The switch in
// Parse608MiscControlCommand does not depend on it.
const char* const kMiscNames[16] = {
    "[RCL] Resume Caption Loading",
    "[BS]  Backspace",
    "[AOF] Alarm Off",
    "[AON] Alarm On",
    "[DER] Delete to End of Row",
    "[RU2] Roll up Captions 2 Rows",
    "[RU3] Roll up Captions 3 Rows",
    "[RU4] Roll up Captions 4 Rows",
    "[FON] Flash On",
    "[RDC] Resume Direct Captioning",
    "[TR]  Text Restart",
    "[RTD] Resume Text Display",
    "[EDM] Erase Displayed Memory",
    "[CR]  Carriage Return",
    "[ENM] Erase Non-displayed Memory",
    "[EOC] End of Caption (flip memories)",
};

// Callers may pass null when they want no text. The strings handed out are static literals and
// must not be freed.
inline void Describe(const char** description, const char* text) {
  if (description != nullptr) *description = text;
}

inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

CQRX8CaptionDecodeChannel608::CQRX8CaptionDecodeChannel608() {
  InitChannelState();
  SetDebugFlags(0);
  SetDebugPrintFunction(nullptr);
  SetDebugFlagShift(0);
}

CQRX8CaptionDecodeChannel608::~CQRX8CaptionDecodeChannel608() {}

// Start state: memory 0 on display and pop-on mode, so the first caption characters go to memory
// 1. A pendingColumn of 0 means that no attribute is pending, as real columns start at 1.
// lastColumnMemory has to be set before the erases, because EraseMemory reads it.
int CQRX8CaptionDecodeChannel608::InitChannelState() {
  displayedMemory = 0;
  cursorRow = kRows;
  cursorColumn = 1;
  rollUpBaseRow = kRows;
  textBottomRow = kRows;
  captionMode = kCaptionModePopOn;
  channel = CC1;
  characterSet = 0;
  pendingAttributes = 0;
  pendingMemory = 0;
  pendingRow = 0;
  pendingColumn = 0;
  lastColumnMemory = -1;
  EraseMemory(0);
  return EraseMemory(1);
}

// Also puts the channel back to CC1, so an object serving another channel needs SetChannel again
// afterwards. The debug settings survive.
int CQRX8CaptionDecodeChannel608::Reset() { return InitChannelState(); }

// An out-of-range value leaves the present channel in place. Memories, cursor and mode are not
// touched by a change of channel.
void CQRX8CaptionDecodeChannel608::SetChannel(int ch) {
  if (ch >= CC1 && ch <= XDS) channel = static_cast<QRX8Caption608Channel>(ch);
}

int CQRX8CaptionDecodeChannel608::IsTextChannel() {
  return channel >= Text1 && channel <= Text4 ? 1 : 0;
}

// Works out the channel of a pair without changing any state. Caption commands such as RCL clear
// the text flag and TR or RTD set it; other control codes, a PAC for instance, keep the flag
// passed in. The field and the data channel bit of c1 then choose among the four channels of that
// kind: TR on data channel 2 of field 2 gives Text4.
QRX8Caption608Channel CQRX8CaptionDecodeChannel608::ApplyChannelRule(uint8_t c1, uint8_t c2,
                                                                     int field, int text,
                                                                     QRX8Caption608Channel own) {
  if (cc608::IsMiscControl(c1)) {
    switch (c2) {
      case cc608::kRCL:
      case cc608::kRU2:
      case cc608::kRU3:
      case cc608::kRU4:
      case cc608::kRDC:
      case cc608::kEOC:
        text = 0;
        break;
      case cc608::kTR:
      case cc608::kRTD:
        text = 1;
        break;
      default:
        break;
    }
  }
  if (cc608::IsControlCode(c1) && !cc608::IsDataChannel2(c1)) {
    if (field == 1) return text ? Text1 : CC1;
    return text ? Text3 : CC3;
  }
  if (cc608::IsControlCode(c1)) {
    if (field == 1) return text ? Text2 : CC2;
    return text ? Text4 : CC4;
  }
  // A pair that is no control code carries no channel of its own and stays with the current one,
  // except that an XDS control byte on field 2 switches to XDS. A later caption control code leads
  // out of XDS again, since the branches above do not look at own.
  if (field == 2 && cc608::IsXdsControl(c1)) return XDS;
  return own;
}

// Only reports the channel; the member stays as it is until SetChannel is called.
QRX8Caption608Channel CQRX8CaptionDecodeChannel608::GetChannelForCCData(uint8_t c1, uint8_t c2,
                                                                        int field) {
  return ApplyChannelRule(c1, c2, field, IsTextChannel(), channel);
}

// Expects both bytes with the parity bit already removed: the tables are indexed from the plain
// code, and PutChar stores the byte as given. The result is 1 on every path, so an unrecognised
// command shows only in the description.
int CQRX8CaptionDecodeChannel608::Parse608CCData(uint8_t c1, uint8_t c2,
                                                 const char** description) {
  if (!cc608::IsControlCode(c1)) return Parse608Characters(c1, c2, description);

  if (cc608::IsTabOffset(c1, c2)) return Parse608TabOffsetCommand(c1, c2, description);
  if (cc608::IsCharacterSet(c1, c2)) return Parse608CharacterSetCommand(c1, c2, description);
  if (cc608::IsTabGroupAttribute(c1, c2))
    return Parse608BackgroundAttributeCommand(c1, c2, description);
  if (cc608::IsBackgroundAttribute(c1, c2))
    return Parse608BackgroundAttributeCommand(c1, c2, description);
  if (cc608::IsMiscCommand(c1, c2)) return Parse608MiscControlCommand(c1, c2, description);
  if (cc608::IsPac(c1, c2)) return Parse608PACCommand(c1, c2, description);
  if (cc608::IsMidRow(c1, c2)) return Parse608MidRowCommand(c1, c2, description);
  if (cc608::IsSpecialCharacter(c1, c2))
    return Parse608SpecialCharacterCommand(c1, c2, description);
  if (cc608::IsExtendedCharacter(c1, c2))
    return Parse608SpecialCharacterCommand(c1, c2, description);

  Describe(description, kUnknownCommand);
  return 1;
}

// Sets bit 7 when the low seven bits hold an even number of ones: 0x41 has two and becomes 0xC1,
// 0x43 has three and stays 0x43. Each turn of the loop clears the lowest set bit, so it runs once
// per one bit.
uint8_t CQRX8CaptionDecodeChannel608::AddOddParity(uint8_t code) {
  const uint8_t low = code & 0x7F;
  int bits = 0;
  for (uint8_t v = low; v != 0; v &= static_cast<uint8_t>(v - 1)) ++bits;
  return (bits & 1) ? low : static_cast<uint8_t>(low | 0x80);
}

// Regenerates the parity from the low seven bits and compares it with the byte received: 0xC1
// passes, 0x41 fails. Returns 1 only if both bytes pass.
int CQRX8CaptionDecodeChannel608::CheckParity(uint8_t c1, uint8_t c2, const char** description) {
  const bool good1 = AddOddParity(c1 & 0x7F) == c1;
  const bool good2 = AddOddParity(c2 & 0x7F) == c2;
  if (good1 && good2) {
    Describe(description, kEmpty);
    return 1;
  }
  if (!good1 && !good2)
    Describe(description, "Char1 and Char2 parity bad!");
  else if (!good1)
    Describe(description, "Char1 parity bad!");
  else
    Describe(description, "Char2 parity bad!");
  return 0;
}

int CQRX8CaptionDecodeChannel608::GetRow() { return cursorRow; }

int CQRX8CaptionDecodeChannel608::GetColumn() { return cursorColumn; }

// Reads the displayed memory, so a pop-on caption stays invisible here until the EOC that flips it
// in. The result 0 stands for an empty cell as well as for a position off the screen; in the
// latter case attributes is not written.
uint8_t CQRX8CaptionDecodeChannel608::GetChar(int row, int column, CellAttributes* attributes) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return 0;
  if (attributes != nullptr) GetCellAttributes(displayedMemory, row, column, attributes);
  return charMemory[displayedMemory][row][column];
}

// Gives the word in force at the cell, which may come from a cell further left, and not the raw
// word stored there. Returns 0 and writes nothing when an argument is out of range.
int CQRX8CaptionDecodeChannel608::GetCellAttributes(int memory, int row, int column,
                                                    CellAttributes* attributes) {
  if (attributes == nullptr || memory < 0 || memory > 1 || row < 1 || row > kRows ||
      column < 1 || column > kColumns)
    return 0;
  *attributes = WordInForce(memory, row, column);
  return 1;
}

// Walks left from the cell to the nearest explicit word. Column 0 belongs to the walk because a
// colour or italics PAC leaves its word there for the whole row. A row without any explicit word
// yields the default one.
CellAttributes CQRX8CaptionDecodeChannel608::WordInForce(int m, int row, int column) {
  for (int c = column; c >= 0; --c)
    if (attrMemory[m][row][c] & cell_attr::kExplicit) return attrMemory[m][row][c];
  CellAttributes word = 0;
  SetDefaultAttributes(&word);
  return word | cell_attr::kExplicit;
}

int CQRX8CaptionDecodeChannel608::SetDebugFlags(uint32_t flags) {
  debug.debugFlags = flags;
  return 1;
}

void CQRX8CaptionDecodeChannel608::SetDebugPrintFunction(DebugPrintFunction function) {
  debug.debugPrintFunction = function;
}

void CQRX8CaptionDecodeChannel608::SetDebugFlagShift(uint32_t shift) {
  debug.debugFlagShift = shift;
}

// ---------------------------------------------------------------------------
// Code groups

int CQRX8CaptionDecodeChannel608::Parse608Characters(uint8_t c1, uint8_t c2,
                                                     const char** description) {
  // Codes below 0x20 are skipped, so a lone character padded with a null writes one cell and moves
  // the cursor one column.
  if (c1 > 0x1F) PutChar(c1, nullptr);
  if (c2 > 0x1F) PutChar(c2, nullptr);
  Describe(description, kEmpty);
  return 1;
}

int CQRX8CaptionDecodeChannel608::Parse608TabOffsetCommand(uint8_t, uint8_t c2,
                                                           const char** description) {
  if (c2 < 0x21 || c2 > 0x23) {
    Describe(description, kUnknownCommand);
    return 1;
  }
  Describe(description, kTabOffsetNames[c2 - 0x21]);
  // Moves 1 to 3 columns without clearing the cells passed over; 0x22 takes the cursor from column
  // 5 to 7. After an indent PAC to column 5, the word stored there still applies to text that
  // starts at 7, since the lookup walks left.
  return MoveColumn(c2 - 0x20);
}

int CQRX8CaptionDecodeChannel608::Parse608CharacterSetCommand(uint8_t, uint8_t c2,
                                                              const char** description) {
  if (c2 < 0x24 || c2 > 0x2A) {
    Describe(description, kUnknownCommand);
    return 1;
  }
  characterSet = c2 - 0x24;
  Describe(description, kCharacterSetNames[characterSet]);
  return 1;
}

// Changes part of the word in force at the cursor and stores it in the cursor cell. Unlike a
// mid-row code it writes no character and takes no column, so the word is also made pending:
// otherwise the character that follows in this cell would reset it to the default.
int CQRX8CaptionDecodeChannel608::Parse608BackgroundAttributeCommand(uint8_t c1, uint8_t c2,
                                                                     const char** description) {
  CellAttributes word = 0;
  GetCellAttributes(EditMemory(), cursorRow, cursorColumn, &word);
  if (cc608::IsBackgroundAttribute(c1, c2)) {
    // Two codes per colour: c2 0x25 gives colour 2 (blue) from 5 / 2, and its low bit selects
    // semi-transparent.
    word = cell_attr::WithBackground(word, (c2 - 0x20) / 2u);
    word = cell_attr::WithOpacity(word, (c2 & 1) ? kOpacity608SemiTransparent : kOpacity608Opaque);
    Describe(description, kBackgroundNames[c2 - 0x20]);
  } else if (cc608::IsTabGroup(c1) && c2 == 0x2D) {
    word = cell_attr::WithOpacity(word, kOpacity608Transparent);
    Describe(description, "[BT] Background Transparent");
  } else if (cc608::IsTabGroup(c1) && c2 == 0x2E) {
    word = cell_attr::WithForeground(word, kColor608Black) & ~cell_attr::kUnderline;
    Describe(description, "[FA] Foreground Black");
  } else if (cc608::IsTabGroup(c1) && c2 == 0x2F) {
    word = cell_attr::WithForeground(word, kColor608Black) | cell_attr::kUnderline;
    Describe(description, "[FAU] Foreground Black Underline");
  } else {
    Describe(description, kUnknownCommand);
    return 1;
  }
  word |= cell_attr::kExplicit;
  SetCellAttributes(cursorRow, cursorColumn, &word);
  SetPendingAttributes(word);
  return 1;
}

// Sets row, column and attributes together. For example 0x14 0x76 folds to 0x56: kPacRows gives
// 14, plus 1 for the upper half of the codes makes row 15, and the indent of 3 steps of four
// columns gives column 13.
int CQRX8CaptionDecodeChannel608::Parse608PACCommand(uint8_t c1, uint8_t c2,
                                                     const char** description) {
  if (!cc608::IsPac(c1, c2)) {
    Describe(description, kUnknownCommand);
    return 1;
  }
  const int n1 = cc608::FoldChannel(c1);
  const int n2 = c2 >= 0x60 ? c2 - 0x20 : c2;
  int row = kPacRows[n1 - 0x10] + (c2 >= 0x60 ? 1 : 0);

  // The word starts from the defaults and not from the word in force, so a PAC drops colour,
  // italics and flash left over from earlier text.
  CellAttributes word = 0;
  SetDefaultAttributes(&word);
  if (n2 & 1) word |= cell_attr::kUnderline;
  int column = 1;
  const bool indent = n2 >= 0x50;
  if (indent) {
    column = 1 + 4 * ((n2 - 0x50) / 2);
    Describe(description, n2 == 0x5C ? "Indent" : "PAC: Indent");
  } else {
    const int style = (n2 - 0x40) / 2;  // 0-6 colours, 7 white italics
    if (style == 7)
      word |= cell_attr::kItalics;
    else
      word = cell_attr::WithForeground(word, static_cast<uint32_t>(style));
    Describe(description, kPacColourNames[style]);
  }

  // On a text channel the row of a PAC is ignored; just its column and attributes count.
  if (!IsTextChannel()) {
    if (IsRollUpMode(captionMode)) {
      // In roll-up modes the mode's number is the window's height. A row too near the top is
      // lowered so that the whole window fits: with three rows, a PAC for row 1 is taken as row 3.
      if (row < captionMode) row = captionMode;
      // The window's contents move with the base row, before the cursor goes there. A PAC that
      // repeats the current base row must not come here, as the move erases and rewrites the whole
      // displayed memory.
      if (row != rollUpBaseRow) MoveRollUpBaseRow(row);
    }
    SetRow(row);
  }
  SetColumn(column);

  word |= cell_attr::kExplicit;
  // An indent word belongs to the cell under the cursor and is made pending so that the first
  // character keeps it. A colour or italics word goes to column 0, where no character can
  // overwrite it. This has to follow SetRow and SetColumn, which both drop pending attributes and
  // determine the cell meant.
  if (indent) {
    SetCellAttributes(cursorRow, cursorColumn, &word);
    SetPendingAttributes(word);
  } else {
    SetCellAttributes(cursorRow, 0, &word);
  }
  return 1;
}

// Writes a placeholder that takes one column and carries the new word, which starts a run from
// there. Flash ends, and the background returns to opaque black.
int CQRX8CaptionDecodeChannel608::Parse608MidRowCommand(uint8_t c1, uint8_t c2,
                                                        const char** description) {
  if (!cc608::IsMidRow(c1, c2)) {
    Describe(description, kUnknownCommand);
    return 1;
  }
  CellAttributes word = 0;
  GetCellAttributes(EditMemory(), cursorRow, cursorColumn, &word);
  word &= ~cell_attr::kFlash;
  word = cell_attr::WithBackground(word, kColor608Black);
  word = cell_attr::WithOpacity(word, kOpacity608Opaque);
  if (c2 <= 0x2D) {
    // A colour code also ends italics: 0x25 gives colour 2 (blue) with underline. The italics
    // codes in the other branch keep the colour in force.
    word = cell_attr::WithForeground(word, (c2 - 0x20) / 2u);
    word &= ~cell_attr::kItalics;
    if (c2 & 1)
      word |= cell_attr::kUnderline;
    else
      word &= ~cell_attr::kUnderline;
  } else {
    word |= cell_attr::kItalics;
    if (c2 == 0x2F)
      word |= cell_attr::kUnderline;
    else
      word &= ~cell_attr::kUnderline;
  }
  word |= cell_attr::kExplicit;
  Describe(description, kMidRowNames[c2 - 0x20]);
  PutChar(kCode608Placeholder, &word);
  return 1;
}

int CQRX8CaptionDecodeChannel608::Parse608SpecialCharacterCommand(uint8_t c1, uint8_t c2,
                                                                  const char** description) {
  if (cc608::IsSpecialCharacter(c1, c2)) {
    Describe(description, kSpecialNames[c2 - 0x30]);
    // The transparent space is an empty cell that still takes a column.
    const uint8_t code = Code608Special(c2);
    PutChar(code == kCode608TransparentSpace ? 0 : code, nullptr);
    return 1;
  }
  const ExtendedChar* set = nullptr;
  if (cc608::FoldChannel(c1) == cc608::kExtendedSet1) set = kExtended1;
  if (cc608::FoldChannel(c1) == cc608::kExtendedSet2) set = kExtended2;
  if (set == nullptr || c2 < 0x20 || c2 > 0x3F) {
    Describe(description, kUnknownCommand);
    return 1;
  }
  const ExtendedChar& e = set[c2 - 0x20];
  // An extended character follows its basic-set fallback and replaces it.
  DoBackspace();
  Describe(description, e.name);
  // The cell is noted first because PutChar moves the cursor on and clears the cell's extended
  // code. Storing that code must therefore come after the call.
  const int m = EditMemory(), row = cursorRow, column = cursorColumn;
  PutChar(e.lookAlike, nullptr);
  // The two sets share one byte without overlap: the first keeps 0x20 to 0x3F and the second
  // becomes 0x60 to 0x7F, so 0x13 0x29 is stored as 0x69. The value 0 is left to mean no extended
  // character.
  extendedMemory[m][row][column] = static_cast<uint8_t>(set == kExtended1 ? c2 : c2 + 0x40);
  return 1;
}

int CQRX8CaptionDecodeChannel608::Parse608MiscControlCommand(uint8_t c1, uint8_t c2,
                                                             const char** description) {
  if (!cc608::IsMiscCommand(c1, c2)) {
    Describe(description, kUnknownCommand);
    return 1;
  }
  Describe(description, kMiscNames[c2 - cc608::kRCL]);
  switch (c2) {
    case cc608::kRCL:
      return DoResumeCaptionLoading();
    case cc608::kBS:
      return DoBackspace();
    case cc608::kAOF:
      return 1;
    case cc608::kAON:
      return 1;
    case cc608::kDER:
      return DoDeleteToEndOfRow();
    case cc608::kRU2:
      return DoRollUp(2);
    case cc608::kRU3:
      return DoRollUp(3);
    case cc608::kRU4:
      return DoRollUp(4);
    case cc608::kFON:
      return DoFlashOn();
    case cc608::kRDC:
      return DoResumeDirectCaptioning();
    case cc608::kTR:
      return DoTextRestart();
    case cc608::kRTD:
      return DoResumeTextDisplay();
    case cc608::kEDM:
      return DoEraseDisplayedMemory();
    case cc608::kCR:
      return DoCarriageReturn();
    case cc608::kENM:
      return DoEraseNonDisplayedMemory();
    default:
      return DoEndOfCaption();  // kEOC
  }
}

// ---------------------------------------------------------------------------
// Miscellaneous control commands

int CQRX8CaptionDecodeChannel608::DoResumeCaptionLoading() {
  // The hidden memory is not erased by RCL, so loading goes on over what it holds unless an ENM
  // comes first.
  SetCaptionMode(kCaptionModePopOn);
  return 1;
}

// Removes the character before the cursor and leaves the cursor on the emptied cell. After "AB"
// the cursor is on 3: it steps to 2, the write of 0 empties that cell and advances to 3, and the
// last step returns to 2. In column 1 nothing happens.
int CQRX8CaptionDecodeChannel608::DoBackspace() {
  ClearPendingAttributes();
  if (LastColumnWritten()) {
    // The character just written on column 32 goes; the cursor stays on it.
    PutChar(0, nullptr);
    // Writing on column 32 marks it as just written, even for an empty cell. Without this reset
    // the next backspace would clear the same cell again and not move left.
    lastColumnMemory = -1;
    return 1;
  }
  if (cursorColumn < 2) return 1;
  // The cursor can stand on column 32 without having written there, so that cell is emptied too
  // before the character on column 31 goes.
  if (cursorColumn == kColumns) PutChar(0, nullptr);
  MoveColumn(-1);
  PutChar(0, nullptr);
  MoveColumn(-1);
  return 1;
}

int CQRX8CaptionDecodeChannel608::DoDeleteToEndOfRow() {
  // Right after a character on column 32 the cursor stands past it.
  if (!LastColumnWritten()) ClearCells(EditMemory(), cursorRow, cursorColumn, kColumns);
  ClearPendingAttributes();
  return 1;
}

int CQRX8CaptionDecodeChannel608::DoRollUp(int rows) {
  if (rows < 2 || rows > 4) return 0;
  // The row count doubles as the mode number, a link that the scroll and window arithmetic
  // elsewhere relies on.
  SetCaptionMode(rows);
  return 1;
}

// Flash takes a column, like a mid-row code, but adds to the word in force and keeps its colours
// and style. The next mid-row code turns it off.
int CQRX8CaptionDecodeChannel608::DoFlashOn() {
  CellAttributes word = 0;
  GetCellAttributes(EditMemory(), cursorRow, cursorColumn, &word);
  word |= cell_attr::kFlash | cell_attr::kExplicit;
  PutChar(kCode608Placeholder, &word);
  return 1;
}

int CQRX8CaptionDecodeChannel608::DoResumeDirectCaptioning() {
  SetCaptionMode(kCaptionModePaintOn);
  return 1;
}

// Ignored on a caption channel, where it would otherwise wipe the caption on display.
int CQRX8CaptionDecodeChannel608::DoTextRestart() {
  if (!IsTextChannel()) return 1;
  EraseMemory(displayedMemory);
  SetRow(1);
  SetColumn(1);
  return 1;
}

// Nothing changes in the memories; the switch to text shows in ApplyChannelRule, which maps RTD to
// a text channel.
int CQRX8CaptionDecodeChannel608::DoResumeTextDisplay() { return 1; }

int CQRX8CaptionDecodeChannel608::DoEraseDisplayedMemory() {
  return EraseMemory(displayedMemory);
}

// On a text channel above the bottom row this only moves to the start of the next row. On the
// bottom row, or in a roll-up mode, the window scrolls up by one row. Pop-on and paint-on captions
// ignore it.
int CQRX8CaptionDecodeChannel608::DoCarriageReturn() {
  int n = 0;
  if (IsTextChannel()) {
    if (cursorRow < textBottomRow) {
      SetColumn(1);
      SetRow(cursorRow + 1);
      return 1;
    }
    n = textBottomRow - 1;
  } else {
    if (!IsRollUpMode(captionMode)) return 1;
    n = captionMode - 1;
  }

  // Scroll the window ending at the base row up by n rows, in the displayed memory.
  const int m = displayedMemory;
  const int b = rollUpBaseRow;
  // Keeps the first row copied at 1 or below it on the screen: four rows with base row 2 would
  // give n = 3, which is cut to 1.
  if (n > b - 1) n = b - 1;
  // Top to bottom, so that each row is read before it is overwritten. With three rows and base row
  // 15, row 14 goes to 13 and 15 to 14; the old row 13 is lost.
  for (int r = b - n; r <= b - 1; ++r) {
    std::memcpy(&charMemory[m][r][1], &charMemory[m][r + 1][1], kColumns);
    // Attributes are copied from column 0, since the word of a colour PAC lies there and must
    // travel with its row.
    std::memcpy(&attrMemory[m][r][0], &attrMemory[m][r + 1][0], sizeof attrMemory[m][r]);
    std::memcpy(&extendedMemory[m][r][1], &extendedMemory[m][r + 1][1], kColumns);
  }
  ClearCells(m, b, 0, kColumns);
  SetColumn(1);
  return 1;
}

int CQRX8CaptionDecodeChannel608::DoEraseNonDisplayedMemory() {
  return EraseMemory(1 - displayedMemory);
}

// Swaps the roles of the two memories without copying or erasing. The caption just taken off
// becomes the one that later characters edit, so its text remains until an ENM or overwriting. The
// mode becomes pop-on even if another mode was active.
int CQRX8CaptionDecodeChannel608::DoEndOfCaption() {
  SetCaptionMode(kCaptionModePopOn);
  displayedMemory = 1 - displayedMemory;
  return 1;
}

// ---------------------------------------------------------------------------
// Caption memory and cursor

int CQRX8CaptionDecodeChannel608::EditMemory() {
  if (captionMode == kCaptionModePopOn && !IsTextChannel()) return 1 - displayedMemory;
  return displayedMemory;
}

int CQRX8CaptionDecodeChannel608::EraseMemory(int memory) {
  if (memory < 0 || memory > 1) return 1;
  CellAttributes word = 0;
  SetDefaultAttributes(&word);
  std::memset(charMemory[memory], 0, sizeof charMemory[memory]);
  std::memset(extendedMemory[memory], 0, sizeof extendedMemory[memory]);
  // The mark for a character on column 32 goes with the text it refers to.
  if (memory == lastColumnMemory) lastColumnMemory = -1;
  // The rows lie end to end: one run of cells, filled many at a time.
  CellAttributes* const cells = &attrMemory[memory][0][0];
  std::fill(cells, cells + (kRows + 1) * (kColumns + 1), word);
  return 1;
}

// Moving the cursor drops any pending attribute word and the column 32 mark, as both hold only for
// the place where they were set. Rows outside the screen are clamped, not refused.
int CQRX8CaptionDecodeChannel608::SetRow(int row) {
  ClearPendingAttributes();
  lastColumnMemory = -1;
  cursorRow = Clamp(row, 1, kRows);
  return 1;
}

int CQRX8CaptionDecodeChannel608::MoveRow(int delta) {
  // Clamp the delta first so that no sum can overflow.
  return SetRow(cursorRow + Clamp(delta, -kRows, kRows));
}

int CQRX8CaptionDecodeChannel608::SetColumn(int column) {
  ClearPendingAttributes();
  lastColumnMemory = -1;
  cursorColumn = Clamp(column, 1, kColumns);
  return 1;
}

int CQRX8CaptionDecodeChannel608::MoveColumn(int delta) {
  return SetColumn(cursorColumn + Clamp(delta, -kColumns, kColumns));
}

// Changes the mode along with the screen clearing it calls for. The tests compare with the old
// captionMode, so it is assigned last. Repeating the current roll-up mode, or enlarging the
// window, erases nothing.
int CQRX8CaptionDecodeChannel608::SetCaptionMode(int mode) {
  if (mode < kCaptionModeNone || mode > kCaptionModePaintOn) return 0;
  if (IsRollUpMode(mode) &&
      (captionMode == kCaptionModePopOn || captionMode == kCaptionModePaintOn)) {
    // Coming from pop-on or paint-on, a roll-up window starts on an empty screen with the cursor
    // at the start of the base row.
    EraseMemory(0);
    EraseMemory(1);
    SetColumn(1);
    SetRow(rollUpBaseRow);
  } else if (IsRollUpMode(mode) && IsRollUpMode(captionMode) && mode < captionMode) {
    // A smaller roll-up window: the rows above it leave the screen, as
    // common decoders take them off.
    for (int r = 1; r <= rollUpBaseRow - mode; ++r) ClearCells(displayedMemory, r, 0, kColumns);
  }
  captionMode = static_cast<QRX8Caption608Mode>(mode);
  return 1;
}

QRX8Caption608Mode CQRX8CaptionDecodeChannel608::GetCaptionMode() { return captionMode; }

// Carries the roll-up rows to a new base row and erases the rest of the displayed memory. With two
// rows moving from base 15 to 5, rows 15 and 14 become 5 and 4. The cursor is left alone, so the
// caller has to place it.
void CQRX8CaptionDecodeChannel608::MoveRollUpBaseRow(int baseRow) {
  if (baseRow < 1 || baseRow > kRows) return;
  const int b = rollUpBaseRow;
  int depth = IsRollUpMode(captionMode) ? static_cast<int>(captionMode) : 0;
  // Rows above the top of the screen do not exist, so no more than b rows are saved.
  if (depth > b) depth = b;

  const int m = displayedMemory;
  // Four rows suffice for the largest roll-up window. The copy goes through these buffers because
  // old and new windows may overlap and the erase comes between.
  uint8_t savedChars[4][kColumns + 1];
  CellAttributes savedAttrs[4][kColumns + 1];
  uint8_t savedExtended[4][kColumns + 1];
  for (int i = 0; i < depth; ++i) {
    std::memcpy(savedChars[i], charMemory[m][b - i], sizeof savedChars[i]);
    std::memcpy(savedAttrs[i], attrMemory[m][b - i], sizeof savedAttrs[i]);
    std::memcpy(savedExtended[i], extendedMemory[m][b - i], sizeof savedExtended[i]);
  }
  EraseMemory(m);
  for (int i = 0; i < depth && baseRow - i >= 1; ++i) {
    std::memcpy(charMemory[m][baseRow - i], savedChars[i], sizeof savedChars[i]);
    std::memcpy(attrMemory[m][baseRow - i], savedAttrs[i], sizeof savedAttrs[i]);
    std::memcpy(extendedMemory[m][baseRow - i], savedExtended[i], sizeof savedExtended[i]);
  }
  rollUpBaseRow = baseRow;
}

// Writes one cell of the edited memory and advances. Without attributes the cell's word goes back
// to the default, so an explicit word left by earlier text cannot start a run there; a word set
// for exactly this cell by an indent PAC or background code is kept.
void CQRX8CaptionDecodeChannel608::PutChar(uint8_t code, const CellAttributes* attributes) {
  const int m = EditMemory();
  // Taken before the cursor moves: after a write on column 31 the cursor is on 32, though nothing
  // has been written there.
  const bool last = cursorColumn == kColumns;
  charMemory[m][cursorRow][cursorColumn] = code;
  extendedMemory[m][cursorRow][cursorColumn] = 0;
  if (attributes != nullptr) {
    SetCellAttributes(cursorRow, cursorColumn, attributes);
  } else if (pendingColumn != 0 && pendingMemory == m && pendingRow == cursorRow &&
             pendingColumn == cursorColumn &&
             attrMemory[m][cursorRow][cursorColumn] == pendingAttributes) {
    // First character after an indent PAC or attribute code: it starts the run.
  } else {
    SetDefaultAttributes(&attrMemory[m][cursorRow][cursorColumn]);
  }
  ClearPendingAttributes();
  // On column 32 the cursor stays, so further characters overwrite that cell. The mark set below
  // tells this state from a cursor that has merely arrived there.
  if (!last) MoveColumn(1);
  lastColumnMemory = last ? m : -1;
}

// Accepts column 0, the place of the row-wide word, which GetCellAttributes refuses to callers.
void CQRX8CaptionDecodeChannel608::SetCellAttributes(int row, int column,
                                                     const CellAttributes* attributes) {
  if (attributes == nullptr || row < 1 || row > kRows || column < 0 || column > kColumns) return;
  attrMemory[EditMemory()][row][column] = *attributes;
}

// Replaces only the bits in kUsedMask and reads the old word, so callers must initialise a fresh
// variable first.
void CQRX8CaptionDecodeChannel608::SetDefaultAttributes(CellAttributes* attributes) {
  if (attributes == nullptr) return;
  *attributes = (*attributes & ~cell_attr::kUsedMask) | cell_attr::kDefault;
}

const char* CQRX8CaptionDecodeChannel608::GetChannelName() {
  return Caption608ChannelName(channel);
}

// True when the last write filled column 32 of the memory now being edited. DoBackspace and
// DoDeleteToEndOfRow need this because the cursor then stands on the character and not after it.
bool CQRX8CaptionDecodeChannel608::LastColumnWritten() {
  return lastColumnMemory == EditMemory() && cursorColumn == kColumns;
}

// Bounds are inclusive and not checked. Starting from column 0 also removes the row-wide word of a
// PAC; starting from 1 or more keeps it.
void CQRX8CaptionDecodeChannel608::ClearCells(int m, int row, int from, int to) {
  CellAttributes word = 0;
  SetDefaultAttributes(&word);
  for (int c = from; c <= to; ++c) {
    charMemory[m][row][c] = 0;
    attrMemory[m][row][c] = word;
    extendedMemory[m][row][c] = 0;
  }
}

// Records the exact cell as well as the word, so that PutChar honours it just for the next
// character written there. Call it after the cursor has been placed.
void CQRX8CaptionDecodeChannel608::SetPendingAttributes(const CellAttributes& attributes) {
  pendingAttributes = attributes;
  pendingMemory = EditMemory();
  pendingRow = cursorRow;
  pendingColumn = cursorColumn;
}
