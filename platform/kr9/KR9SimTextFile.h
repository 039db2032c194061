// Text files of the simulated card: scripts and caption files, read whole and
// taken apart one line at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kr9/KR9Sim.h"

namespace kr9sim {

class KR9SimTextFile {
 public:
  // Reads the file into *text. On failure *error (if given) holds
  // "cannot open <what><path>: <reason>".
  static bool Read(const std::string& path, const char* what, std::string* text,
                   std::string* error);

  // Reads a caption file and hands its text to parse(text); a file that
  // cannot be read fails as Read does, with no "what" in its message.
  template <class Parse>
  static bool ReadAndParse(const std::string& path, std::string* error, Parse parse) {
    std::string text;
    return Read(path, "", &text, error) && parse(text);
  }

  // Lines of a text, one at a time and numbered from 1. A last line without
  // its '\n' counts; nothing follows a final '\n'. Only the line asked for is
  // copied out, so the lines may as well come from a file being read.
  class LineReader {
   public:
    explicit LineReader(const std::string& text) : text_(text) {}
    // The next line without its '\n'; false after the last.
    bool Next(std::string* line);
    // The next line of a caption file: trailing '\r', spaces and tabs
    // removed, and on line 1 the UTF-8 byte-order mark.
    bool NextCaptionLine(std::string* line);
    int LineNumber() const { return lineNumber_; }
    // A parse error: "line N: message" in *error, N the line given or the
    // line read last (1 before any); false.
    bool Fail(const std::string& message, std::string* error, int line = 0) const;

   private:
    const std::string& text_;
    size_t pos_ = 0;
    int lineNumber_ = 0;
  };

  // The value of a hex digit, -1 for any other character.
  static int HexDigit(char c);

  // Frames of a timecoded file: the line whose timecode lies start frames
  // after the first plays at frame start; frames up to it that no line gave
  // go out without caption bytes, with the pairs of idle. *played counts the
  // frames queued.
  static void PadToFrame(int64_t start, int64_t* played, const Frame& idle,
                         std::vector<Step>* out);
};

}  // namespace kr9sim
