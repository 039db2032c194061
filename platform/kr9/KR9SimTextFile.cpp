#include "platform/kr9/KR9SimTextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace kr9sim {

namespace {
// Scripts and caption files are small; a device file or a FIFO named by
// mistake must not be read for ever.
const long kMaxFileBytes = 16L << 20;
}  // namespace

bool KR9SimTextFile::Read(const std::string& path, const char* what, std::string* text,
                          std::string* error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (error) *error = std::string("cannot open ") + what + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileBytes) {
    if (error) {
      *error = std::string("cannot read ") + what + path + ": not a regular file of at most " +
               std::to_string(kMaxFileBytes >> 20) + " MiB";
    }
    std::fclose(f);
    return false;
  }
  text->clear();
  char buf[4096];
  size_t n;
  while (text->size() <= static_cast<size_t>(kMaxFileBytes) &&
         (n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    text->append(buf, n);
  }
  std::fclose(f);
  return true;
}

bool KR9SimTextFile::LineReader::Next(std::string* line) {
  if (pos_ >= text_.size()) return false;
  size_t end = text_.find('\n', pos_);
  if (end == std::string::npos) end = text_.size();
  line->assign(text_, pos_, end - pos_);
  pos_ = end + 1;
  ++lineNumber_;
  return true;
}

bool KR9SimTextFile::LineReader::NextCaptionLine(std::string* line) {
  if (!Next(line)) return false;
  while (!line->empty() && (line->back() == '\r' || line->back() == ' ' || line->back() == '\t')) {
    line->pop_back();
  }
  if (lineNumber_ == 1 && line->compare(0, 3, "\xEF\xBB\xBF") == 0) line->erase(0, 3);
  return true;
}

bool KR9SimTextFile::LineReader::Fail(const std::string& message, std::string* error,
                                      int line) const {
  if (line <= 0) line = lineNumber_ > 0 ? lineNumber_ : 1;
  *error = "line " + std::to_string(line) + ": " + message;
  return false;
}

int KR9SimTextFile::HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void KR9SimTextFile::PadToFrame(int64_t start, int64_t* played, const Frame& idle,
                                std::vector<Step>* out) {
  if (start <= *played) return;
  Step gap;
  gap.kind = Step::kEmptyFrames;
  gap.frame = idle;
  gap.count = start - *played;
  out->push_back(gap);
  *played = start;
}

}  // namespace kr9sim
