// A CEA-708 receiver for the tests: the project's service parser, with the pen
// and the cells of every window followed the way a decoder follows them. Each
// character is recorded with the window, row and column it was written at, and
// each cell keeps the pen style it was written with; one written at or past the
// window's column count is counted as lost (decoders wrap it, scroll the window
// or drop it), one on a row below the window's last row as below.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "caption/708/CQRX8Caption708Service.h"

class PenCheck708 : public CQRX8Caption708Service {
 public:
  struct Written {
    int window;
    int row;
    int column;
    uint8_t code;
    int codeSet;
  };
  struct Win {
    bool defined;
    bool visible;
    bool justDefined;  // no pen move or text since its DefineWindow
    int rows;
    int columns;
    int row;
    int column;
    uint16_t cells[16][64];  // code set << 8 | code; 0 empty
    uint32_t styles[16][64];  // the pen style each cell was written with
  };

  // A pen style in one word: italics, underline, then the foreground and
  // background red, green, blue and opacity, two bits each.
  static uint32_t Style(const PenAttributes& a, const PenColor& c) {
    const CaptionColor* colors[2] = {&c.foreground, &c.background};
    uint32_t s = (a.italics ? 1u : 0u) | (a.underline ? 2u : 0u);
    int shift = 2;
    for (const CaptionColor* k : colors) {
      for (int v : {k->red, k->green, k->blue, k->opacity}) {
        s |= static_cast<uint32_t>(v & 3) << shift;
        shift += 2;
      }
    }
    return s;
  }

  PenCheck708() { std::memset(win, 0, sizeof win); }

  // The commands of one service block's data.
  void Feed(const uint8_t* data, int size) {
    for (int i = 0; i < size;) {
      const int n = ParseCommand(data + i, size - i);
      if (n <= 0) {
        ++unparsed;
        return;
      }
      i += n;
    }
  }

  // One row of a window as text: a space for every empty cell.
  std::string Row(int window, int row) const {
    std::string s;
    const Win& w = win[window & 7];
    for (int c = 0; c < w.columns; ++c)
      s += w.cells[row][c] ? static_cast<char>(w.cells[row][c] & 0xFF) : ' ';
    return s;
  }

  Win win[8];
  PenAttributes penAttributes[8] = {};
  PenColor penColor[8] = {};
  std::vector<Written> written;
  int lost = 0;
  int below = 0;
  int unparsed = 0;
  // SetPenLocation onto the cell the pen is on already, not counting the
  // one that states the pen of a window just (re)defined: decoders that take
  // every pen move as a line break break a row of text there.
  int stayMoves = 0;

  void DefineWindow(int id, const WindowParameters* p) override {
    CQRX8Caption708Service::DefineWindow(id, p);
    Win& w = win[id & 7];
    if (!w.defined) {  // a new window starts with its pen at 0, 0 and no pen style set
      std::memset(&w, 0, sizeof w);
      penAttributes[id & 7] = PenAttributes{};
      penColor[id & 7] = PenColor{};
    }
    w.defined = true;
    w.justDefined = true;
    w.visible = p->visible != 0;
    w.rows = p->rowCount + 1;  // the command carries the counts less one
    w.columns = p->colCount + 1;
    if (w.row >= w.rows) w.row = w.rows - 1;
  }
  void DeleteWindows(uint8_t mask) override {
    CQRX8Caption708Service::DeleteWindows(mask);
    for (int i = 0; i < 8; ++i)
      if (mask & (1 << i)) win[i].defined = false;
  }
  void ClearWindows(uint8_t mask) override {
    CQRX8Caption708Service::ClearWindows(mask);
    for (int i = 0; i < 8; ++i) {
      if (!(mask & (1 << i))) continue;
      std::memset(win[i].cells, 0, sizeof win[i].cells);
      std::memset(win[i].styles, 0, sizeof win[i].styles);
    }
  }
  void SetPenAttributes(const PenAttributes* a) override {
    CQRX8Caption708Service::SetPenAttributes(a);
    penAttributes[currentWindow & 7] = *a;
  }
  void SetPenColor(const PenColor* c) override {
    CQRX8Caption708Service::SetPenColor(c);
    penColor[currentWindow & 7] = *c;
  }
  void DisplayWindows(uint8_t mask) override {
    CQRX8Caption708Service::DisplayWindows(mask);
    for (int i = 0; i < 8; ++i)
      if (mask & (1 << i)) win[i].visible = true;
  }
  void HideWindows(uint8_t mask) override {
    CQRX8Caption708Service::HideWindows(mask);
    for (int i = 0; i < 8; ++i)
      if (mask & (1 << i)) win[i].visible = false;
  }
  void SetPenLocation(const PenLocation* l) override {
    CQRX8Caption708Service::SetPenLocation(l);
    Win& w = win[currentWindow];
    if (!w.justDefined && w.row == l->row && w.column == l->column) ++stayMoves;
    w.justDefined = false;
    w.row = l->row;
    w.column = l->column;
  }
  void AddCharacter(uint8_t code, int codeSet) override {
    Win& w = win[currentWindow];
    w.justDefined = false;
    written.push_back(Written{currentWindow, w.row, w.column, code, codeSet});
    if (w.column >= w.columns) {
      ++lost;
    } else if (w.row >= w.rows) {
      ++below;
    } else {
      // The transparent space (G2 0x20) leaves the cell empty.
      w.cells[w.row][w.column] =
          codeSet == 5 && code == 0x20 ? 0 : static_cast<uint16_t>(codeSet << 8 | code);
      w.styles[w.row][w.column] =
          w.cells[w.row][w.column] ? Style(penAttributes[currentWindow], penColor[currentWindow]) : 0;
    }
    ++w.column;
  }
  void Backspace() override {
    Win& w = win[currentWindow];
    w.justDefined = false;
    if (w.column == 0) return;
    --w.column;
    if (w.column < 64) w.cells[w.row][w.column] = 0;
    if (w.column < 64) w.styles[w.row][w.column] = 0;
  }
  void CarriageReturn() override {
    Win& w = win[currentWindow];
    w.justDefined = false;
    w.column = 0;
    if (w.row + 1 < w.rows) {
      ++w.row;
      return;
    }
    std::memmove(w.cells[0], w.cells[1], sizeof w.cells[0] * 15);  // scroll up one row
    std::memset(w.cells[15], 0, sizeof w.cells[15]);
    if (w.rows > 0) std::memset(w.cells[w.rows - 1], 0, sizeof w.cells[0]);
    std::memmove(w.styles[0], w.styles[1], sizeof w.styles[0] * 15);
    std::memset(w.styles[15], 0, sizeof w.styles[15]);
    if (w.rows > 0) std::memset(w.styles[w.rows - 1], 0, sizeof w.styles[0]);
  }
};
