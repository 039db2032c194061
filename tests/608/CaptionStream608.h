// A seeded generator of CC1 caption streams the way captioners send them:
// pop-on captions (RCL, ENM, rows in any order with indents and colours,
// paint-on breaking in now and then, EOC), roll-up (RU2 to RU4, carriage
// returns, base-row and depth changes both ways), paint-on over rows already
// written, every switch between the three, and EDM at random. Text carries
// mid-row codes, special and extended characters, backspaces, DER, tab
// offsets and background codes, and now and then goes out with no preamble
// address code before it. Control codes are sent twice, as on air. The
// stream is field-1 pairs as sent (odd parity included), one a frame: each
// line of pairs is followed by null pairs, as an SCC file plays. The same
// seed gives the same stream with every compiler.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CaptionStream608 {
 public:
  explicit CaptionStream608(uint32_t seed) : state(seed * 2654435761u + 0x9E3779B9u) {}

  // A stream of about `lines` lines.
  std::vector<int> Make(int lines) {
    while (lines-- > 0) {
      switch (Pick(10)) {
        case 0:
        case 1:
        case 2:
        case 3:
          PopOn();
          break;
        case 4:
        case 5:
        case 6:
          RollUp();
          break;
        case 7:
        case 8:
          PaintOn();
          break;
        default:
          Control(0x2C);  // EDM
          EndLine();
          break;
      }
    }
    return frames;
  }

  // The pairs of a stream as SCC words, a line of 16 words a line.
  static std::string Words(const std::vector<int>& stream) {
    std::string s;
    char w[8];
    int n = 0;
    for (int p : stream) {
      if (p == 0x8080) continue;
      std::snprintf(w, sizeof w, "%04x", p);
      s += (n % 16 ? " " : n ? "\n" : "") + std::string(w);
      ++n;
    }
    return s;
  }

 private:
  uint32_t Next() {  // xorshift32
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  int Pick(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
  bool Chance(int percent) { return Pick(100) < percent; }

  static int Odd(int b) {
    int ones = 0;
    for (int v = b; v != 0; v >>= 1) ones += v & 1;
    return ones % 2 ? b : b | 0x80;
  }
  void Pair(int c1, int c2) {
    Flush();
    line.push_back(Odd(c1) << 8 | Odd(c2));
  }
  // A control code of data channel 1, sent twice.
  void Code(int c1, int c2) {
    Pair(c1, c2);
    line.push_back(line.back());
  }
  void Control(int c2) { Code(0x14, c2); }
  void Char(int c) {
    if (pending < 0) {
      pending = c;
      return;
    }
    line.push_back(Odd(pending) << 8 | Odd(c));
    pending = -1;
  }
  void Flush() {
    if (pending < 0) return;
    line.push_back(Odd(pending) << 8 | 0x80);
    pending = -1;
  }
  // The line goes out a pair a frame, then the frames until the next line.
  void EndLine() {
    Flush();
    frames.insert(frames.end(), line.begin(), line.end());
    line.clear();
    for (int n = 4 + Pick(40); n > 0; --n) frames.push_back(0x8080);
  }

  // A preamble address code for a row, any colour, italics or indent.
  void Pac(int row) {
    static const int kFirst[16] = {0,    0x11, 0x11, 0x12, 0x12, 0x15, 0x15, 0x16,
                                   0x16, 0x17, 0x17, 0x10, 0x13, 0x13, 0x14, 0x14};
    const int second = row == 11 || row % 2 == (row < 11 ? 1 : 0) ? 0x40 : 0x60;
    const int style = Chance(50) ? Pick(16) : 16 + Pick(16);  // colour or indent
    Code(kFirst[row], second + style);
  }

  void Text(int length) {
    static const char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789  .,!?'-*\\^_`{|}~\x7F";
    for (int i = 0; i < length; ++i) {
      const int what = Pick(100);
      if (what < 80) {
        Char(kLetters[Pick(sizeof kLetters - 1)]);
      } else if (what < 84) {
        Code(0x11, 0x20 + Pick(16));  // mid-row
      } else if (what < 88) {
        Code(0x11, 0x30 + Pick(16));  // special character
      } else if (what < 93) {
        Char('A' + Pick(26));  // the fallback, then the extended character over it
        Code(0x12 + Pick(2), 0x20 + Pick(32));
      } else if (what < 95) {
        Control(0x21);  // BS
      } else if (what < 97) {
        Code(0x17, 0x21 + Pick(3));  // tab offset
      } else if (what < 98) {
        Code(0x10, 0x20 + Pick(16));  // background
      } else if (what < 99) {
        Control(0x24);  // DER
      } else {
        Control(0x28);  // FON
      }
    }
  }
  int Length() { return Chance(10) ? 28 + Pick(12) : 1 + Pick(30); }

  void PopOn() {
    Control(0x20);  // RCL
    Control(0x2E);  // ENM
    for (int rows = 1 + Pick(4); rows > 0; --rows) {
      if (!Chance(8)) Pac(1 + Pick(15));
      Text(Length());
      if (Chance(15)) EndLine();  // the caption goes on in the next line
      if (Chance(8)) {
        // Paint-on breaks in; RCL resumes the caption being built.
        PaintOn();
        Control(0x20);
      }
    }
    if (Chance(5)) Control(0x2C);
    Control(0x2F);  // EOC
    EndLine();
  }

  void RollUp() {
    int depth = 2 + Pick(3);
    Control(0x24 + depth - 1);
    int base = Chance(60) ? 15 : 1 + Pick(15);
    for (int lines = 1 + Pick(6); lines > 0; --lines) {
      if (Chance(15)) {
        depth = 2 + Pick(3);
        Control(0x24 + depth - 1);
      }
      if (!Chance(10)) Control(0x2D);  // CR
      if (Chance(15)) base = 1 + Pick(15);
      if (!Chance(10)) Pac(base);
      Text(Length());
      EndLine();
    }
  }

  void PaintOn() {
    Control(0x29);  // RDC
    for (int edits = 1 + Pick(4); edits > 0; --edits) {
      if (!Chance(10)) Pac(1 + Pick(15));
      Text(Length());
      if (Chance(30)) EndLine();
    }
    EndLine();
  }

  uint32_t state;
  int pending = -1;
  std::vector<int> line;
  std::vector<int> frames;
};
