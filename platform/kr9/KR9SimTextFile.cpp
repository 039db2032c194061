/*
 * Cuts a text in memory or a file into lines and prepares the steps that callers fill from them. A
 * reader has one source at a time: opening either kind closes the file held before, and Next asks
 * the file if one is open, else the text. A file is read in 64 KiB blocks, with begin_ and end_
 * marking the part of the block not yet cut into lines. GapToFrame builds its step with
 * StartFrame, and Fail passes its message through Printable.
 */
#include "platform/kr9/KR9SimTextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace kr9sim {

namespace {

// One read of a file; lines are cut out of it.
constexpr size_t kBlockBytes = 64u << 10;

// A device file or a FIFO named by mistake must not be read for ever.
FILE* OpenRegular(const std::string& path, const char* what, std::string* error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (error) *error = std::string("cannot open ") + what + path + ": " + std::strerror(errno);
    return nullptr;
  }
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error) *error = std::string("cannot read ") + what + path + ": not a regular file";
    std::fclose(f);
    return nullptr;
  }
  return f;
}

}  // namespace

KR9SimTextFile::LineReader::~LineReader() {
  if (file_) std::fclose(file_);
}

bool KR9SimTextFile::LineReader::Open(const std::string& path, const char* what,
                                      std::string* error) {
  if (file_) std::fclose(file_);
  // With the text dropped as well, a failed Open leaves no source, so Next returns false instead
  // of going on with an earlier text.
  text_ = nullptr;
  file_ = OpenRegular(path, what, error);
  block_.resize(kBlockBytes);
  begin_ = end_ = 0;
  tooLong_ = false;
  lineNumber_ = 0;
  return file_ != nullptr;
}

void KR9SimTextFile::LineReader::OpenText(const std::string& text) {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  text_ = &text;
  pos_ = 0;
  tooLong_ = false;
  lineNumber_ = 0;
}

bool KR9SimTextFile::LineReader::Next(std::string* line) {
  if (file_) return NextFromFile(line);
  if (text_ == nullptr || pos_ >= text_->size()) return false;
  size_t end = text_->find('\n', pos_);
  if (end == std::string::npos) end = text_->size();
  line->assign(*text_, pos_, end - pos_);
  // One past the '\n', or one past the end when there was none, hence the >= above: in "a\nb" pos_
  // goes 0, 2, 4 with a size of 3.
  pos_ = end + 1;
  ++lineNumber_;
  return true;
}

bool KR9SimTextFile::LineReader::NextFromFile(std::string* line) {
  line->clear();
  bool any = false;  // bytes of a line without its '\n' yet
  for (;;) {
    if (begin_ == end_) {
      begin_ = 0;
      end_ = std::fread(block_.data(), 1, block_.size(), file_);
      if (end_ == 0) {
        // A read of nothing ends the file; bytes gathered before it are a last line without its
        // '\n' and still count.
        if (!any) return false;
        ++lineNumber_;
        return true;
      }
    }
    const char* from = block_.data() + begin_;
    const void* nl = std::memchr(from, '\n', end_ - begin_);
    const size_t n = nl ? static_cast<size_t>(static_cast<const char*>(nl) - from) : end_ - begin_;
    if (line->size() + n > kMaxLineBytes) {
      tooLong_ = true;
      // Emptying the block and going to the end of the file makes later calls return false too,
      // and the count still rises so that Fail names the long line.
      begin_ = end_ = 0;
      std::fseek(file_, 0, SEEK_END);
      ++lineNumber_;
      return false;
    }
    line->append(from, n);
    any = true;
    if (nl) {
      begin_ += n + 1;
      ++lineNumber_;
      return true;
    }
    begin_ = end_;
  }
}

bool KR9SimTextFile::LineReader::Fail(const std::string& message, std::string* error,
                                      int line) const {
  if (line <= 0) line = lineNumber_ > 0 ? lineNumber_ : 1;
  *error = "line " + std::to_string(line) + ": " + Printable(message);
  return false;
}

std::string KR9SimTextFile::Printable(const std::string& text) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      const char escaped[4] = {'\\', 'x', kDigits[b >> 4], kDigits[b & 0xF]};
      out.append(escaped, sizeof escaped);
    }
  }
  return out;
}

bool KR9SimTextFile::LineReader::NextCaptionLine(std::string* line) {
  if (!Next(line)) return false;
  while (!line->empty() && (line->back() == '\r' || line->back() == ' ' || line->back() == '\t')) {
    line->pop_back();
  }
  // compare takes at most the bytes there are, so a line shorter than the mark is simply unequal.
  if (lineNumber_ == 1 && line->compare(0, 3, "\xEF\xBB\xBF") == 0) line->erase(0, 3);
  return true;
}

// With *played 4 and start 10 the gap is a step of 6 frames and *played becomes 10; a start
// already reached gives no gap and changes nothing.
bool KR9SimTextFile::GapToFrame(int64_t start, int64_t* played, const Frame& idle, Step* gap) {
  if (start <= *played) return false;
  StartFrame(gap);
  gap->kind = Step::kEmptyFrames;
  gap->frame.f1 = idle.f1;
  gap->frame.f2 = idle.f2;
  gap->count = start - *played;
  *played = start;
  return true;
}

void KR9SimTextFile::StartFrame(Step* step) {
  step->kind = Step::kFrame;
  step->count = 0;
  step->opened = step->conversion = step->rate = step->standard = -1;
  step->reg = step->value = 0;
  Frame& f = step->frame;
  f.f1 = f.f2 = f.buffer = f.inbuf = f.field = f.parity = -1;
  f.cdp.clear();
}

}  // namespace kr9sim
