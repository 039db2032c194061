// A frame script read one step at a time, as the simulated card plays it
// (the directives: KR9SimScript.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kr9/KR9Sim.h"
#include "platform/kr9/KR9SimMcc.h"
#include "platform/kr9/KR9SimScc.h"
#include "platform/kr9/KR9SimTextFile.h"

namespace kr9sim {

// A script's steps one at a time, with the SCC and MCC files it names read
// as their turn comes: what it holds is a line of the script and a line of
// the caption file being played, whatever their lengths.
class KR9SimScriptReader {
 public:
  // rate: the frame-rate index in force before the script; files named by
  // a relative path are looked for in baseDir ("." when empty).
  KR9SimScriptReader(const std::string& baseDir, int rate);
  ~KR9SimScriptReader();
  void OpenText(const std::string& text);  // keeps a copy
  // False, with *error "cannot open script PATH: reason" or "cannot read
  // script PATH: ...", when the script does not open.
  bool OpenFile(const std::string& path, std::string* error);
  // The next step into *step; false at the end, or on an error with
  // *error holding "LINE: message".
  bool Next(Step* step, std::string* error);
  // The frame-rate index after the steps given so far.
  int Rate() const { return rate_; }

  KR9SimScriptReader(const KR9SimScriptReader&) = delete;
  KR9SimScriptReader& operator=(const KR9SimScriptReader&) = delete;

 private:
  static constexpr size_t kMaxTokens = 16;  // more than any directive takes

  bool Directive(Step* step, bool* gave, std::string* message);
  bool Fail(const std::string& message, std::string* out);
  bool KeyValue(const char* directive, std::string_view token, const char* const* keys,
                size_t keyCount, bool* seen, size_t* index, std::string_view* value,
                std::string* message);
  bool Ranged(const char* directive, const char* key, std::string_view value, uint64_t max,
              int* out, std::string* message);
  bool Board(Step* step, std::string* message);
  bool Reg(Step* step, std::string* message);
  bool FrameLine(Step* step, std::string* message);
  bool Pair(const char* key, std::string_view value, int* out, std::string* message);
  bool Cdp(std::string_view value, std::vector<uint8_t>* out, std::string* message);
  bool Frames(Step* step, bool* gave, std::string* message);
  bool Caption(bool mcc, std::string* message);
  bool CaptionNext(Step* step, bool* failed, std::string* error);

  const std::string baseDir_;
  int rate_;
  std::string text_;
  KR9SimTextFile::LineReader lines_;
  std::string line_;
  std::string_view tokens_[kMaxTokens];
  size_t tokenCount_ = 0;
  bool end_ = false;
  // The caption file being played, named on script line captionLine_.
  KR9SimTextFile::LineReader captionLines_;
  std::unique_ptr<KR9SimScc::Reader> scc_;
  std::unique_ptr<KR9SimMcc::Reader> mcc_;
  std::string captionName_;
  int captionLine_ = 0;
};

}  // namespace kr9sim
