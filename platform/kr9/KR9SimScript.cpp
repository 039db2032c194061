#include "platform/kr9/KR9SimScript.h"

#include <cstdint>

#include "platform/kr9/KR9SimMcc.h"
#include "platform/kr9/KR9SimScc.h"
#include "platform/kr9/KR9SimTextFile.h"

namespace kr9sim {

namespace {

bool ParseNumber(const std::string& s, uint64_t max, uint64_t* out) {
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

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> tokens;
  size_t p = 0;
  while (p < line.size()) {
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
    if (p >= line.size()) break;
    size_t q = p;
    while (q < line.size() && line[q] != ' ' && line[q] != '\t') ++q;
    tokens.push_back(line.substr(p, q - p));
    p = q;
  }
  return tokens;
}

// One line; on failure *error holds the message without the line number.
class LineParser {
 public:
  LineParser(const std::string& baseDir, int* rate, std::vector<Step>* out)
      : baseDir_(baseDir), rate_(rate), out_(out) {}

  // Returns false on error; *end is set by an "end" directive.
  bool Parse(const std::vector<std::string>& t, bool* end, std::string* error) {
    error_ = error;
    const std::string& d = t[0];
    if (d == "board") return Board(t);
    if (d == "reg") return Reg(t);
    if (d == "frame") return FrameLine(t);
    if (d == "frames") return Frames(t);
    if (d == "scc") return Scc(t);
    if (d == "mcc") return Mcc(t);
    if (d == "end") {
      if (t.size() != 1) return Fail("end takes no arguments");
      *end = true;
      return true;
    }
    return Fail("unknown directive '" + d + "'");
  }

 private:
  bool Fail(const std::string& message) {
    *error_ = message;
    return false;
  }

  // Splits key=value; checks the key against the allowed ones and duplicates.
  bool KeyValue(const std::string& directive, const std::string& token,
                const std::vector<std::string>& keys, std::vector<bool>* seen, size_t* index,
                std::string* value) {
    const size_t eq = token.find('=');
    if (eq == std::string::npos || eq == 0) {
      return Fail(directive + ": expected key=value, got '" + token + "'");
    }
    const std::string key = token.substr(0, eq);
    for (size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] != key) continue;
      if ((*seen)[i]) return Fail(directive + ": " + key + " given twice");
      (*seen)[i] = true;
      *index = i;
      *value = token.substr(eq + 1);
      return true;
    }
    return Fail(directive + ": unknown key '" + key + "'");
  }

  bool Ranged(const std::string& directive, const std::string& key, const std::string& value,
              uint64_t max, int* out) {
    uint64_t v;
    if (!ParseNumber(value, max, &v)) {
      return Fail(directive + ": bad " + key + " '" + value + "' (0 to " + std::to_string(max) +
                  ")");
    }
    *out = static_cast<int>(v);
    return true;
  }

  bool Board(const std::vector<std::string>& t) {
    if (t.size() < 2) return Fail("board: no settings");
    static const std::vector<std::string> keys = {"opened", "conversion", "rate", "standard"};
    static const uint64_t max[] = {1, 15, 255, 255};
    std::vector<bool> seen(keys.size());
    Step s;
    s.kind = Step::kBoard;
    int* fields[] = {&s.opened, &s.conversion, &s.rate, &s.standard};
    for (size_t i = 1; i < t.size(); ++i) {
      size_t k;
      std::string v;
      if (!KeyValue("board", t[i], keys, &seen, &k, &v)) return false;
      if (!Ranged("board", keys[k], v, max[k], fields[k])) return false;
    }
    if (s.rate >= 0) *rate_ = s.rate;
    out_->push_back(s);
    return true;
  }

  bool Reg(const std::vector<std::string>& t) {
    if (t.size() != 3) return Fail("reg: expected 'reg R V'");
    uint64_t r, v;
    if (!ParseNumber(t[1], KR9Sim::kRegisterCount - 1, &r)) {
      return Fail("reg: bad register '" + t[1] + "' (0 to " +
                  std::to_string(KR9Sim::kRegisterCount - 1) + ")");
    }
    if (!ParseNumber(t[2], 0xFFFFFFFFu, &v)) return Fail("reg: bad value '" + t[2] + "'");
    Step s;
    s.kind = Step::kRegister;
    s.reg = static_cast<uint32_t>(r);
    s.value = static_cast<uint32_t>(v);
    out_->push_back(s);
    return true;
  }

  bool Pair(const std::string& key, const std::string& value, int* out) {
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
    if (!ok) return Fail("frame: bad " + key + " '" + value + "' (4 hex digits or -)");
    *out = v;
    return true;
  }

  bool Cdp(const std::string& value, std::vector<uint8_t>* out) {
    if (value.empty()) return Fail("frame: empty cdp");
    if (value.size() % 2) return Fail("frame: odd number of hex digits in cdp");
    if (value.size() / 2 > 255) {
      return Fail("frame: cdp of " + std::to_string(value.size() / 2) +
                  " bytes, longer than 255");
    }
    for (size_t i = 0; i < value.size(); i += 2) {
      const int hi = KR9SimTextFile::HexDigit(value[i]),
                lo = KR9SimTextFile::HexDigit(value[i + 1]);
      if (hi < 0 || lo < 0) {
        return Fail("frame: bad hex '" + value.substr(i, 2) + "' in cdp at byte " +
                    std::to_string(i / 2));
      }
      out->push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
    return true;
  }

  bool FrameLine(const std::vector<std::string>& t) {
    static const std::vector<std::string> keys = {"f1",  "f2",  "buffer", "inbuf",
                                                  "cdp", "field", "parity"};
    std::vector<bool> seen(keys.size());
    Step s;
    s.kind = Step::kFrame;
    Frame& f = s.frame;
    for (size_t i = 1; i < t.size(); ++i) {
      size_t k;
      std::string v;
      if (!KeyValue("frame", t[i], keys, &seen, &k, &v)) return false;
      bool ok = true;
      switch (k) {
        case 0: ok = Pair("f1", v, &f.f1); break;
        case 1: ok = Pair("f2", v, &f.f2); break;
        case 2: ok = Ranged("frame", "buffer", v, 3, &f.buffer); break;
        case 3: ok = Ranged("frame", "inbuf", v, 3, &f.inbuf); break;
        case 4: ok = Cdp(v, &f.cdp); break;
        case 5: ok = Ranged("frame", "field", v, 1, &f.field); break;
        default: ok = Ranged("frame", "parity", v, 1, &f.parity); break;
      }
      if (!ok) return false;
    }
    out_->push_back(std::move(s));
    return true;
  }

  bool Frames(const std::vector<std::string>& t) {
    if (t.size() != 2) return Fail("frames: expected 'frames N'");
    uint64_t n;
    if (!ParseNumber(t[1], 1000000000, &n)) {
      return Fail("frames: bad count '" + t[1] + "' (0 to 1000000000)");
    }
    if (n == 0) return true;
    Step s;
    s.kind = Step::kEmptyFrames;
    s.count = static_cast<int64_t>(n);
    out_->push_back(s);
    return true;
  }

  bool Scc(const std::vector<std::string>& t) {
    if (t.size() != 2) return Fail("scc: expected 'scc PATH'");
    std::string path = t[1];
    if (path[0] != '/') path = baseDir_ + "/" + path;
    std::string error;
    if (!KR9SimScc::Load(path, *rate_, out_, &error)) return Fail("scc " + t[1] + ": " + error);
    return true;
  }

  bool Mcc(const std::vector<std::string>& t) {
    if (t.size() != 2) return Fail("mcc: expected 'mcc PATH'");
    std::string path = t[1];
    if (path[0] != '/') path = baseDir_ + "/" + path;
    std::string error;
    if (!KR9SimMcc::Load(path, *rate_, out_, &error)) return Fail("mcc " + t[1] + ": " + error);
    return true;
  }

  const std::string baseDir_;
  int* rate_;
  std::vector<Step>* out_;
  std::string* error_ = nullptr;
};

}  // namespace

bool KR9SimScript::Parse(const std::string& text, const std::string& baseDir, int rate,
                         std::vector<Step>* steps, std::string* error) {
  std::vector<Step> out;
  LineParser parser(baseDir.empty() ? std::string(".") : baseDir, &rate, &out);
  KR9SimTextFile::LineReader lines(text);
  bool end = false;
  std::string line;
  while (!end && lines.Next(&line)) {
    const int lineNumber = lines.LineNumber();
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> tokens = Split(line);
    if (tokens.empty()) continue;
    std::string message;
    if (!parser.Parse(tokens, &end, &message)) {
      if (error) *error = std::to_string(lineNumber) + ": " + message;
      return false;
    }
  }
  for (Step& s : out) steps->push_back(std::move(s));
  return true;
}

}  // namespace kr9sim
