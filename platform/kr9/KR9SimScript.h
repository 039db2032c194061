// Frame scripts of the simulated card, one directive a line:
//   board opened=1 conversion=2 rate=4 standard=5   sticky, any subset
//   reg R V                                          register R reads V
//   frame [f1=XXYY|-] [f2=XXYY|-] [buffer=N] [inbuf=N] [cdp=HEX] [field=N] [parity=N]
//   frames N                                         N frames without caption data
//   scc PATH                                         a Scenarist SCC file, relative to the script
//   mcc PATH                                         a MacCaption MCC file of CDPs, likewise
//   end                                              end of the script
// '#' starts a comment; numbers are decimal or 0x hex.
#pragma once

#include <string>
#include <vector>

#include "platform/kr9/KR9Sim.h"
#include "platform/kr9/KR9SimScriptReader.h"

namespace kr9sim {

class KR9SimScript {
 public:
  // Appends the script's steps to *steps; rate is the frame-rate index in
  // force before the script. On failure *error holds "LINE: message" and
  // nothing is appended.
  static bool Parse(const std::string& text, const std::string& baseDir, int rate,
                    std::vector<Step>* steps, std::string* error);

  // A script's steps one at a time: KR9SimScriptReader.
  using Reader = KR9SimScriptReader;
};

}  // namespace kr9sim
