#include "platform/kr9/KR9SimMcc.h"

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

namespace {

// What each character of a packet's text stands for: a hex digit (kind 1,
// value in bytes[0]), a letter for a run of bytes (kind 2), or nothing valid.
struct PacketChar {
  uint8_t kind;
  uint8_t count;
  uint8_t bytes[27];
};
struct PacketChars {
  PacketChar c[256];
  constexpr void Letter(char ch, std::initializer_list<uint8_t> b, int times) {
    PacketChar& e = c[static_cast<unsigned char>(ch)];
    e.kind = 2;
    for (int t = 0; t < times; ++t) {
      for (uint8_t x : b) e.bytes[e.count++] = x;
    }
  }
  constexpr PacketChars() : c() {
    for (int i = 0; i < 256; ++i) {
      const int d = kKR9SimHex.value[i];
      c[i] = d >= 0 ? PacketChar{1, 1, {static_cast<uint8_t>(d)}} : PacketChar{0, 0, {}};
    }
    for (int n = 1; n <= 9; ++n) Letter(static_cast<char>('G' + n - 1), {0xFA, 0x00, 0x00}, n);
    Letter('P', {0xFB, 0x80, 0x80}, 1);
    Letter('Q', {0xFC, 0x80, 0x80}, 1);
    Letter('R', {0xFD, 0x80, 0x80}, 1);
    Letter('S', {0x96, 0x69}, 1);
    Letter('T', {0x61, 0x01}, 1);
    Letter('U', {0xE1, 0x00, 0x00, 0x00}, 1);
    Letter('Z', {0x00}, 1);
  }
};
constexpr PacketChars kPacketChars;

}  // namespace

bool KR9SimMcc::DecodePacket(const std::string& text, size_t from, size_t to,
                             std::vector<uint8_t>* bytes) {
  // The bytes gather in room and go to *bytes a roomful at a time.
  uint8_t room[512];
  size_t n = 0;
  for (size_t i = from; i < to; ++i) {
    if (n + 27 > sizeof room) {  // a letter gives at most 27 bytes
      bytes->insert(bytes->end(), room, room + n);
      n = 0;
    }
    const PacketChar& e = kPacketChars.c[static_cast<unsigned char>(text[i])];
    if (e.kind == 1) {
      if (i + 1 >= to) return false;
      const PacketChar& lo = kPacketChars.c[static_cast<unsigned char>(text[i + 1])];
      if (lo.kind != 1) return false;
      room[n++] = static_cast<uint8_t>(e.bytes[0] << 4 | lo.bytes[0]);
      ++i;
    } else if (e.kind == 2) {
      std::memcpy(room + n, e.bytes, sizeof e.bytes);
      n += e.count;
    } else {
      return false;
    }
  }
  bytes->insert(bytes->end(), room, room + n);
  return true;
}

bool KR9SimMcc::Load(const std::string& path, int rate, std::vector<Step>* steps,
                     std::string* error) {
  KR9SimTextFile::LineReader lines;
  if (!lines.Open(path, "", error)) return false;
  Reader reader(&lines, rate);
  return KR9SimTextFile::ReadAll(&reader, steps, error);
}

bool KR9SimMcc::Parse(const std::string& text, int rate, std::vector<Step>* steps,
                      std::string* error) {
  KR9SimTextFile::LineReader lines(text);
  Reader reader(&lines, rate);
  return KR9SimTextFile::ReadAll(&reader, steps, error);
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
    // Equal timecodes (two packets of one frame) take the next frame; one
    // behind the line before is refused, as in an SCC file.
    if (at < previous_) return Fail("timecode " + line.substr(0, tab) + " goes back", error);
    previous_ = at;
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
