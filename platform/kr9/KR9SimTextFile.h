// Text files of the simulated card: scripts and caption files, taken apart one
// line at a time, from a text in memory or from the file as it is read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/kr9/KR9Sim.h"

namespace kr9sim {

// Values of the hex digits, -1 for any other byte.
struct KR9SimHexTable {
  int8_t value[256];
  constexpr KR9SimHexTable() : value() {
    for (int i = 0; i < 256; ++i) value[i] = -1;
    for (int i = 0; i < 10; ++i) value['0' + i] = static_cast<int8_t>(i);
    for (int i = 0; i < 6; ++i) {
      value['a' + i] = static_cast<int8_t>(10 + i);
      value['A' + i] = static_cast<int8_t>(10 + i);
    }
  }
};
inline constexpr KR9SimHexTable kKR9SimHex{};

class KR9SimTextFile {
 public:
  // The longest line a file may hold: what the reader keeps of a file is one
  // block and one line, whatever the file's length.
  static constexpr size_t kMaxLineBytes = 1u << 20;

  // Lines of a text or a file, one at a time and numbered from 1. A last line
  // without its '\n' counts; nothing follows a final '\n'. Only the line
  // asked for is copied out, into a string whose room is kept, so once the
  // longest line has been seen no line allocates.
  class LineReader {
   public:
    LineReader() = default;
    explicit LineReader(const std::string& text) : text_(&text) {}
    ~LineReader();
    // Reads path from its start; false, with *error (if given) "cannot open
    // <what><path>: <reason>", when it is not a regular file that opens.
    bool Open(const std::string& path, const char* what, std::string* error);
    // Reads text, which must outlive the reader, from its start.
    void OpenText(const std::string& text);
    // The next line without its '\n'; false after the last, or at a line
    // longer than kMaxLineBytes (then TooLong()).
    bool Next(std::string* line);
    // The next line of a caption file: trailing '\r', spaces and tabs
    // removed, and on line 1 the UTF-8 byte-order mark.
    bool NextCaptionLine(std::string* line);
    int LineNumber() const { return lineNumber_; }
    bool TooLong() const { return tooLong_; }
    // A parse error: "line N: message" in *error, N the line given or the
    // line read last (1 before any); false.
    bool Fail(const std::string& message, std::string* error, int line = 0) const;

    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

   private:
    bool NextFromFile(std::string* line);

    const std::string* text_ = nullptr;
    size_t pos_ = 0;
    FILE* file_ = nullptr;
    std::vector<char> block_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool tooLong_ = false;
    int lineNumber_ = 0;
  };

  // The value of a hex digit, -1 for any other character.
  static int HexDigit(char c) { return kKR9SimHex.value[static_cast<unsigned char>(c)]; }

  // Text of a file for a console message: control and non-ASCII bytes as
  // \xNN, so a NUL does not end the line and no escape sequence reaches the
  // terminal.
  static std::string Printable(const std::string& text);

  // Frames of a timecoded file: the line whose timecode lies start frames
  // after the first plays at frame start; frames up to it that no line gave
  // go out as one step without caption bytes, with the pairs of idle: true,
  // with *gap those frames, when there are any. *played counts the frames
  // queued.
  static bool GapToFrame(int64_t start, int64_t* played, const Frame& idle, Step* gap);
  // Makes *step a frame with nothing set, as a new Step, keeping the room of
  // its CDP bytes.
  static void StartFrame(Step* step);

  // Every step of *reader (a script's or a caption file's) appended to
  // *steps; on the reader's error nothing is appended and *error (if given)
  // holds its message.
  template <class Reader>
  static bool ReadAll(Reader* reader, std::vector<Step>* steps, std::string* error) {
    std::vector<Step> out;
    Step s;
    std::string message;
    while (reader->Next(&s, &message)) out.push_back(s);
    if (!message.empty()) {
      if (error) *error = message;
      return false;
    }
    for (Step& step : out) steps->push_back(std::move(step));
    return true;
  }
};

}  // namespace kr9sim
