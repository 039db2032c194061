// Scenarist SCC files played by the simulated card: one field-1 pair per
// frame from the file's first timecode on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kr9/KR9Sim.h"

namespace kr9sim {

class KR9SimScc {
 public:
  // Appends the frames of the file to *steps (timecodes counted at the
  // frame-rate index). A line whose words run past the next timecode delays
  // that line's words, as a caption encoder does. On failure *error holds
  // "line N: message" (N the line of the SCC file) and nothing is appended.
  static bool Load(const std::string& path, int rate, std::vector<Step>* steps,
                   std::string* error);
  static bool Parse(const std::string& text, int rate, std::vector<Step>* steps,
                    std::string* error);

  // HH:MM:SS:FF, or HH:MM:SS;FF (also '.') for drop-frame, to a frame number;
  // -1 when malformed, out of range, or drop-frame at a rate without it.
  static int64_t TimecodeToFrame(const std::string& timecode, int rate);
};

}  // namespace kr9sim
