/*
 * Turns a frame script into steps, at most one for each call of Next. Next takes a line, cuts its
 * comment, splits it into tokens and lets Directive choose the method that fills the step or only
 * changes state. A caption directive opens a second reader, which supplies the steps until it
 * ends; only then is the next script line read. The tokens are views into line_, so they hold only
 * until line_ changes. rate_ carries the last board rate forward to caption files opened later.
 */
#include "platform/kr9/KR9SimScriptReader.h"

#include <cstdint>

namespace kr9sim {

namespace {

// Checking max after each digit keeps v from wrapping: the largest max used here is 0xFFFFFFFF,
// and sixteen times that plus 15 still fits 64 bits. "0x1F" gives 1 * 16 + 15 = 31. Empty text
// fails, as does a bare "0x", which is read as decimal and stops at the x.
bool ParseNumber(std::string_view s, uint64_t max, uint64_t* out) {
  uint64_t v = 0;
  size_t i = 0;
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    i = 2;
  }
  if (i >= s.size()) return false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    if (v > max) return false;
  }
  *out = v;
  return true;
}

std::string Str(std::string_view s) { return std::string(s); }

}  // namespace

// An empty baseDir becomes "." because Caption joins with a slash: "a.scc" must give "./a.scc",
// not "/a.scc" in the root.
KR9SimScriptReader::KR9SimScriptReader(const std::string& baseDir, int rate)
    : baseDir_(baseDir.empty() ? std::string(".") : baseDir), rate_(rate) {
  line_.reserve(1024);  // a frame line with a whole CDP: playing does not allocate
}

KR9SimScriptReader::~KR9SimScriptReader() {}

// The lines are opened on the member copy, so the caller's string need not outlive this call.
void KR9SimScriptReader::OpenText(const std::string& text) {
  text_ = text;
  lines_.OpenText(text_);
}

bool KR9SimScriptReader::OpenFile(const std::string& path, std::string* error) {
  return lines_.Open(path, "script ", error);
}

bool KR9SimScriptReader::Fail(const std::string& message, std::string* out) {
  *out = message;
  return false;
}

bool KR9SimScriptReader::Next(Step* step, std::string* error) {
  for (;;) {
    // An open caption file comes before the script. When it ends without error both readers are
    // gone, and the loop moves on to the next script line.
    if (scc_ || mcc_) {
      bool failed = false;
      if (CaptionNext(step, &failed, error)) return true;
      if (failed) return false;
      continue;
    }
    if (end_ || !lines_.Next(&line_)) break;
    // The cut comes before the split, so a '#' inside a path also starts a comment.
    const size_t hash = line_.find('#');
    if (hash != std::string::npos) line_.erase(hash);
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    tokenCount_ = 0;
    for (size_t p = 0; p < line_.size();) {
      while (p < line_.size() && (line_[p] == ' ' || line_[p] == '\t')) ++p;
      if (p >= line_.size()) break;
      size_t q = p;
      while (q < line_.size() && line_[q] != ' ' && line_[q] != '\t') ++q;
      // Tokens past kMaxTokens are counted but not stored, so the exact count checks still see
      // them. A frame line has seven keys and refuses repeats, so its loop stops at tokens_[8] at
      // the latest.
      if (tokenCount_ < kMaxTokens) tokens_[tokenCount_] = std::string_view(line_).substr(p, q - p);
      ++tokenCount_;
      p = q;
    }
    if (tokenCount_ == 0) continue;
    std::string message;
    bool gave = false;
    if (!Directive(step, &gave, &message)) {
      *error = std::to_string(lines_.LineNumber()) + ": " + KR9SimTextFile::Printable(message);
      return false;
    }
    // A directive can succeed without a step, as "frames 0", "scc" and "end" do; the loop then
    // reads on.
    if (gave) return true;
  }
  if (lines_.TooLong()) {
    *error = std::to_string(lines_.LineNumber()) + ": line longer than " +
             std::to_string(KR9SimTextFile::kMaxLineBytes) + " bytes";
  }
  return false;
}

// A caption file's error, or its end: the script goes on behind its line.
bool KR9SimScriptReader::CaptionNext(Step* step, bool* failed, std::string* error) {
  // Both the end of the file and an error come back as false; only a message left here tells them
  // apart.
  std::string message;
  const bool gave = scc_ ? scc_->Next(step, &message) : mcc_->Next(step, &message);
  if (gave) return true;
  scc_.reset();
  mcc_.reset();
  if (!message.empty()) {
    *failed = true;
    // The caption file's message is printable already.
    *error = std::to_string(captionLine_) + ": " + KR9SimTextFile::Printable(captionName_) + ": " +
             message;
  }
  return false;
}

bool KR9SimScriptReader::Directive(Step* step, bool* gave, std::string* message) {
  const std::string_view d = tokens_[0];
  // For the directives that give exactly one step, success and gave are the same value.
  if (d == "board") return *gave = Board(step, message);
  if (d == "reg") return *gave = Reg(step, message);
  if (d == "frame") return *gave = FrameLine(step, message);
  if (d == "frames") return Frames(step, gave, message);
  if (d == "scc") return Caption(false, message);
  if (d == "mcc") return Caption(true, message);
  if (d == "end") {
    if (tokenCount_ != 1) return Fail("end takes no arguments", message);
    // Nothing behind this line is read, so later lines are not checked either.
    end_ = true;
    return true;
  }
  return Fail("unknown directive '" + Str(d) + "'", message);
}

// Splits key=value; checks the key against the allowed ones and duplicates.
bool KR9SimScriptReader::KeyValue(const char* directive, std::string_view token,
                                    const char* const* keys, size_t keyCount, bool* seen,
                                    size_t* index, std::string_view* value,
                                    std::string* message) {
  // The first '=' splits, so a value may hold more of them or be empty. seen belongs to one line
  // and must start out all false.
  const size_t eq = token.find('=');
  if (eq == std::string_view::npos || eq == 0) {
    return Fail(std::string(directive) + ": expected key=value, got '" + Str(token) + "'", message);
  }
  const std::string_view key = token.substr(0, eq);
  for (size_t i = 0; i < keyCount; ++i) {
    if (key != keys[i]) continue;
    if (seen[i]) return Fail(std::string(directive) + ": " + Str(key) + " given twice", message);
    seen[i] = true;
    *index = i;
    *value = token.substr(eq + 1);
    return true;
  }
  return Fail(std::string(directive) + ": unknown key '" + Str(key) + "'", message);
}

// max must fit an int, since the parsed value is cast to one.
bool KR9SimScriptReader::Ranged(const char* directive, const char* key, std::string_view value,
                                  uint64_t max, int* out, std::string* message) {
  uint64_t v;
  if (!ParseNumber(value, max, &v)) {
    return Fail(std::string(directive) + ": bad " + key + " '" + Str(value) + "' (0 to " +
                    std::to_string(max) + ")",
                message);
  }
  *out = static_cast<int>(v);
  return true;
}

bool KR9SimScriptReader::Board(Step* s, std::string* message) {
  if (tokenCount_ < 2) return Fail("board: no settings", message);
  // keys, max and fields share one index, so their order must stay the same.
  static const char* const keys[] = {"opened", "conversion", "rate", "standard"};
  static const uint64_t max[] = {1, 15, 255, 255};
  bool seen[4] = {};
  KR9SimTextFile::StartFrame(s);
  s->kind = Step::kBoard;
  int* fields[] = {&s->opened, &s->conversion, &s->rate, &s->standard};
  for (size_t i = 1; i < tokenCount_; ++i) {
    size_t k;
    std::string_view v;
    if (!KeyValue("board", tokens_[i], keys, 4, seen, &k, &v, message)) return false;
    if (!Ranged("board", keys[k], v, max[k], fields[k], message)) return false;
  }
  // Caption hands this rate to the files opened after this line; one already played keeps its own.
  if (s->rate >= 0) rate_ = s->rate;
  return true;
}

bool KR9SimScriptReader::Reg(Step* s, std::string* message) {
  if (tokenCount_ != 3) return Fail("reg: expected 'reg R V'", message);
  uint64_t r, v;
  if (!ParseNumber(tokens_[1], KR9Sim::kRegisterCount - 1, &r)) {
    return Fail("reg: bad register '" + Str(tokens_[1]) + "' (0 to " +
                    std::to_string(KR9Sim::kRegisterCount - 1) + ")",
                message);
  }
  if (!ParseNumber(tokens_[2], 0xFFFFFFFFu, &v)) {
    return Fail("reg: bad value '" + Str(tokens_[2]) + "'", message);
  }
  KR9SimTextFile::StartFrame(s);
  s->kind = Step::kRegister;
  s->reg = static_cast<uint32_t>(r);
  s->value = static_cast<uint32_t>(v);
  return true;
}

// "-" gives -1, which four hex digits cannot produce: they span 0 to 0xFFFF, and "1A2B" gives
// 6699.
bool KR9SimScriptReader::Pair(const char* key, std::string_view value, int* out,
                                std::string* message) {
  if (value == "-") {
    *out = -1;
    return true;
  }
  int v = 0;
  bool ok = value.size() == 4;
  for (size_t i = 0; ok && i < 4; ++i) {
    const int d = KR9SimTextFile::HexDigit(value[i]);
    ok = d >= 0;
    v = v << 4 | (d < 0 ? 0 : d);
  }
  if (!ok) {
    return Fail(std::string("frame: bad ") + key + " '" + Str(value) + "' (4 hex digits or -)",
                message);
  }
  *out = v;
  return true;
}

bool KR9SimScriptReader::Cdp(std::string_view value, std::vector<uint8_t>* out,
                               std::string* message) {
  if (value.empty()) return Fail("frame: empty cdp", message);
  // An even length is what keeps value[i + 1] inside the text below. The longest cdp accepted is
  // 510 digits, or 255 bytes.
  if (value.size() % 2) return Fail("frame: odd number of hex digits in cdp", message);
  if (value.size() / 2 > 255) {
    return Fail("frame: cdp of " + std::to_string(value.size() / 2) + " bytes, longer than 255",
                message);
  }
  for (size_t i = 0; i < value.size(); i += 2) {
    const int hi = KR9SimTextFile::HexDigit(value[i]),
              lo = KR9SimTextFile::HexDigit(value[i + 1]);
    if (hi < 0 || lo < 0) {
      return Fail("frame: bad hex '" + Str(value.substr(i, 2)) + "' in cdp at byte " +
                      std::to_string(i / 2),
                  message);
    }
    out->push_back(static_cast<uint8_t>(hi << 4 | lo));
  }
  return true;
}

bool KR9SimScriptReader::FrameLine(Step* s, std::string* message) {
  static const char* const keys[] = {"f1", "f2", "buffer", "inbuf", "cdp", "field", "parity"};
  bool seen[7] = {};
  KR9SimTextFile::StartFrame(s);
  Frame& f = s->frame;
  for (size_t i = 1; i < tokenCount_; ++i) {
    size_t k;
    std::string_view v;
    if (!KeyValue("frame", tokens_[i], keys, 7, seen, &k, &v, message)) return false;
    bool ok = true;
    // The case numbers are positions in keys; default is parity, the last one.
    switch (k) {
      case 0: ok = Pair("f1", v, &f.f1, message); break;
      case 1: ok = Pair("f2", v, &f.f2, message); break;
      case 2: ok = Ranged("frame", "buffer", v, 3, &f.buffer, message); break;
      case 3: ok = Ranged("frame", "inbuf", v, 3, &f.inbuf, message); break;
      case 4: ok = Cdp(v, &f.cdp, message); break;
      case 5: ok = Ranged("frame", "field", v, 1, &f.field, message); break;
      default: ok = Ranged("frame", "parity", v, 1, &f.parity, message); break;
    }
    if (!ok) return false;
  }
  return true;
}

bool KR9SimScriptReader::Frames(Step* s, bool* gave, std::string* message) {
  if (tokenCount_ != 2) return Fail("frames: expected 'frames N'", message);
  uint64_t n;
  if (!ParseNumber(tokens_[1], 1000000000, &n)) {
    return Fail("frames: bad count '" + Str(tokens_[1]) + "' (0 to 1000000000)", message);
  }
  // A count of zero is valid but gives no step, so gave stays unset.
  if (n == 0) return true;
  KR9SimTextFile::StartFrame(s);
  s->kind = Step::kEmptyFrames;
  // The whole run is one step with a count, however large N is.
  s->count = static_cast<int64_t>(n);
  *gave = true;
  return true;
}

bool KR9SimScriptReader::Caption(bool mcc, std::string* message) {
  const char* directive = mcc ? "mcc" : "scc";
  if (tokenCount_ != 2) {
    return Fail(std::string(directive) + ": expected '" + directive + " PATH'", message);
  }
  std::string path = Str(tokens_[1]);
  captionName_ = std::string(directive) + " " + path;
  // A token holds at least one character, so path[0] exists.
  if (path[0] != '/') path = baseDir_ + "/" + path;
  std::string error;
  if (!captionLines_.Open(path, "", &error)) return Fail(captionName_ + ": " + error, message);
  // Kept because errors found later in the caption file are reported at this script line.
  captionLine_ = lines_.LineNumber();
  // Timecodes count at the rate in force where the directive stands.
  if (mcc) {
    // The reader keeps a pointer to captionLines_, so that must not be reopened while it is in
    // use. Next ensures this by taking no directive until the caption file has ended.
    mcc_.reset(new KR9SimMcc::Reader(&captionLines_, rate_));
  } else {
    scc_.reset(new KR9SimScc::Reader(&captionLines_, rate_));
  }
  return true;
}

}  // namespace kr9sim
