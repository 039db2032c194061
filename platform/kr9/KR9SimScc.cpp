#include "platform/kr9/KR9SimScc.h"

#include <string>

namespace kr9sim {

namespace {

// Nominal frames per second of a timecode at a frame-rate index, and whether
// drop-frame counting exists there (29.97 and 59.94). An index outside the
// table counts as 29.97, as the card paces it.
void Nominal(int rate, int* fps, bool* dropAllowed) {
  *dropAllowed = false;
  switch (rate) {
    case 1: *fps = 60; return;
    case 2: *fps = 60; *dropAllowed = true; return;
    case 3: *fps = 30; return;
    case 5: *fps = 25; return;
    case 6: case 7: *fps = 24; return;
    case 8: *fps = 50; return;
    default: *fps = 30; *dropAllowed = true; return;
  }
}

int TwoDigits(const std::string& s, size_t at) {
  const char a = s[at], b = s[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

// A line-21 source sends the null pair on both fields in every frame without
// caption bytes, and the card takes it as valid.
Frame IdleFrame() {
  Frame idle;
  idle.f1 = static_cast<int>(kNullPair);
  idle.f2 = static_cast<int>(kNullPair);
  return idle;
}
const Frame kIdle = IdleFrame();

bool Blank(char c) { return c == ' ' || c == '\t'; }

// The four hex digits of a caption word at line[p, q); false if it is not one.
bool Word(const std::string& line, size_t p, size_t q, uint32_t* value) {
  if (q - p != 4) return false;
  uint32_t v = 0;
  for (size_t i = p; i < q; ++i) {
    const int d = KR9SimTextFile::HexDigit(line[i]);
    if (d < 0) return false;
    v = v << 4 | static_cast<uint32_t>(d);
  }
  *value = v;
  return true;
}

}  // namespace

int64_t KR9SimScc::TimecodeToFrame(const std::string& tc, int rate) {
  if (tc.size() != 11 || tc[2] != ':' || tc[5] != ':') return -1;
  const char sep = tc[8];
  if (sep != ':' && sep != ';' && sep != '.') return -1;
  const int hh = TwoDigits(tc, 0), mm = TwoDigits(tc, 3), ss = TwoDigits(tc, 6),
            ff = TwoDigits(tc, 9);
  int fps;
  bool dropAllowed;
  Nominal(rate, &fps, &dropAllowed);
  if (hh < 0 || mm < 0 || mm > 59 || ss < 0 || ss > 59 || ff < 0 || ff >= fps) return -1;
  const int64_t minutes = static_cast<int64_t>(hh) * 60 + mm;
  int64_t frame = (minutes * 60 + ss) * fps + ff;
  if (sep == ':') return frame;
  if (!dropAllowed) return -1;
  // Drop-frame: the first fps/15 frame numbers of every minute are skipped,
  // except in every tenth minute.
  const int drop = fps / 15;
  if (ss == 0 && ff < drop && mm % 10 != 0) return -1;  // no such label
  frame -= drop * (minutes - minutes / 10);
  return frame;
}

bool KR9SimScc::Load(const std::string& path, int rate, std::vector<Step>* steps,
                     std::string* error) {
  KR9SimTextFile::LineReader lines;
  if (!lines.Open(path, "", error)) return false;
  Reader reader(&lines, rate);
  return KR9SimTextFile::ReadAll(&reader, steps, error);
}

bool KR9SimScc::Parse(const std::string& text, int rate, std::vector<Step>* steps,
                      std::string* error) {
  KR9SimTextFile::LineReader lines(text);
  Reader reader(&lines, rate);
  return KR9SimTextFile::ReadAll(&reader, steps, error);
}

KR9SimScc::Reader::Reader(KR9SimTextFile::LineReader* lines, int rate)
    : lines_(lines), rate_(rate) {
  line_.reserve(1024);  // playing the file then does not allocate
}

bool KR9SimScc::Reader::Fail(const std::string& message, std::string* error) {
  return lines_->Fail(message, error);
}

bool KR9SimScc::Reader::NextWord(uint32_t* word) {
  const std::string& line = line_;
  size_t p = word_;
  while (p < line.size() && Blank(line[p])) ++p;
  if (p >= line.size()) {
    word_ = std::string::npos;
    return false;
  }
  size_t q = p;
  while (q < line.size() && !Blank(line[q])) ++q;
  word_ = q;
  return Word(line, p, q, word);
}

// Reads up to the next line with caption words and checks it whole, so that
// a bad word stops the file before any frame of its line.
bool KR9SimScc::Reader::NextLine(std::string* error) {
  while (lines_->NextCaptionLine(&line_)) {
    if (line_.empty()) continue;
    if (!header_) {
      if (line_ != "Scenarist_SCC V1.0") return Fail("expected \"Scenarist_SCC V1.0\"", error);
      header_ = true;
      continue;
    }
    const size_t gap = line_.find_first_of(" \t");
    const std::string tc = line_.substr(0, gap);
    const int64_t at = TimecodeToFrame(tc, rate_);
    if (at < 0) return Fail("bad timecode '" + tc + "' at rate " + std::to_string(rate_), error);
    if (at < previous_) return Fail("timecode " + tc + " goes back", error);
    previous_ = at;
    if (first_ < 0) first_ = at;
    const size_t start = gap == std::string::npos ? line_.size() : gap;
    word_ = start;
    int words = 0;
    uint32_t value = 0;
    while (word_ != std::string::npos) {
      const size_t from = word_;
      if (NextWord(&value)) {
        ++words;
      } else if (word_ != std::string::npos) {
        size_t p = from;
        while (Blank(line_[p])) ++p;
        return Fail("bad word '" + line_.substr(p, word_ - p) + "' (4 hex digits)", error);
      }
    }
    if (words == 0) return Fail("timecode " + tc + " without caption words", error);
    word_ = start;
    at_ = at;
    gapDone_ = false;
    return true;
  }
  if (lines_->TooLong()) {
    return Fail("longer than " + std::to_string(KR9SimTextFile::kMaxLineBytes) + " bytes", error);
  }
  if (!header_) return lines_->Fail("expected \"Scenarist_SCC V1.0\"", error, 1);
  return false;
}

bool KR9SimScc::Reader::Next(Step* step, std::string* error) {
  for (;;) {
    if (!gapDone_) {
      gapDone_ = true;
      if (KR9SimTextFile::GapToFrame(at_ - first_, &played_, kIdle, step)) return true;
    }
    uint32_t word = 0;
    if (word_ != std::string::npos && NextWord(&word)) {
      KR9SimTextFile::StartFrame(step);
      step->frame.f1 = static_cast<int>(word);
      ++played_;
      return true;
    }
    if (!NextLine(error)) return false;
  }
}

}  // namespace kr9sim
