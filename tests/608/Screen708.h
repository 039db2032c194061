// A CEA-708 screen for the tests, built on the pen checker: each window also
// keeps its anchor, and the screen of a service is its visible windows laid
// out on the 15 caption rows of the 608 safe area by that anchor, the way a
// decoder places them (75 vertical units, 5 to a 608 row; a relative anchor
// in percent of them). Besides the checker's commands it follows
// ToggleWindows, FormFeed and Reset.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "tests/608/PenCheck708.h"

class Screen708 : public PenCheck708 {
 public:
  enum { kRows = 15, kColumns = 32 };
  static constexpr uint16_t kUnknown = 0xFFFF;

  struct Anchor {
    int point;  // 0-2 top, 3-5 middle, 6-8 bottom
    bool relative;
    int vertical;
    int horizontal;  // every window of the up-conversion is at 0, so columns are not moved
    int priority;
  };

  Screen708() { std::memset(anchor, 0, sizeof anchor); }

  // Screen row (0 to 14) of a window's first row.
  int TopRow(int window) const {
    const Anchor& a = anchor[window & 7];
    const int units = a.relative ? a.vertical * 75 / 100 : a.vertical;
    const int row = units / 5;
    const int rows = win[window & 7].rows;
    int top = row;
    if (a.point >= 6) top = row - rows + 1;
    else if (a.point >= 3) top = row - (rows - 1) / 2;
    return top < 0 ? 0 : top;
  }

  // The cell shown at a screen row and column: 0 when nothing is, else code
  // set << 8 | code. A window of higher priority (lower number) covers one
  // of lower priority.
  uint16_t Cell(int row, int column, uint32_t* style = nullptr) const {
    uint16_t shown = 0;
    int best = 8;
    for (int i = 0; i < 8; ++i) {
      const Win& w = win[i];
      if (!w.defined || !w.visible) continue;
      const int r = row - TopRow(i);
      if (r < 0 || r >= w.rows || column >= w.columns) continue;
      if (w.cells[r][column] != 0 && anchor[i].priority < best) {
        best = anchor[i].priority;
        shown = w.cells[r][column];
        if (style != nullptr) *style = w.styles[r][column];
      }
    }
    return shown;
  }

  // A window anchored at its bottom that is defined again with more rows
  // keeps its rows where they are on the screen: it grows at its top, as a
  // roll-up caption's depth goes up. Which rows a window defined again with
  // fewer rows keeps differs from one decoder to the next: what it still
  // shows is marked unknown (shown as 0xFFFF) until it is cleared.
  void DefineWindow(int id, const WindowParameters* p) override {
    Win& w = win[id & 7];
    const bool existed = w.defined;
    const int rows = w.rows, row = w.row;
    PenCheck708::DefineWindow(id, p);
    const int grown = w.rows - rows;
    if (existed && p->anchorPt >= 6 && grown != 0) {
      const size_t line = sizeof w.cells[0];
      const size_t styles = sizeof w.styles[0];
      if (grown > 0) {
        std::memmove(w.cells[grown], w.cells[0], line * (16 - grown));
        std::memset(w.cells[0], 0, line * grown);
        std::memmove(w.styles[grown], w.styles[0], styles * (16 - grown));
        std::memset(w.styles[0], 0, styles * grown);
      } else {
        std::memmove(w.cells[0], w.cells[-grown], line * (16 + grown));
        std::memset(w.cells[16 + grown], 0, line * -grown);
        std::memmove(w.styles[0], w.styles[-grown], styles * (16 + grown));
        std::memset(w.styles[16 + grown], 0, styles * -grown);
      }
      w.row = row + grown < 0 ? 0 : row + grown;
      if (w.row >= w.rows) w.row = w.rows - 1;
    }
    if (existed && grown < 0) {
      for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 64; ++c)
          if (w.cells[r][c] != 0) w.cells[r][c] = kUnknown;
    }
    Anchor& a = anchor[id & 7];
    a.point = p->anchorPt;
    a.relative = p->relativePos != 0;
    a.vertical = p->anchorV;
    a.horizontal = p->anchorH;
    a.priority = p->priority;
  }
  void ToggleWindows(uint8_t mask) override {
    PenCheck708::ToggleWindows(mask);
    for (int i = 0; i < 8; ++i)
      if (mask & (1 << i)) win[i].visible = !win[i].visible;
  }
  void FormFeed() override {
    PenCheck708::FormFeed();
    Win& w = win[currentWindow];
    std::memset(w.cells, 0, sizeof w.cells);
    std::memset(w.styles, 0, sizeof w.styles);
    w.row = 0;
    w.column = 0;
  }
  void Reset() override {
    PenCheck708::Reset();
    for (Win& w : win) w.defined = false;
  }

  Anchor anchor[8];
};
