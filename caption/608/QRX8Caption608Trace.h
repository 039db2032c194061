// The trace of the 608 pairs a decoder hears (debug category 0x10): one line
// a pair, as both the 608-to-708 translator and the two-field decoder print
// it. The caller decides whether its trace is on; the line is then printed
// whatever its debug settings.
#pragma once

#include <cstdint>

#include "caption/708/CQRX8CaptionDebug.h"

constexpr uint32_t kTrace608 = 0x10;  // 608 data: trace of every pair, screen dumps

// One pair as a caption or text channel took it.
struct Caption608TracePair {
  int field;
  const char* channelName;
  uint8_t c1, c2;           // as received, parity bits and all
  bool parityGood;
  uint8_t b1, b2;           // as decoded, 7 bits
  const char* description;  // the channel's name of the code, "" when none
  int row, column;          // the channel's cursor after the code
  bool duplicate;           // a control pair's repeat, not acted on
};

// nullPairLine: whether the pair 0x00 0x00 gets a line; the translator's
// trace passes over it, the two-field decoder's shows it.
void TraceCaption608Pair(const CQRX8CaptionDebug& debug, const Caption608TracePair& pair,
                         bool nullPairLine);
