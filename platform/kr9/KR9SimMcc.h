// MacCaption MCC files played by the simulated card: each line carries one
// SMPTE 291 packet (DID, SDID, DC, user data words, checksum) in hex with the
// letter abbreviations of the MCC header; the CDP of each line becomes the
// incoming CDP of one frame, from the file's first timecode on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kr9/KR9Sim.h"

namespace kr9sim {

class KR9SimMcc {
 public:
  // Appends the frames of the file to *steps. Timecodes count at the file's
  // "Time Code Rate" (at the frame-rate index rate when the file names none);
  // a gap between timecodes becomes frames without caption data, and a line
  // at or before the frame already reached takes the next frame. A packet
  // other than a CDP (DID 0x61, SDID 0x01) gives a frame without one. On
  // failure *error holds "line N: message" and nothing is appended.
  static bool Load(const std::string& path, int rate, std::vector<Step>* steps,
                   std::string* error);
  static bool Parse(const std::string& text, int rate, std::vector<Step>* steps,
                    std::string* error);

  // One line's packet text to bytes: hex pairs, G to O for 1 to 9 times
  // FA 00 00, P FB 80 80, Q FC 80 80, R FD 80 80, S 96 69, T 61 01,
  // U E1 00 00 00, Z 00. False on any other character or an odd hex digit.
  static bool DecodePacket(const std::string& text, std::vector<uint8_t>* bytes);
};

}  // namespace kr9sim
