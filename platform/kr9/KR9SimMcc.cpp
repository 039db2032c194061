#include "platform/kr9/KR9SimMcc.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/kr9/KR9SimScc.h"
#include "platform/kr9/KR9SimTextFile.h"

namespace kr9sim {

namespace {

// "Time Code Rate" values to the frame-rate index that counts them, and
// whether the count is drop-frame.
bool TimecodeRate(const std::string& value, int* rate, bool* drop) {
  *drop = false;
  if (value == "24") *rate = 6;
  else if (value == "25") *rate = 5;
  else if (value == "30") *rate = 3;
  else if (value == "30DF") *rate = 4, *drop = true;
  else if (value == "50") *rate = 8;
  else if (value == "60") *rate = 1;
  else if (value == "60DF") *rate = 2, *drop = true;
  else return false;
  return true;
}

}  // namespace

bool KR9SimMcc::DecodePacket(const std::string& text, std::vector<uint8_t>* bytes) {
  return DecodePacket(text, 0, text.size(), bytes);
}

bool KR9SimMcc::DecodePacket(const std::string& text, size_t from, size_t to,
                             std::vector<uint8_t>* bytes) {
  // The bytes gather in room and go to *bytes a roomful at a time.
  uint8_t room[512];
  size_t n = 0;
  const auto put = [&room, &n](std::initializer_list<uint8_t> b) {
    for (uint8_t x : b) room[n++] = x;
  };
  for (size_t i = from; i < to; ++i) {
    if (n + 27 > sizeof room) {  // a letter gives at most 27 bytes
      bytes->insert(bytes->end(), room, room + n);
      n = 0;
    }
    const char c = text[i];
    const int hi = KR9SimTextFile::HexDigit(c);
    if (hi >= 0) {
      if (i + 1 >= to) return false;
      const int lo = KR9SimTextFile::HexDigit(text[i + 1]);
      if (lo < 0) return false;
      room[n++] = static_cast<uint8_t>(hi << 4 | lo);
      ++i;
      continue;
    }
    if (c >= 'G' && c <= 'O') {
      for (int k = 0; k < c - 'G' + 1; ++k) put({0xFA, 0x00, 0x00});
      continue;
    }
    switch (c) {
      case 'P': put({0xFB, 0x80, 0x80}); break;
      case 'Q': put({0xFC, 0x80, 0x80}); break;
      case 'R': put({0xFD, 0x80, 0x80}); break;
      case 'S': put({0x96, 0x69}); break;
      case 'T': put({0x61, 0x01}); break;
      case 'U': put({0xE1, 0x00, 0x00, 0x00}); break;
      case 'Z': put({0x00}); break;
      default: return false;
    }
  }
  bytes->insert(bytes->end(), room, room + n);
  return true;
}

bool KR9SimMcc::Load(const std::string& path, int rate, std::vector<Step>* steps,
                     std::string* error) {
  KR9SimTextFile::LineReader lines;
  if (!lines.Open(path, "", error)) return false;
  std::vector<Step> out;
  Reader reader(&lines, rate);
  Step s;
  error->clear();
  while (reader.Next(&s, error)) out.push_back(s);
  if (!error->empty()) return false;
  for (Step& step : out) steps->push_back(std::move(step));
  return true;
}

bool KR9SimMcc::Parse(const std::string& text, int rate, std::vector<Step>* steps,
                      std::string* error) {
  KR9SimTextFile::LineReader lines(text);
  std::vector<Step> out;
  Reader reader(&lines, rate);
  Step s;
  std::string message;
  while (reader.Next(&s, &message)) out.push_back(s);
  if (!message.empty()) {
    *error = message;
    return false;
  }
  for (Step& step : out) steps->push_back(std::move(step));
  return true;
}

KR9SimMcc::Reader::Reader(KR9SimTextFile::LineReader* lines, int rate)
    : lines_(lines), countRate_(rate) {
  // Room for any line of a CDP: playing the file then never allocates.
  line_.reserve(1024);
  packet_.reserve(512);
}

bool KR9SimMcc::Reader::Fail(const std::string& message, std::string* error) {
  return lines_->Fail(message, error);
}

bool KR9SimMcc::Reader::Next(Step* step, std::string* error) {
  static const char kHeaderError[] = "expected \"File Format=MacCaption_MCC V1.0\" or V2.0";
  for (;;) {
    if (pending_) {
      // The line's CDP, behind the frames its timecode skips.
      pending_ = false;
      KR9SimTextFile::StartFrame(step);
      if (packet_[0] == 0x61 && packet_[1] == 0x01 && packet_[2] > 0) {
        step->frame.cdp.assign(packet_.begin() + 3, packet_.begin() + 3 + packet_[2]);
      }
      ++played_;
      return true;
    }
    if (!lines_->NextCaptionLine(&line_)) break;
    const std::string& line = line_;
    if (!header_) {
      if (line != "File Format=MacCaption_MCC V1.0" && line != "File Format=MacCaption_MCC V2.0") {
        return Fail(kHeaderError, error);
      }
      header_ = true;
      continue;
    }
    if (line.empty() || line.compare(0, 2, "//") == 0) continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) {
      // Header items: "Key=Value"; only the timecode rate matters here.
      const size_t eq = line.find('=');
      if (eq == std::string::npos) return Fail("expected 'Key=Value' or a timecode line", error);
      if (line.compare(0, eq, "Time Code Rate") == 0) {
        if (first_ >= 0) return Fail("Time Code Rate after the first timecode", error);
        if (!TimecodeRate(line.substr(eq + 1), &countRate_, &drop_)) {
          return Fail("unknown Time Code Rate '" + line.substr(eq + 1) + "'", error);
        }
      }
      continue;
    }
    tc_.assign(line, 0, tab);
    // A field mark (".0", ".1") behind the frames only orders two packets.
    if (tc_.size() == 13 && tc_[11] == '.') tc_.resize(11);
    if (drop_ && tc_.size() == 11 && tc_[8] == ':') tc_[8] = ';';
    const int64_t at = KR9SimScc::TimecodeToFrame(tc_, countRate_);
    if (at < 0) return Fail("bad timecode '" + line.substr(0, tab) + "'", error);
    if (first_ < 0) first_ = at;
    if (at < first_) return Fail("timecode " + line.substr(0, tab) + " goes back", error);
    packet_.clear();
    if (!DecodePacket(line, tab + 1, line.size(), &packet_)) {
      return Fail("bad packet text (hex pairs and the letters G to U and Z)", error);
    }
    if (packet_.size() < 4 || packet_.size() != static_cast<size_t>(packet_[2]) + 4) {
      return Fail("packet length does not match its data count", error);
    }
    pending_ = true;
    if (KR9SimTextFile::GapToFrame(at - first_, &played_, Frame(), step)) return true;
  }
  if (lines_->TooLong()) {
    return Fail("longer than " + std::to_string(KR9SimTextFile::kMaxLineBytes) + " bytes", error);
  }
  if (!header_) return lines_->Fail(kHeaderError, error, 1);
  return false;
}

}  // namespace kr9sim
