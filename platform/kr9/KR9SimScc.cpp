#include "platform/kr9/KR9SimScc.h"
#include "platform/kr9/KR9SimTextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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
  return KR9SimTextFile::ReadAndParse(
      path, error, [&](const std::string& text) { return Parse(text, rate, steps, error); });
}

bool KR9SimScc::Parse(const std::string& text, int rate, std::vector<Step>* steps,
                      std::string* error) {
  std::vector<Step> out;
  // A line-21 source sends the null pair on both fields in every frame
  // without caption bytes, and the card takes it as valid.
  Frame idle;
  idle.f1 = static_cast<int>(kNullPair);
  idle.f2 = static_cast<int>(kNullPair);
  bool header = false;
  int64_t first = -1;     // frame number of the first timecode
  int64_t previous = -1;  // frame number of the previous timecode
  int64_t played = 0;     // frames queued since the first timecode
  KR9SimTextFile::LineReader lines(text);
  auto fail = [&](const std::string& message) { return lines.Fail(message, error); };
  std::string line;
  while (lines.NextCaptionLine(&line)) {
    if (line.empty()) continue;
    if (!header) {
      if (line != "Scenarist_SCC V1.0") return fail("expected \"Scenarist_SCC V1.0\"");
      header = true;
      continue;
    }
    const size_t gap = line.find_first_of(" \t");
    const std::string tc = line.substr(0, gap);
    const int64_t at = TimecodeToFrame(tc, rate);
    if (at < 0) return fail("bad timecode '" + tc + "' at rate " + std::to_string(rate));
    if (at < previous) return fail("timecode " + tc + " goes back");
    previous = at;
    if (first < 0) first = at;
    size_t p = gap == std::string::npos ? line.size() : gap;
    std::vector<uint32_t> words;
    while (p < line.size()) {
      while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
      if (p >= line.size()) break;
      size_t q = p;
      while (q < line.size() && line[q] != ' ' && line[q] != '\t') ++q;
      const std::string word = line.substr(p, q - p);
      uint32_t value = 0;
      bool ok = word.size() == 4;
      for (size_t i = 0; ok && i < 4; ++i) {
        const int d = KR9SimTextFile::HexDigit(word[i]);
        ok = d >= 0;
        value = value << 4 | static_cast<uint32_t>(d < 0 ? 0 : d);
      }
      if (!ok) return fail("bad word '" + word + "' (4 hex digits)");
      words.push_back(value);
      p = q;
    }
    if (words.empty()) return fail("timecode " + tc + " without caption words");
    KR9SimTextFile::PadToFrame(at - first, &played, idle, &out);
    for (uint32_t w : words) {
      Step s;
      s.kind = Step::kFrame;
      s.frame.f1 = static_cast<int>(w);
      out.push_back(std::move(s));
      ++played;
    }
  }
  if (!header) return lines.Fail("expected \"Scenarist_SCC V1.0\"", error, 1);
  for (Step& s : out) steps->push_back(std::move(s));
  return true;
}

}  // namespace kr9sim
