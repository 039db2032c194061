#include "caption/608/CQRX8CaptionTranslatorChannel608to708.h"

#include <cstdio>
#include <cstring>

#include "caption/608/QRX8Caption608Codes.h"
#include "caption/708/QRX8Caption708Codes.h"
#include "caption/708/QRX8Caption708Framing.h"
#include "platform/kr9/QRX8Types.h"

namespace {

typedef CQRX8CaptionDecodeChannel608 Base;

// 608 colour number to 708 red, green, blue.
const uint8_t kColor[8][3] = {
    {3, 3, 3},  // white
    {0, 3, 0},  // green
    {0, 0, 3},  // blue
    {0, 3, 3},  // cyan
    {3, 0, 0},  // red
    {3, 3, 0},  // yellow
    {3, 0, 3},  // magenta
    {0, 0, 0},  // black
};

void SetColor(CaptionColor* c, int color, int opacity) {
  c->red = kColor[color & 7][0];
  c->green = kColor[color & 7][1];
  c->blue = kColor[color & 7][2];
  c->opacity = opacity;
}

// The 708 pen colour of a 608 attribute word: flash as the foreground's
// flashing opacity, the edge the foreground's colour.
void PenColorOf(CellAttributes word, PenColor* c) {
  const uint32_t opacity = cell_attr::Opacity(word);
  SetColor(&c->foreground, static_cast<int>(cell_attr::Foreground(word)),
           (word & cell_attr::kFlash) ? 1 : 0);  // flash
  SetColor(&c->background, static_cast<int>(cell_attr::Background(word)),
           opacity == kOpacity608SemiTransparent ? 2
           : opacity == kOpacity608Transparent   ? 3
                                                 : 0);
  c->edge = c->foreground;
}

// Screen row 0 to 14 of a window's first row. Relative anchors are a
// percentage of the 15-row screen; absolute ones count 5 units per row.
int TopRowOf(const WindowParameters& p) {
  if (p.anchorPt < 0 || p.anchorPt > 8) return 0;
  const int v = p.relativePos ? p.anchorV * 15 / 100 : p.anchorV / 5;
  int top;
  if (p.anchorPt <= 2)
    top = v;
  else if (p.anchorPt <= 5)
    top = v - (p.rowCount - 1) / 2;
  else
    top = v + 1 - p.rowCount;
  if (top < 0) top = 0;
  if (top > 14) top = 14;
  return top;
}

// anchorV of a roll-up window whose last row is 608 row baseRow: a
// percentage of the screen, the window anchored at its lower left corner.
int RollUpAnchor(int baseRow) { return baseRow * 100 / 15 - 1; }

void ItalicsAndUnderlineOf(CellAttributes word, PenAttributes* a) {
  a->italics = (word & cell_attr::kItalics) ? 1 : 0;
  a->underline = (word & cell_attr::kUnderline) ? 1 : 0;
}

// 708 code of a 608 special or extended character: G0/G1 in the low byte,
// or EXT1 (0x10) and a G2 code.
struct Code708 {
  uint8_t code;
  uint8_t ext;
};

// c1 0x11/0x19, c2 0x30-0x3F.
const Code708 kSpecial[16] = {
    {0xAE, 0}, {0xB0, 0},    {0xBD, 0}, {0xBF, 0}, {0x10, 0x39}, {0xA2, 0}, {0xA3, 0}, {0x7F, 0},
    {0xE0, 0}, {0x10, 0x20}, {0xE8, 0}, {0xE2, 0}, {0xEA, 0},    {0xEE, 0}, {0xF4, 0}, {0xFB, 0},
};

// c1 0x12/0x1A, c2 0x20-0x3F: Spanish, French, miscellaneous.
const Code708 kExtended1[32] = {
    {0xC1, 0},    {0xC9, 0},    {0xD3, 0}, {0xDA, 0},    {0xDC, 0}, {0xFC, 0},    {0x10, 0x31},
    {0xA1, 0},    {0x2A, 0},    {0x27, 0}, {0x10, 0x7D}, {0xA9, 0}, {0x10, 0x3D}, {0x10, 0x35},
    {0x10, 0x33}, {0x10, 0x34}, {0xC0, 0}, {0xC2, 0},    {0xC7, 0}, {0xC8, 0},    {0xCA, 0},
    {0xCB, 0},    {0xEB, 0},    {0xCE, 0}, {0xCF, 0},    {0xEF, 0}, {0xD4, 0},    {0xD9, 0},
    {0xF9, 0},    {0xDB, 0},    {0xAB, 0}, {0xBB, 0},
};

// c1 0x13/0x1B, c2 0x20-0x3F: Portuguese, German, Danish, box drawing.
const Code708 kExtended2[32] = {
    {0xC3, 0},    {0xE3, 0},    {0xCD, 0},    {0xCC, 0},    {0xEC, 0}, {0xD2, 0}, {0xF2, 0},
    {0xD5, 0},    {0xF5, 0},    {0x7B, 0},    {0x7D, 0},    {0x5C, 0}, {0x5E, 0}, {0x5F, 0},
    {0x7C, 0},    {0x7E, 0},    {0xC4, 0},    {0xE4, 0},    {0xD6, 0}, {0xF6, 0}, {0xDF, 0},
    {0xA5, 0},    {0xA4, 0},    {0x10, 0x7A}, {0xC5, 0},    {0xE5, 0}, {0xD8, 0}, {0xF8, 0},
    {0x10, 0x7F}, {0x10, 0x7B}, {0x10, 0x7C}, {0x10, 0x7E},
};

Code708 SpecialCharCode(uint8_t c1, uint8_t c2) {
  const Code708 none = {0, 0};
  if (cc608::IsSpecialCharacter(c1, c2)) return kSpecial[c2 - 0x30];
  if (!cc608::IsExtendedCharacter(c1, c2)) return none;
  return cc608::FoldChannel(c1) == cc608::kExtendedSet1 ? kExtended1[c2 - 0x20]
                                                        : kExtended2[c2 - 0x20];
}

}  // namespace

CQRX8CaptionTranslatorChannel608to708::CQRX8CaptionTranslatorChannel608to708()
    : serviceNumber(0),
      displayedPopOnWindow(-1),
      popOnEditWindow(-1),
      rollUpWindow(-1),
      paintOnWindow(-1),
      textWindow(-1),
      lastPopOnWindow(1),
      windows(),
      // Silent until the owner enables the channel.
      outputEnable(0) {
  CQRX8CaptionTranslatorChannel608to708::Reset();
}

CQRX8CaptionTranslatorChannel608to708::~CQRX8CaptionTranslatorChannel608to708() {}

int CQRX8CaptionTranslatorChannel608to708::Reset() {
  for (int w = 0; w < 8; ++w) {
    InitWindow(w, 1);
    windows[w].defined = 0;
  }
  serviceBlockQueue.Clear();
  encoder.Reset();
  windowsSent = 0;
  currentSent = -1;
  // The records are gone, so no later EDM or EOC would remove what is on the
  // downstream screen: clear every window of the service now.
  if (outputEnable != 0 && serviceNumber > 0) Send708DeleteWindows(serviceNumber, 0xFF);
  return 1;
}

void CQRX8CaptionTranslatorChannel608to708::SetChannel(int ch) {
  if (ch < 0 || ch > 8) return;
  Base::SetChannel(ch);
  serviceBlockQueue.SetChannel(ch);
}

void CQRX8CaptionTranslatorChannel608to708::SetServiceNumber(int service) {
  if (service >= 0 && service <= 63) serviceNumber = service;
}
int CQRX8CaptionTranslatorChannel608to708::GetServiceNumber() { return serviceNumber; }
void CQRX8CaptionTranslatorChannel608to708::SetOutputEnable(int enable) { outputEnable = enable; }
int CQRX8CaptionTranslatorChannel608to708::GetOutputEnable() { return outputEnable; }

// ---- window records and defaults ----

int CQRX8CaptionTranslatorChannel608to708::InitWindow(int window, int mode) {
  if (window < 0 || window > 7 || mode < kCaptionModePopOn || mode > kCaptionModePaintOn) return 0;
  CaptionWindowInfo& w = windows[window];
  w.defined = 1;
  w.hasText = 0;
  InitWindowParameters(&w.windowParameters, mode);
  InitWindowAttributes(&w.windowAttributes, mode);
  InitPenAttributes(&w.penAttributes, mode);
  InitPenColor(&w.penColor, mode);
  InitPenLocation(&w.penLocation, mode);
  return 1;
}

int CQRX8CaptionTranslatorChannel608to708::InitWindowParameters(WindowParameters* p, int mode) {
  if (p == nullptr || mode < kCaptionModePopOn || mode > kCaptionModePaintOn) return 0;
  const bool text = IsTextChannel() != 0;
  const bool rollUp = !text && IsRollUpMode(mode);
  p->priority = 3;
  p->anchorPt = rollUp ? 6 : 0;  // roll-up grows from its lower left corner
  p->relativePos = rollUp ? 1 : 0;
  p->anchorV = 0;
  p->anchorH = 0;
  p->rowCount = text ? 15 : 1;
  p->colCount = 32;
  p->rowLock = 1;
  p->colLock = 1;
  p->visible = 0;
  p->windowStyleID = text ? 4 : 2;
  p->penStyleID = rollUp ? 0 : 4;
  return 1;
}

int CQRX8CaptionTranslatorChannel608to708::InitWindowAttributes(WindowAttributes* a, int) {
  if (a == nullptr) return 0;
  a->justify = 0;
  a->printDirection = 0;
  a->scrollDirection = 3;  // bottom to top
  a->wordWrap = 0;
  a->displayEffect = 0;
  a->effectDirection = 0;
  a->effectSpeed = IsTextChannel() ? 1 : 2;
  a->fillColor = CaptionColor{0, 0, 0, 0};
  a->borderType = 0;
  a->borderColor = CaptionColor{0, 0, 0, 0};
  return 1;
}

int CQRX8CaptionTranslatorChannel608to708::InitPenAttributes(PenAttributes* a, int) {
  if (a == nullptr) return 0;
  a->penSize = 1;    // standard
  a->fontStyle = 3;  // monospaced sans serif
  a->textTag = 0;
  a->offset = 1;  // normal
  a->italics = 0;
  a->underline = 0;
  a->edgeType = 0;
  return 1;
}

int CQRX8CaptionTranslatorChannel608to708::InitPenColor(PenColor* c, int) {
  if (c == nullptr) return 0;
  c->foreground = CaptionColor{3, 3, 3, 0};
  c->background = CaptionColor{0, 0, 0, 0};
  c->edge = CaptionColor{3, 3, 3, 0};
  return 1;
}

int CQRX8CaptionTranslatorChannel608to708::InitPenLocation(PenLocation* l, int) {
  if (l == nullptr) return 0;
  l->row = 0;
  l->column = 0;
  return 1;
}

int CQRX8CaptionTranslatorChannel608to708::DeleteWindowRecord(int window) {
  if (window < 0 || window > 7) return 0;
  windows[window].defined = 0;
  windows[window].hasText = 0;
  windows[window].windowParameters.visible = 0;
  return 1;
}

int CQRX8CaptionTranslatorChannel608to708::IsWindowDefined(int window) {
  return window >= 0 && window <= 7 && windows[window].defined != 0 ? 1 : 0;
}

int CQRX8CaptionTranslatorChannel608to708::WindowHasText(int window) {
  if (!IsWindowDefined(window)) return 1;
  return windows[window].hasText;
}

int CQRX8CaptionTranslatorChannel608to708::GetCurrentEditWindow(int* window, int mode,
                                                                int* newlyDefined) {
  if (mode == kCaptionModeNone) mode = captionMode;
  int newly = 0;
  int id = -1;
  if (IsTextChannel()) {
    if (!IsWindowDefined(textWindow)) {
      textWindow = 2;
      InitWindow(2, kCaptionModePopOn);
      windows[2].windowParameters.visible = 1;
      newly = 1;
    }
    id = textWindow;
  } else if (mode == kCaptionModePopOn) {
    // A window on screen (a painted caption) stays there until the EOC that
    // replaces it: the caption is loaded into another one.
    if (IsWindowShown(popOnEditWindow)) popOnEditWindow = -1;
    if (!IsWindowDefined(popOnEditWindow)) {
      // The off-screen window is the one not chosen last, unless that one is
      // taken and the last one is free.
      int candidate = lastPopOnWindow == 0 ? 1 : 0;
      if (IsWindowDefined(candidate) && !IsWindowDefined(lastPopOnWindow))
        candidate = lastPopOnWindow;
      if (IsWindowShown(candidate)) candidate = HiddenOrFreeWindow(candidate);
      // A hidden window taken over starts empty downstream too.
      if (IsWindowDefined(candidate) && windows[candidate].hasText)
        Send708ClearWindows(serviceNumber, static_cast<uint8_t>(1u << candidate));
      popOnEditWindow = candidate;
      lastPopOnWindow = candidate;
      InitWindow(candidate, kCaptionModePopOn);
      newly = 1;
    }
    windows[popOnEditWindow].windowParameters.visible = 0;
    id = popOnEditWindow;
  } else if (IsRollUpMode(mode)) {
    if (!IsWindowDefined(rollUpWindow)) {
      rollUpWindow = 0;
      InitWindow(0, mode);
      newly = 1;
    }
    windows[rollUpWindow].windowParameters.visible = 1;
    id = rollUpWindow;
  } else if (mode == kCaptionModePaintOn) {
    // Paint-on writes into the displayed memory, so into the caption on
    // screen: a pop-on caption's window becomes the paint-on window, and
    // after roll-up paint-on goes on in the roll-up window. A pop-on caption
    // being built off screen keeps its window; with nothing on screen
    // paint-on takes a free one.
    if (!IsWindowDefined(paintOnWindow) && IsWindowShown(displayedPopOnWindow)) {
      paintOnWindow = displayedPopOnWindow;
      displayedPopOnWindow = -1;
    } else if (!IsWindowDefined(paintOnWindow) && IsWindowDefined(rollUpWindow)) {
      paintOnWindow = rollUpWindow;
    } else if (!IsWindowDefined(paintOnWindow)) {
      paintOnWindow = FreeWindow();
      InitWindow(paintOnWindow, kCaptionModePaintOn);
      newly = 1;
    }
    windows[paintOnWindow].windowParameters.visible = 1;
    id = paintOnWindow;
  }
  if (window != nullptr) *window = id;
  if (newlyDefined != nullptr) *newlyDefined = newly;
  if (id == -1) {
    std::printf("GetCurrentEditWindow - ERROR: can't find an edit window!\n");
    return 0;
  }
  return 1;
}

int CQRX8CaptionTranslatorChannel608to708::GetCurrentWindowId() {
  if (IsTextChannel()) return textWindow;
  switch (captionMode) {
    case 1:
      return popOnEditWindow;
    case 2:
    case 3:
    case 4:
      return rollUpWindow;
    case 5:
      return paintOnWindow;
    default:
      return -1;
  }
}

bool CQRX8CaptionTranslatorChannel608to708::IsWindowShown(int window) {
  return IsWindowDefined(window) && windows[window].windowParameters.visible != 0;
}

// Deletes a window's record. Paint-on after roll-up shares the roll-up
// window, so every id that names it goes.
void CQRX8CaptionTranslatorChannel608to708::ForgetWindow(int window) {
  DeleteWindowRecord(window);
  int* const ids[4] = {&displayedPopOnWindow, &popOnEditWindow, &rollUpWindow, &paintOnWindow};
  for (int* id : ids)
    if (*id == window) *id = -1;
}

// The first window id nothing uses.
int CQRX8CaptionTranslatorChannel608to708::FreeWindow() {
  for (int w = 0; w < 8; ++w)
    if (!IsWindowDefined(w)) return w;
  return 7;
}

// The other pop-on id when it is not on screen, else the first hidden or
// free id.
int CQRX8CaptionTranslatorChannel608to708::HiddenOrFreeWindow(int shown) {
  if (!IsWindowShown(1 - shown)) return 1 - shown;
  for (int w = 0; w < 8; ++w)
    if (!IsWindowShown(w)) return w;
  return shown;
}

// ---- pen from the 608 cursor and attributes ----

int CQRX8CaptionTranslatorChannel608to708::GetWindowTopRow(int window) {
  if (window < 0 || window > 7) return 0;
  return TopRowOf(windows[window].windowParameters);
}

int CQRX8CaptionTranslatorChannel608to708::ComputePenLocation(PenLocation* l, int window) {
  if (l == nullptr) return 0;
  int row = cursorRow - 1;
  if (IsWindowDefined(window)) {
    const int top = GetWindowTopRow(window);
    row = row < top ? 0 : row - top;
  }
  l->row = row;
  l->column = cursorColumn - 1;
  return 1;
}

int CQRX8CaptionTranslatorChannel608to708::ComputePenColor(PenColor* c) {
  if (c == nullptr) return 0;
  CellAttributes word = 0;
  if (!GetCellAttributes(EditMemory(), cursorRow, cursorColumn, &word) ||
      (word & cell_attr::kExplicit) == 0) {
    InitPenColor(c, captionMode);
    return 1;
  }
  PenColorOf(word, c);
  return 1;
}

int CQRX8CaptionTranslatorChannel608to708::ComputePenAttributes(PenAttributes* a) {
  if (a == nullptr) return 0;
  InitPenAttributes(a, captionMode);
  CellAttributes word = 0;
  if (GetCellAttributes(EditMemory(), cursorRow, cursorColumn, &word) &&
      (word & cell_attr::kExplicit) != 0)
    ItalicsAndUnderlineOf(word, a);
  return 1;
}

// ---- character mapping ----

int CQRX8CaptionTranslatorChannel608to708::Translate608Char(uint8_t c, uint8_t* code,
                                                            uint8_t* extension) {
  // The basic 608 characters that differ from ASCII, at their G1 (Latin-1)
  // places; the solid block is G2.
  static const struct {
    uint8_t c608;
    Code708 c708;
  } kBasic[10] = {
      {0x2A, {0xE1, 0}},     // a acute
      {0x5C, {0xE9, 0}},     // e acute
      {0x5E, {0xED, 0}},     // i acute
      {0x5F, {0xF3, 0}},     // o acute
      {0x60, {0xFA, 0}},     // u acute
      {0x7B, {0xE7, 0}},     // c cedilla
      {0x7C, {0xF7, 0}},     // division sign
      {0x7D, {0xD1, 0}},     // N tilde
      {0x7E, {0xF1, 0}},     // n tilde
      {0x7F, {0x10, 0x30}},  // solid block
  };
  Code708 out = {c, 0};
  for (const auto& b : kBasic)
    if (b.c608 == c) out = b.c708;
  if (code != nullptr) *code = out.code;
  if (extension != nullptr) *extension = out.ext;
  return 1;
}

// ---- handler overrides ----

void CQRX8CaptionTranslatorChannel608to708::MarkCurrentWindowText() {
  const int w = GetCurrentWindowId();
  if (IsWindowDefined(w)) windows[w].hasText = 1;
}

int CQRX8CaptionTranslatorChannel608to708::SendTranslated(uint8_t code, uint8_t extension) {
  return extension != 0 ? Send708CharPair(serviceNumber, code, extension)
                        : Send708Char(serviceNumber, code);
}

// SetPenAttributes, SetPenColor and, when asked, SetPenLocation of a window
// from its records.
int CQRX8CaptionTranslatorChannel608to708::SendPenState(int window, bool location) {
  CaptionWindowInfo& w = windows[window];
  Send708SetPenAttributes(serviceNumber, &w.penAttributes);
  const int r = Send708SetPenColor(serviceNumber, &w.penColor);
  return location ? Send708SetPenLocation(serviceNumber, &w.penLocation) : r;
}

// The pen of the current window onto the cursor row at a 608 column, when
// the decoder has it elsewhere. The 608 cursor stays on column 32 and the
// next character replaces the one there, but the 708 pen moves on past the
// window's last cell: before a character the 608 channel writes over column
// 32 the pen goes back to that cell. Moves are absolute: a 708 backspace is
// relative and lands on the wrong cell in a decoder that holds its pen on
// the last column. A move onto the cell the pen is on is never sent: many
// web players take every SetPenLocation as a line break. A text channel
// only ever needs the move back onto the last cell.
int CQRX8CaptionTranslatorChannel608to708::SendPenTo(int window, int column) {
  if (!IsWindowDefined(window)) return 1;
  const SentPen& at = sent[window];
  if (IsTextChannel() ? column != kColumns || at.column != kColumns
                      : at.column == column - 1 &&
                            at.row == (cursorRow - 1 < at.top ? 0 : cursorRow - 1 - at.top))
    return 1;
  PenLocation l;
  ComputePenLocation(&l, window);
  l.column = column - 1;
  windows[window].penLocation = l;
  return Send708SetPenLocation(serviceNumber, &l);
}

// One screen cell for a 608 column of the cursor row: the pen onto it, then
// the code.
int CQRX8CaptionTranslatorChannel608to708::SendCell(int window, int column, uint8_t code,
                                                    uint8_t extension) {
  SendPenTo(window, column);
  return SendTranslated(code, extension);
}

// ---- the window of the memory 608 writes into ----

// The window that stands for the caption channel's edit memory, or -1. In
// paint-on mode that is the window on screen, a pop-on caption's or a
// roll-up caption's, when there is one. With `define`, a memory no window
// stands for gets one at the cursor row, its definition and pen sent: hidden
// in pop-on mode, shown in the others.
int CQRX8CaptionTranslatorChannel608to708::EditWindow(bool define) {
  const int mode = captionMode;
  int w = GetCurrentWindowId();
  if (mode == kCaptionModePopOn && IsWindowDefined(w) && !IsWindowShown(w)) return w;
  if (IsRollUpMode(mode) && IsWindowDefined(w)) return w;
  if (mode == kCaptionModePaintOn &&
      (IsWindowDefined(w) || IsWindowShown(displayedPopOnWindow) || IsWindowDefined(rollUpWindow)))
    return GetCurrentEditWindow(&w, mode, nullptr) ? w : -1;
  if (!define || (mode != kCaptionModePopOn && mode != kCaptionModePaintOn && !IsRollUpMode(mode)))
    return -1;
  int newly = 0;
  if (!GetCurrentEditWindow(&w, mode, &newly) || !IsWindowDefined(w)) return -1;
  return newly ? DefineAtCursor(w) : w;
}

// The definition of a window no preamble address code placed: one row on
// the cursor row (the depth rows ending at the base row in roll-up), with
// the pen at the cursor.
int CQRX8CaptionTranslatorChannel608to708::DefineAtCursor(int window) {
  CaptionWindowInfo& info = windows[window];
  WindowParameters& p = info.windowParameters;
  if (IsRollUpMode(captionMode)) {
    p.rowCount = RollUpRows();
    p.anchorV = RollUpAnchor(rollUpBaseRow);
  } else {
    p.rowCount = 1;
    p.anchorV = (cursorRow - 1) * 5;
  }
  ComputePenAttributes(&info.penAttributes);
  ComputePenColor(&info.penColor);
  ComputePenLocation(&info.penLocation, window);
  Send708DefineWindow(serviceNumber, window, &p);
  SendPenState(window, true);
  return window;
}

// The rows of the roll-up window: the depth, or fewer when the base row is
// too high for it, as the 608 memory then keeps fewer.
int CQRX8CaptionTranslatorChannel608to708::RollUpRows() {
  const int depth = IsRollUpMode(captionMode) ? static_cast<int>(captionMode) : 1;
  return depth < rollUpBaseRow ? depth : rollUpBaseRow;
}

// Makes a defined window cover the cursor row: a roll-up window the depth
// rows ending at the base row; a pop-on or paint-on window grows down to
// the row, or, holding text, is drawn again from the row when the row is
// above it (its rows move with its top); an empty one just moves there.
void CQRX8CaptionTranslatorChannel608to708::PlaceWindow(int window) {
  WindowParameters& p = windows[window].windowParameters;
  if (IsRollUpMode(captionMode)) {
    const int rows = RollUpRows();
    const int anchor = RollUpAnchor(rollUpBaseRow);
    if (p.anchorPt == 6 && p.relativePos == 1 && p.anchorV == anchor && p.rowCount == rows) return;
    if (p.rowCount != rows) {
      RedrawWindow(window, rollUpBaseRow - rows, rows, true);
      return;
    }
    p.anchorPt = 6;
    p.relativePos = 1;
    p.anchorV = anchor;
    Send708DefineWindow(serviceNumber, window, &p);
    return;
  }
  const int row = cursorRow - 1;
  const int top = sent[window].top;
  const int bottom = top + p.rowCount - 1;
  if (row >= top && row <= bottom) return;
  if (row < top && WindowHasText(window)) {
    RedrawWindow(window, row, bottom - row + 1, false);
    return;
  }
  const bool grow = row > bottom && WindowHasText(window);
  p.anchorPt = 0;
  p.relativePos = 0;
  p.anchorV = (grow ? top : row) * 5;
  p.rowCount = grow ? row - top + 1 : 1;
  p.penStyleID = 0;
  Send708DefineWindow(serviceNumber, window, &p);
}

// Before a command that acts on the memory 608 writes into: its window
// defined (when `define`), covering the cursor row, the current window, and
// its pen style that of the cursor when the window was made current. The
// window, or -1 when there is none. A text channel's window is used as it is.
int CQRX8CaptionTranslatorChannel608to708::PrepareWindow(bool define) {
  if (IsTextChannel()) return IsWindowDefined(textWindow) ? textWindow : -1;
  const int w = EditWindow(define);
  if (w < 0) return -1;
  const bool switched = currentSent != w;
  PlaceWindow(w);
  if (currentSent != w) Send708SetCurrentWindow(serviceNumber, w);
  if (switched) SendStyleAt(w, EditMemory(), cursorRow, cursorColumn);
  return w;
}

// ---- redrawing a window from the 608 memory ----

// The pen style of a cell of the memory, sent where the window's pen has
// another. The cell of a mid-row code or Flash On shows as a space in the
// style before it, as the incremental translation sends it.
void CQRX8CaptionTranslatorChannel608to708::SendStyleAt(int window, int memory, int row,
                                                        int column) {
  const bool placeholder = charMemory[memory][row][column] == kCode608Placeholder;
  CaptionWindowInfo& info = windows[window];
  const CellAttributes word = WordInForce(memory, row, placeholder ? column - 1 : column);
  InitPenAttributes(&info.penAttributes, captionMode);
  ItalicsAndUnderlineOf(word, &info.penAttributes);
  PenColorOf(word, &info.penColor);
  const SentPen& s = sent[window];
  if (!s.hasAttributes || std::memcmp(&s.attributes, &info.penAttributes, sizeof s.attributes))
    Send708SetPenAttributes(serviceNumber, &info.penAttributes);
  if (!s.hasColor || std::memcmp(&s.color, &info.penColor, sizeof s.color))
    Send708SetPenColor(serviceNumber, &info.penColor);
}

// Draws a window again from the 608 memory it stands for as the screen rows
// [top, top + rows): a 708 window keeps its text by window row, so a window
// whose top or row count changes keeps no row where the 608 screen has it.
// The window is defined and cleared, each row with text written with its
// pen moves and styles, then the pen goes back to the 608 cursor. The
// commands go out packed a few to a block, so that a whole screen fits the
// service-block queue.
int CQRX8CaptionTranslatorChannel608to708::RedrawWindow(int window, int top, int rows,
                                                        bool rollUp) {
  const int m = EditMemory();
  // The window takes in every row of the memory that holds text.
  int first = top, last = top + rows - 1;
  for (int r = 1; r <= kRows && !rollUp; ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      if (charMemory[m][r][c] == 0) continue;
      if (r - 1 < first) first = r - 1;
      if (r - 1 > last) last = r - 1;
      break;
    }
  }
  CaptionWindowInfo& info = windows[window];
  WindowParameters& p = info.windowParameters;
  p.anchorPt = rollUp ? 6 : 0;
  p.relativePos = rollUp ? 1 : 0;
  p.anchorV = rollUp ? RollUpAnchor(last + 1) : first * 5;
  p.rowCount = last - first + 1;
  if (!rollUp) p.penStyleID = 0;

  packing = true;
  Send708DefineWindow(serviceNumber, window, &p);
  Send708ClearWindows(serviceNumber, static_cast<uint8_t>(1u << window));
  bool text = false;
  for (int r = first; r <= last; ++r) text = DrawRow(window, m, r + 1, first) || text;
  SendStyleAt(window, m, cursorRow, cursorColumn);
  const int result = SendPenTo(window, cursorColumn);
  FlushPack();
  packing = false;
  info.hasText = text ? 1 : 0;
  return result;
}

// One row of the memory into the window, from its first cell with text to
// its last; an empty cell between them is a transparent space. False when
// the row is empty.
bool CQRX8CaptionTranslatorChannel608to708::DrawRow(int window, int m, int row, int top) {
  int from = 1, to = kColumns;
  while (from <= kColumns && charMemory[m][row][from] == 0) ++from;
  while (to > from && charMemory[m][row][to] == 0) --to;
  if (from > kColumns) return false;
  PenLocation& l = windows[window].penLocation;
  l.row = row - 1 - top;
  l.column = from - 1;
  Send708SetPenLocation(serviceNumber, &l);
  for (int c = from; c <= to; ++c) {
    const uint8_t code = charMemory[m][row][c];
    const uint8_t extended = extendedMemory[m][row][c];
    Code708 out = {cc708::kEXT1, cc708::kTSP};
    if (extended != 0) {
      out = SpecialCharCode(extended < 0x40 ? cc608::kExtendedSet1 : cc608::kExtendedSet2,
                            static_cast<uint8_t>(extended < 0x40 ? extended : extended - 0x40));
    } else if (code == kCode608Placeholder) {
      out = Code708{cc708::kSpace, 0};
    } else if (code >= kCode608SpecialFirst && code <= kCode608SpecialLast) {
      out = SpecialCharCode(cc608::kMidRowAndSpecialSet,
                            static_cast<uint8_t>(0x30 + code - kCode608SpecialFirst));
    } else if (code >= 0x20 && code <= 0x7F) {
      Translate608Char(code, &out.code, &out.ext);
    }
    if (code != 0) SendStyleAt(window, m, row, c);
    SendTranslated(out.code, out.ext);
  }
  return true;
}

int CQRX8CaptionTranslatorChannel608to708::Parse608Characters(uint8_t c1, uint8_t c2,
                                                              const char** description) {
  // Exactly the bytes the 608 memory takes, in order; bytes below 0x20 are
  // no characters and must not reach the 708 stream as C0 codes.
  const int w = c1 >= 0x20 || c2 >= 0x20 ? PrepareWindow(true) : -1;
  int column = cursorColumn;
  int r = Base::Parse608Characters(c1, c2, description);
  const uint8_t bytes[2] = {c1, c2};
  for (uint8_t b : bytes) {
    if (b < 0x20) continue;
    const int at = column;
    if (column < kColumns) ++column;
    if (b > 0x7F) continue;
    uint8_t code = 0, ext = 0;
    Translate608Char(b, &code, &ext);
    r = SendCell(w, at, code, ext);
  }
  MarkCurrentWindowText();
  return r;
}

int CQRX8CaptionTranslatorChannel608to708::Parse608TabOffsetCommand(uint8_t c1, uint8_t c2,
                                                                    const char** description) {
  const int w = PrepareWindow(false);
  int r = Base::Parse608TabOffsetCommand(c1, c2, description);
  if (r && IsWindowDefined(w)) {
    ComputePenLocation(&windows[w].penLocation, w);
    r = Send708SetPenLocation(serviceNumber, &windows[w].penLocation);
  }
  return r;
}

int CQRX8CaptionTranslatorChannel608to708::Parse608CharacterSetCommand(uint8_t c1, uint8_t c2,
                                                                       const char** description) {
  return Base::Parse608CharacterSetCommand(c1, c2, description);
}

int CQRX8CaptionTranslatorChannel608to708::Parse608BackgroundAttributeCommand(
    uint8_t c1, uint8_t c2, const char** description) {
  return Base::Parse608BackgroundAttributeCommand(c1, c2, description);
}

int CQRX8CaptionTranslatorChannel608to708::Parse608PACCommand(uint8_t c1, uint8_t c2,
                                                              const char** description) {
  int r = Base::Parse608PACCommand(c1, c2, description);
  int row = cursorRow;
  int w = -1;

  if (IsTextChannel()) {
    if (GetCurrentEditWindow(&w, 0, nullptr) && IsWindowDefined(w)) {
      CaptionWindowInfo& info = windows[w];
      ComputePenAttributes(&info.penAttributes);
      ComputePenColor(&info.penColor);
      ComputePenLocation(&info.penLocation, w);
      Send708SetCurrentWindow(serviceNumber, w);
      r = SendPenState(w, true);
    }
    return r;
  }

  const int mode = captionMode;
  if (mode == kCaptionModePopOn || mode == kCaptionModePaintOn) {
    int newly = 0;
    if (!GetCurrentEditWindow(&w, mode, &newly) || !IsWindowDefined(w)) {
      if (mode == kCaptionModePopOn)
        std::printf(
            "Parse608CCData - ERROR: Couldn't define new offscreen window - both windows are "
            "already active\n");
      else
        std::printf(
            "Parse608PACCommand - ERROR: Couldn't define new offscreen window - all windows are "
            "already active\n");
      return r;
    }
    WindowParameters& p = windows[w].windowParameters;
    int rows;
    if (newly) {
      rows = 1;
      p.anchorV = (row - 1) * 5;
    } else if (!WindowHasText(w)) {
      p.anchorPt = 0;
      p.relativePos = 0;
      p.anchorV = (row - 1) * 5;
      rows = p.rowCount;
      p.penStyleID = 0;
    } else {
      // Keep the top and grow down to the row. The window may be the roll-up
      // one, anchored at its bottom: it is anchored at its top from now on,
      // where its first row is on screen. A row above the top moves the
      // window's rows: it is drawn again.
      const int top = GetWindowTopRow(w);
      if (row - 1 < top) return RedrawWindow(w, row - 1, top + p.rowCount - row + 1, false);
      rows = row - top;
      if (rows < 1) rows = 1;
      if (rows < p.rowCount) rows = p.rowCount;
      p.anchorPt = 0;
      p.relativePos = 0;
      p.anchorV = top * 5;
      p.penStyleID = 0;
    }
    if (mode == kCaptionModePopOn) p.visible = 0;  // pop-on captions are built off screen
    p.rowCount = rows;
  } else if (IsRollUpMode(mode)) {
    if (!GetCurrentEditWindow(&w, 0, nullptr) || !IsWindowDefined(w)) return r;
    if (row < mode) row = mode;
    WindowParameters& p = windows[w].windowParameters;
    p.anchorPt = 6;  // a paint-on caption may have anchored it at its top
    p.relativePos = 1;
    p.anchorV = RollUpAnchor(row);
    p.rowCount = mode;
  } else {
    return r;
  }

  CaptionWindowInfo& info = windows[w];
  ComputePenAttributes(&info.penAttributes);
  ComputePenColor(&info.penColor);
  ComputePenLocation(&info.penLocation, w);
  Send708DefineWindow(serviceNumber, w, &info.windowParameters);
  return SendPenState(w, true);
}

int CQRX8CaptionTranslatorChannel608to708::Parse608MidRowCommand(uint8_t c1, uint8_t c2,
                                                                 const char** description) {
  const int column = cursorColumn;
  const int w = PrepareWindow(true);
  int r = Base::Parse608MidRowCommand(c1, c2, description);
  if (r && IsWindowDefined(w)) {
    CaptionWindowInfo& info = windows[w];
    SendCell(w, column, cc708::kSpace, 0);  // the cell the code takes on screen
    ComputePenColor(&info.penColor);
    ComputePenAttributes(&info.penAttributes);
    Send708SetPenColor(serviceNumber, &info.penColor);
    r = Send708SetPenAttributes(serviceNumber, &info.penAttributes);
    info.hasText = 1;
  }
  return r;
}

int CQRX8CaptionTranslatorChannel608to708::Parse608SpecialCharacterCommand(
    uint8_t c1, uint8_t c2, const char** description) {
  const int column = cursorColumn;
  const int w = PrepareWindow(true);
  // For an extended character the base backs up over its fallback first,
  // through DoBackspace, which sends the 708 BS.
  Base::Parse608SpecialCharacterCommand(c1, c2, description);
  const Code708 c = SpecialCharCode(c1, c2);
  // An extended character goes where its backspace left the cursor: column
  // 32 again when it replaces a character just written there.
  const int at = cc608::IsSpecialCharacter(c1, c2) ? column
                 : LastColumnWritten()             ? kColumns
                                                   : cursorColumn - 1;
  const int r = SendCell(w, at, c.code, c.ext);
  MarkCurrentWindowText();
  return r;
}

int CQRX8CaptionTranslatorChannel608to708::DoBackspace() {
  const int column = cursorColumn;
  const bool past = LastColumnWritten();
  const int w = PrepareWindow(false);
  Base::DoBackspace();
  // A caption channel's backspace acts on the window of the memory 608
  // erased in, or on none.
  if (!IsTextChannel() && w < 0) return 1;
  if (IsWindowDefined(w)) {
    if (past) {
      // 608 clears the character just written on column 32 alone: the pen
      // stands past it and backs up over it.
      if (sent[w].column != kColumns) SendCell(w, kColumns, cc708::kEXT1, cc708::kTSP);
    } else if (column == kColumns) {
      // From column 32 the 608 backspace clears columns 31 and 32: blank the
      // last cell, then back up from it over column 31.
      SendCell(w, kColumns, cc708::kEXT1, cc708::kTSP);
      SendPenTo(w, kColumns);
    } else if (!IsTextChannel()) {
      SendPenTo(w, column);
    }
  }
  return Send708Char(serviceNumber, cc708::kBS);
}

int CQRX8CaptionTranslatorChannel608to708::DoDeleteToEndOfRow() {
  const bool past = LastColumnWritten();
  int w = IsTextChannel() ? -1 : PrepareWindow(false);
  int r = Base::DoDeleteToEndOfRow();
  if (IsTextChannel()) GetCurrentEditWindow(&w, 0, nullptr);
  // Right after a character on column 32 there is nothing to delete.
  if (past || !IsWindowDefined(w)) return r;
  SendPenTo(w, cursorColumn);
  for (int n = 33 - cursorColumn; n > 0; --n)
    Send708CharPair(serviceNumber, cc708::kEXT1, cc708::kTSP);
  ComputePenLocation(&windows[w].penLocation, w);
  return Send708SetPenLocation(serviceNumber, &windows[w].penLocation);
}

int CQRX8CaptionTranslatorChannel608to708::DoRollUp(int rows) {
  const int before = captionMode;
  int r = Base::DoRollUp(rows);
  if (IsTextChannel() || !IsRollUpMode(captionMode)) return r;
  if (before == kCaptionModePopOn || before == kCaptionModePaintOn) {
    // The 608 channel erases both memories: every window of the service goes,
    // the one on screen and the one being built.
    uint8_t mask = 0;
    for (int id = 0; id < 8; ++id) {
      if (!IsWindowDefined(id)) continue;
      mask = static_cast<uint8_t>(mask | (1u << id));
      DeleteWindowRecord(id);
    }
    displayedPopOnWindow = popOnEditWindow = rollUpWindow = paintOnWindow = -1;
    if (mask != 0) Send708DeleteWindows(serviceNumber, mask);
  }
  int w = -1;
  int newly = 0;
  if (GetCurrentEditWindow(&w, 0, &newly) && IsWindowDefined(w)) {
    CaptionWindowInfo& info = windows[w];
    const int count = newly ? rows : RollUpRows();
    // A smaller window: 608 has taken the rows above it off, and decoders
    // differ on which rows a shrinking window keeps.
    if (count < info.windowParameters.rowCount)
      return RedrawWindow(w, rollUpBaseRow - count, count, true);
    info.windowParameters.rowCount = count;
    ComputePenAttributes(&info.penAttributes);
    ComputePenColor(&info.penColor);
    ComputePenLocation(&info.penLocation, w);
    Send708DefineWindow(serviceNumber, w, &info.windowParameters);
    r = SendPenState(w, true);
  }
  return r;
}

int CQRX8CaptionTranslatorChannel608to708::DoFlashOn() {
  const int column = cursorColumn;
  const int w = PrepareWindow(true);
  int r = Base::DoFlashOn();
  if (r && IsWindowDefined(w)) {
    ComputePenColor(&windows[w].penColor);
    SendCell(w, column, cc708::kSpace, 0);
    r = Send708SetPenColor(serviceNumber, &windows[w].penColor);
  }
  return r;
}

int CQRX8CaptionTranslatorChannel608to708::DoTextRestart() {
  return ShowTextWindowAlone(Base::DoTextRestart(), true);
}

int CQRX8CaptionTranslatorChannel608to708::DoResumeTextDisplay() {
  return ShowTextWindowAlone(Base::DoResumeTextDisplay(), false);
}

// TR and RTD on a text channel: every other window of the service goes and
// the text window is defined again with its attributes and pen; TR also
// clears it. Gives r when there is no text window.
int CQRX8CaptionTranslatorChannel608to708::ShowTextWindowAlone(int r, bool clear) {
  int w = -1;
  if (!IsTextChannel() || !GetCurrentEditWindow(&w, 0, nullptr) || !IsWindowDefined(w)) return r;
  CaptionWindowInfo& info = windows[w];
  const uint8_t bit = static_cast<uint8_t>(1u << w);
  Send708DeleteWindows(serviceNumber, static_cast<uint8_t>(0xFF & ~bit));
  ComputePenAttributes(&info.penAttributes);
  ComputePenColor(&info.penColor);
  if (clear) Send708ClearWindows(serviceNumber, bit);
  Send708DefineWindow(serviceNumber, w, &info.windowParameters);
  Send708SetWindowAttributes(serviceNumber, &info.windowAttributes);
  return SendPenState(w, false);
}

int CQRX8CaptionTranslatorChannel608to708::DoEraseDisplayedMemory() {
  int r = Base::DoEraseDisplayedMemory();
  if (IsTextChannel()) return r;
  uint8_t mask = 0;
  int* ids[3] = {&displayedPopOnWindow, &rollUpWindow, &paintOnWindow};
  for (int* id : ids) {
    if (!IsWindowDefined(*id)) continue;
    mask = static_cast<uint8_t>(mask | (1u << *id));
    ForgetWindow(*id);
  }
  if (mask != 0) r = Send708DeleteWindows(serviceNumber, mask);
  if (captionMode == kCaptionModePopOn) lastPopOnWindow = 1;
  return r;
}

int CQRX8CaptionTranslatorChannel608to708::DoCarriageReturn() {
  int r = Base::DoCarriageReturn();
  if (!IsTextChannel()) {
    if (IsRollUpMode(captionMode) && IsWindowDefined(rollUpWindow)) {
      CaptionWindowInfo& info = windows[rollUpWindow];
      ComputePenColor(&info.penColor);
      ComputePenAttributes(&info.penAttributes);
      Send708Char(serviceNumber, cc708::kCR);
      r = SendPenState(rollUpWindow, false);
    }
  } else if (IsWindowDefined(textWindow)) {
    CaptionWindowInfo& info = windows[textWindow];
    ComputePenColor(&info.penColor);
    ComputePenAttributes(&info.penAttributes);
    ComputePenLocation(&info.penLocation, textWindow);
    Send708Char(serviceNumber, cc708::kCR);
    r = SendPenState(textWindow, true);
  }
  return r;
}

int CQRX8CaptionTranslatorChannel608to708::DoEraseNonDisplayedMemory() {
  int r = Base::DoEraseNonDisplayedMemory();
  if (IsTextChannel()) return r;
  uint8_t mask = 0;
  for (int w = 0; w < 8; ++w) {
    if (windows[w].windowParameters.visible) continue;
    mask = static_cast<uint8_t>(mask | (1u << w));
    if (IsWindowDefined(w)) ForgetWindow(w);
  }
  return Send708DeleteWindows(serviceNumber, mask);
}

int CQRX8CaptionTranslatorChannel608to708::DoEndOfCaption() {
  int r = Base::DoEndOfCaption();
  if (IsTextChannel() || captionMode != kCaptionModePopOn) return r;
  // What is on screen goes: the pop-on caption shown, a painted one, or the
  // rows of a roll-up caption (the 608 memories swap).
  uint8_t shown = 0;
  int* const ids[3] = {&displayedPopOnWindow, &paintOnWindow, &rollUpWindow};
  for (int* id : ids) {
    if (!IsWindowShown(*id)) continue;
    shown = static_cast<uint8_t>(shown | (1u << *id));
    ForgetWindow(*id);
  }
  if (shown != 0) r = Send708DeleteWindows(serviceNumber, shown);
  if (IsWindowDefined(popOnEditWindow)) {
    r = Send708DisplayWindows(serviceNumber, static_cast<uint8_t>(1u << popOnEditWindow));
    windows[popOnEditWindow].windowParameters.visible = 1;
    const int shown = popOnEditWindow;
    popOnEditWindow = displayedPopOnWindow;
    displayedPopOnWindow = shown;
  }
  return r;
}

// ---- 708 command senders: one command, one service block ----

int CQRX8CaptionTranslatorChannel608to708::QueueBlock(int service, int headerLength, int position) {
  if (!encoder.MakeServiceBlockHeader(0, service, position - headerLength, nullptr)) return 0;
  encoder.SetPacketSize(position);
  uint8_t* block = nullptr;
  encoder.GetPacketBuffer(&block, nullptr);
  if (outputEnable == 0) return 1;
  return serviceBlockQueue.AddServiceBlockToQueue(block, position);
}

// The encoder's packet buffer is scratch space for one block: build(&at)
// writes the command behind room for its header and moves at past it. Only
// the block's own bytes are read back, so what lies behind them needs no
// clearing.
template <typename Build>
int CQRX8CaptionTranslatorChannel608to708::SendBlock(int service, Build build) {
  encoder.SetPacketSize(0);
  const int headerLength = dtvcc::HeaderLengthFor(service);
  int at = headerLength;
  if (!build(&at)) return 0;
  return packing ? PackBlock(service, headerLength, at) : QueueBlock(service, headerLength, at);
}

// A redraw's commands go out a few to a block: each block must fit the
// DTVCC room of the smallest CDP (60 and 59.94 frames a second) behind the
// packet header and its own header, a byte left for the closing null header.
int CQRX8CaptionTranslatorChannel608to708::PackBlock(int service, int headerLength, int position) {
  const int limit = CQRX8CaptionEncoder708::GetDtvccBytesPerCdp(QRX8_FRAMERATE_5994) - 2 -
                    dtvcc::HeaderLengthFor(service);
  const int size = position - headerLength;
  uint8_t* buffer = nullptr;
  encoder.GetPacketBuffer(&buffer, nullptr);
  uint8_t command[dtvcc::kMaxBlockSize];  // the flush below reuses the encoder's buffer
  std::memcpy(command, buffer + headerLength, static_cast<size_t>(size));
  if (packed + size > limit && !FlushPack()) return 0;
  std::memcpy(pack + packed, command, static_cast<size_t>(size));
  packed += size;
  return 1;
}

int CQRX8CaptionTranslatorChannel608to708::FlushPack() {
  if (packed == 0) return 1;
  const int headerLength = dtvcc::HeaderLengthFor(serviceNumber);
  uint8_t* buffer = nullptr;
  encoder.GetPacketBuffer(&buffer, nullptr);
  std::memcpy(buffer + headerLength, pack, static_cast<size_t>(packed));
  const int r = QueueBlock(serviceNumber, headerLength, headerLength + packed);
  packed = 0;
  return r;
}

// What a character or C0 code does to the pen of the current window.
void CQRX8CaptionTranslatorChannel608to708::PenMovedBy(uint8_t code, bool extended) {
  if (currentSent < 0) return;
  SentPen& p = sent[currentSent];
  const bool printable = code >= 0x20 && (code < 0x80 || code >= 0xA0);
  if (printable) {
    if (p.column < kColumns) ++p.column;
  } else if (extended) {
    return;  // the C2 codes behind EXT1 move nothing
  } else if (code == cc708::kBS) {
    if (p.column > 0) --p.column;
  } else if (code == cc708::kCR) {
    p.column = 0;
    if (p.row >= 0 && p.row + 1 < windows[currentSent].windowParameters.rowCount) ++p.row;
  } else if (code == cc708::kFF) {
    p.row = 0;
    p.column = 0;
  }
}

int CQRX8CaptionTranslatorChannel608to708::Send708Char(int service, uint8_t code) {
  PenMovedBy(code, false);
  return SendBlock(service,
                   [&](int* at) { return encoder.MakeServiceBlockCharData(*at, code, at); });
}

int CQRX8CaptionTranslatorChannel608to708::Send708CharPair(int service, uint8_t first,
                                                           uint8_t second) {
  if (first == cc708::kEXT1) PenMovedBy(second, true);
  return SendBlock(service, [&](int* at) {
    return encoder.MakeServiceBlockCharData(*at, first, at) &&
           encoder.MakeServiceBlockCharData(*at, second, at);
  });
}

int CQRX8CaptionTranslatorChannel608to708::Send708SetCurrentWindow(int service, int window) {
  if (window >= 0 && window <= 7) currentSent = window;
  return SendBlock(service,
                   [&](int* at) { return encoder.MakeSetCurrentWindowCommand(*at, window, at); });
}

int CQRX8CaptionTranslatorChannel608to708::Send708DefineWindow(int service, int window,
                                                               const WindowParameters* p) {
  if (window >= 0 && window <= 7 && p != nullptr) {
    SentPen& pen = sent[window];
    const uint8_t bit = static_cast<uint8_t>(1u << window);
    if (!(windowsSent & bit)) {
      pen = SentPen{0, 0, 0, false, false, {}, {}};  // a new window: pen at 0, 0
    } else {
      // Decoders differ on the pen of a window anchored at its bottom whose
      // rows change, and of one that shrinks below it; a pen style takes over.
      if (p->anchorPt >= 6 || pen.row >= p->rowCount) pen.row = -1;
      if (p->penStyleID != 0) pen.hasAttributes = pen.hasColor = false;
    }
    pen.top = TopRowOf(*p);
    windowsSent |= bit;
    currentSent = window;
  }
  return SendBlock(service,
                   [&](int* at) { return encoder.MakeDefineWindowCommand(*at, window, p, at); });
}

int CQRX8CaptionTranslatorChannel608to708::Send708ClearWindows(int service, uint8_t mask) {
  return SendBlock(service,
                   [&](int* at) { return encoder.MakeClearWindowsCommand(*at, mask, at); });
}

int CQRX8CaptionTranslatorChannel608to708::Send708DeleteWindows(int service, uint8_t mask) {
  windowsSent = static_cast<uint8_t>(windowsSent & ~mask);
  if (currentSent >= 0 && (mask & (1u << currentSent))) currentSent = -1;  // none until defined
  return SendBlock(service,
                   [&](int* at) { return encoder.MakeDeleteWindowsCommand(*at, mask, at); });
}

int CQRX8CaptionTranslatorChannel608to708::Send708DisplayWindows(int service, uint8_t mask) {
  return SendBlock(service,
                   [&](int* at) { return encoder.MakeDisplayWindowsCommand(*at, mask, at); });
}

int CQRX8CaptionTranslatorChannel608to708::Send708HideWindows(int service, uint8_t mask) {
  return SendBlock(service, [&](int* at) { return encoder.MakeHideWindowsCommand(*at, mask, at); });
}

int CQRX8CaptionTranslatorChannel608to708::Send708ToggleWindows(int service, uint8_t mask) {
  return SendBlock(service,
                   [&](int* at) { return encoder.MakeToggleWindowsCommand(*at, mask, at); });
}

int CQRX8CaptionTranslatorChannel608to708::Send708SetWindowAttributes(int service,
                                                                      const WindowAttributes* a) {
  return SendBlock(service,
                   [&](int* at) { return encoder.MakeSetWindowAttributesCommand(*at, a, at); });
}

int CQRX8CaptionTranslatorChannel608to708::Send708SetPenAttributes(int service,
                                                                   const PenAttributes* a) {
  if (currentSent >= 0 && a != nullptr) {
    sent[currentSent].attributes = *a;
    sent[currentSent].hasAttributes = true;
  }
  return SendBlock(service,
                   [&](int* at) { return encoder.MakeSetPenAttributesCommand(*at, a, at); });
}

int CQRX8CaptionTranslatorChannel608to708::Send708SetPenColor(int service, const PenColor* c) {
  if (currentSent >= 0 && c != nullptr) {
    sent[currentSent].color = *c;
    sent[currentSent].hasColor = true;
  }
  return SendBlock(service, [&](int* at) { return encoder.MakeSetPenColorCommand(*at, c, at); });
}

int CQRX8CaptionTranslatorChannel608to708::Send708SetPenLocation(int service,
                                                                 const PenLocation* l) {
  if (currentSent >= 0 && l != nullptr) {
    sent[currentSent].row = l->row;
    sent[currentSent].column = l->column;
  }
  return SendBlock(service, [&](int* at) { return encoder.MakeSetPenLocationCommand(*at, l, at); });
}

int CQRX8CaptionTranslatorChannel608to708::Send708Delay(int service, int tenths) {
  return SendBlock(service, [&](int* at) { return encoder.MakeDelayCommand(*at, tenths, at); });
}

int CQRX8CaptionTranslatorChannel608to708::Send708DelayCancel(int service) {
  return SendBlock(service, [&](int* at) { return encoder.MakeDelayCancelCommand(*at, at); });
}

int CQRX8CaptionTranslatorChannel608to708::Send708Reset(int service) {
  windowsSent = 0;
  currentSent = -1;
  return SendBlock(service, [&](int* at) { return encoder.MakeResetCommand(*at, at); });
}

int CQRX8CaptionTranslatorChannel608to708::PeekServiceBlock(int* totalSize, int* blockSize,
                                                            int* service, int* extended) {
  return serviceBlockQueue.PeekServiceBlock(totalSize, blockSize, service, extended);
}

int CQRX8CaptionTranslatorChannel608to708::GetServiceBlock(uint8_t* out) {
  return serviceBlockQueue.GetServiceBlock(out);
}

int CQRX8CaptionTranslatorChannel608to708::GetServiceBlockData(uint8_t* out) {
  return serviceBlockQueue.GetServiceBlockData(out);
}
