// MacCaption MCC files played by the simulated card: each line carries one
// SMPTE 291 packet (DID, SDID, DC, user data words, checksum) in hex with the
// letter abbreviations of the MCC header; the CDP of each line becomes the
// incoming CDP of one frame, from the file's first timecode on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kr9/KR9Sim.h"
#include "platform/kr9/KR9SimTextFile.h"

namespace kr9sim {

class KR9SimMcc {
 public:
  // Appends the frames of the file to *steps. Timecodes count at the file's
  // "Time Code Rate" (at the frame-rate index rate when the file names none);
  // a gap between timecodes becomes frames without caption data, and a line
  // at or before the frame already reached takes the next frame; a timecode
  // behind the line before is refused. A packet other than a CDP (DID 0x61,
  // SDID 0x01) gives a frame without one. On failure *error holds "line N:
  // message" and nothing is appended.
  static bool Load(const std::string& path, int rate, std::vector<Step>* steps,
                   std::string* error);
  static bool Parse(const std::string& text, int rate, std::vector<Step>* steps,
                    std::string* error);

  // One line's packet text to bytes: hex pairs, G to O for 1 to 9 times
  // FA 00 00, P FB 80 80, Q FC 80 80, R FD 80 80, S 96 69, T 61 01,
  // U E1 00 00 00, Z 00. False on any other character or an odd hex digit.
  static bool DecodePacket(const std::string& text, std::vector<uint8_t>* bytes);
  // The same for text[from, to).
  static bool DecodePacket(const std::string& text, size_t from, size_t to,
                           std::vector<uint8_t>* bytes);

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

    KR9SimTextFile::LineReader* lines_;
    int countRate_;
    bool drop_ = false;
    std::string line_;
    std::string tc_;
    std::vector<uint8_t> packet_;
    bool header_ = false;
    int64_t first_ = -1;  // frame number of the first timecode
  int64_t previous_ = -1;  // frame number of the previous timecode
    int64_t played_ = 0;  // frames given since the first timecode
    bool pending_ = false;  // the line read last still gives its frame
  };
};

}  // namespace kr9sim
