// Scenarist SCC files played by the simulated card: one field-1 pair per
// frame from the file's first timecode on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kr9/KR9Sim.h"
#include "platform/kr9/KR9SimTextFile.h"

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

  // The file's steps one at a time, as the card plays them: a line is read
  // when the one before is used up.
  class Reader {
   public:
    Reader(KR9SimTextFile::LineReader* lines, int rate);
    // The next step into *step; false at the end, or on an error with
    // *error set as Parse gives it.
    bool Next(Step* step, std::string* error);

   private:
    bool Fail(const std::string& message, std::string* error);
    bool NextLine(std::string* error);
    bool NextWord(uint32_t* word);

    KR9SimTextFile::LineReader* lines_;
    const int rate_;
    std::string line_;
    size_t word_ = std::string::npos;  // where the line's next word is looked for
    bool header_ = false;
    int64_t first_ = -1;     // frame number of the first timecode
    int64_t previous_ = -1;  // frame number of the previous timecode
    int64_t played_ = 0;     // frames given since the first timecode
    int64_t at_ = 0;         // frame number of the line's timecode
    bool gapDone_ = true;
  };
};

}  // namespace kr9sim
