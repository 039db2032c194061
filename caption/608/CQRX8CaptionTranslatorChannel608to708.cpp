#include "caption/608/CQRX8CaptionTranslatorChannel608to708.h"

#include <cstdio>

#include "caption/608/QRX8Caption608Codes.h"
#include "caption/708/QRX8Caption708Codes.h"
#include "caption/708/QRX8Caption708Framing.h"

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
  penPastLastCell = false;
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
    // Paint-on writes into the caption on screen: after roll-up it goes on
    // in the roll-up window. A pop-on caption, on screen or being built off
    // it, keeps its window and paint-on takes one of its own beside it: id 0
    // when that is free.
    if (!IsWindowDefined(paintOnWindow) && IsWindowDefined(rollUpWindow)) {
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
  const WindowParameters& p = windows[window].windowParameters;
  if (p.anchorPt < 0 || p.anchorPt > 8) return 0;
  // Relative anchors are a percentage of the 15-row screen; absolute ones
  // count 5 units per row.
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
  const uint32_t opacity = cell_attr::Opacity(word);
  SetColor(&c->foreground, static_cast<int>(cell_attr::Foreground(word)),
           (word & cell_attr::kFlash) ? 1 : 0);  // flash
  SetColor(&c->background, static_cast<int>(cell_attr::Background(word)),
           opacity == kOpacity608SemiTransparent ? 2
           : opacity == kOpacity608Transparent   ? 3
                                                 : 0);
  c->edge = c->foreground;
  return 1;
}

int CQRX8CaptionTranslatorChannel608to708::ComputePenAttributes(PenAttributes* a) {
  if (a == nullptr) return 0;
  InitPenAttributes(a, captionMode);
  CellAttributes word = 0;
  if (GetCellAttributes(EditMemory(), cursorRow, cursorColumn, &word) &&
      (word & cell_attr::kExplicit) != 0) {
    a->italics = (word & cell_attr::kItalics) ? 1 : 0;
    a->underline = (word & cell_attr::kUnderline) ? 1 : 0;
  }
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

// The 608 cursor stays on column 32 and the next character replaces the one
// there, but the 708 pen moves on past the window's last cell. Before a
// character the 608 channel writes over column 32 the pen goes back to that
// cell. The move is absolute: a 708 backspace is relative and lands on the
// wrong cell in a decoder that holds its pen on the last column. Before the
// first character of column 32 the pen is on that cell already, and a move
// there is sent not at all: many web players take every SetPenLocation as a
// line break.
int CQRX8CaptionTranslatorChannel608to708::SendPenToLastColumn(int column) {
  const int w = GetCurrentWindowId();
  if (column != kColumns || !penPastLastCell || !IsWindowDefined(w)) return 1;
  PenLocation& l = windows[w].penLocation;
  ComputePenLocation(&l, w);
  l.column = kColumns - 1;
  return Send708SetPenLocation(serviceNumber, &l);
}

// One screen cell for a 608 column: the pen back onto the last cell when it
// stands past it, then the code.
int CQRX8CaptionTranslatorChannel608to708::SendCell(int column, uint8_t code, uint8_t extension) {
  SendPenToLastColumn(column);
  const int r = SendTranslated(code, extension);
  penPastLastCell = column == kColumns;
  return r;
}

int CQRX8CaptionTranslatorChannel608to708::Parse608Characters(uint8_t c1, uint8_t c2,
                                                              const char** description) {
  int column = cursorColumn;
  int r = Base::Parse608Characters(c1, c2, description);
  // Exactly the bytes the 608 memory took, in order; bytes below 0x20 are
  // no characters and must not reach the 708 stream as C0 codes.
  const uint8_t bytes[2] = {c1, c2};
  for (uint8_t b : bytes) {
    if (b < 0x20) continue;
    const int at = column;
    if (column < kColumns) ++column;
    if (b > 0x7F) continue;
    uint8_t code = 0, ext = 0;
    Translate608Char(b, &code, &ext);
    r = SendCell(at, code, ext);
  }
  MarkCurrentWindowText();
  return r;
}

int CQRX8CaptionTranslatorChannel608to708::Parse608TabOffsetCommand(uint8_t c1, uint8_t c2,
                                                                    const char** description) {
  int r = Base::Parse608TabOffsetCommand(c1, c2, description);
  const int w = GetCurrentWindowId();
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
      // where its first row is on screen.
      const int top = GetWindowTopRow(w);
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
    p.anchorV = row * 100 / 15 - 1;  // percent of the screen, lower left anchor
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
  int r = Base::Parse608MidRowCommand(c1, c2, description);
  const int w = GetCurrentWindowId();
  if (r && IsWindowDefined(w)) {
    CaptionWindowInfo& info = windows[w];
    SendCell(column, cc708::kSpace, 0);  // the cell the code takes on screen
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
  // For an extended character the base backs up over its fallback first,
  // through DoBackspace, which sends the 708 BS.
  const int column = cursorColumn;
  Base::Parse608SpecialCharacterCommand(c1, c2, description);
  const Code708 c = SpecialCharCode(c1, c2);
  // An extended character goes where its backspace left the cursor, never
  // on column 32.
  const int r = cc608::IsSpecialCharacter(c1, c2) ? SendCell(column, c.code, c.ext)
                                                  : SendCell(column - 1, c.code, c.ext);
  MarkCurrentWindowText();
  return r;
}

int CQRX8CaptionTranslatorChannel608to708::DoBackspace() {
  const int column = cursorColumn;
  Base::DoBackspace();
  if (column == kColumns && IsWindowDefined(GetCurrentWindowId())) {
    // From column 32 the 608 backspace clears columns 31 and 32: blank the
    // last cell, then back up from it over column 31.
    SendCell(column, cc708::kEXT1, cc708::kTSP);
    SendPenToLastColumn(column);
  }
  return Send708Char(serviceNumber, cc708::kBS);
}

int CQRX8CaptionTranslatorChannel608to708::DoDeleteToEndOfRow() {
  int r = Base::DoDeleteToEndOfRow();
  int w = -1;
  if (GetCurrentEditWindow(&w, 0, nullptr) && IsWindowDefined(w)) {
    SendPenToLastColumn(cursorColumn);
    for (int n = 33 - cursorColumn; n > 0; --n)
      Send708CharPair(serviceNumber, cc708::kEXT1, cc708::kTSP);
    ComputePenLocation(&windows[w].penLocation, w);
    r = Send708SetPenLocation(serviceNumber, &windows[w].penLocation);
  }
  return r;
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
  if (GetCurrentEditWindow(&w, 0, nullptr) && IsWindowDefined(w)) {
    CaptionWindowInfo& info = windows[w];
    info.windowParameters.rowCount = rows;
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
  int r = Base::DoFlashOn();
  const int w = GetCurrentWindowId();
  if (r && IsWindowDefined(w)) {
    ComputePenColor(&windows[w].penColor);
    SendCell(column, cc708::kSpace, 0);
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
  return build(&at) ? QueueBlock(service, headerLength, at) : 0;
}

int CQRX8CaptionTranslatorChannel608to708::Send708Char(int service, uint8_t code) {
  if (code == cc708::kBS || code == cc708::kCR || code == cc708::kFF) penPastLastCell = false;
  return SendBlock(service,
                   [&](int* at) { return encoder.MakeServiceBlockCharData(*at, code, at); });
}

int CQRX8CaptionTranslatorChannel608to708::Send708CharPair(int service, uint8_t first,
                                                           uint8_t second) {
  return SendBlock(service, [&](int* at) {
    return encoder.MakeServiceBlockCharData(*at, first, at) &&
           encoder.MakeServiceBlockCharData(*at, second, at);
  });
}

int CQRX8CaptionTranslatorChannel608to708::Send708SetCurrentWindow(int service, int window) {
  return SendBlock(service,
                   [&](int* at) { return encoder.MakeSetCurrentWindowCommand(*at, window, at); });
}

int CQRX8CaptionTranslatorChannel608to708::Send708DefineWindow(int service, int window,
                                                               const WindowParameters* p) {
  return SendBlock(service,
                   [&](int* at) { return encoder.MakeDefineWindowCommand(*at, window, p, at); });
}

int CQRX8CaptionTranslatorChannel608to708::Send708ClearWindows(int service, uint8_t mask) {
  return SendBlock(service,
                   [&](int* at) { return encoder.MakeClearWindowsCommand(*at, mask, at); });
}

int CQRX8CaptionTranslatorChannel608to708::Send708DeleteWindows(int service, uint8_t mask) {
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
  return SendBlock(service,
                   [&](int* at) { return encoder.MakeSetPenAttributesCommand(*at, a, at); });
}

int CQRX8CaptionTranslatorChannel608to708::Send708SetPenColor(int service, const PenColor* c) {
  return SendBlock(service, [&](int* at) { return encoder.MakeSetPenColorCommand(*at, c, at); });
}

int CQRX8CaptionTranslatorChannel608to708::Send708SetPenLocation(int service,
                                                                 const PenLocation* l) {
  penPastLastCell = false;
  return SendBlock(service, [&](int* at) { return encoder.MakeSetPenLocationCommand(*at, l, at); });
}

int CQRX8CaptionTranslatorChannel608to708::Send708Delay(int service, int tenths) {
  return SendBlock(service, [&](int* at) { return encoder.MakeDelayCommand(*at, tenths, at); });
}

int CQRX8CaptionTranslatorChannel608to708::Send708DelayCancel(int service) {
  return SendBlock(service, [&](int* at) { return encoder.MakeDelayCancelCommand(*at, at); });
}

int CQRX8CaptionTranslatorChannel608to708::Send708Reset(int service) {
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
