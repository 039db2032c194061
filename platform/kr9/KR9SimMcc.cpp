#include "platform/kr9/KR9SimMcc.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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
  static const uint8_t kFiller[] = {0xFA, 0x00, 0x00};
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const int hi = KR9SimTextFile::HexDigit(c);
    if (hi >= 0) {
      if (i + 1 >= text.size()) return false;
      const int lo = KR9SimTextFile::HexDigit(text[i + 1]);
      if (lo < 0) return false;
      bytes->push_back(static_cast<uint8_t>(hi << 4 | lo));
      ++i;
      continue;
    }
    if (c >= 'G' && c <= 'O') {
      for (int n = 0; n < c - 'G' + 1; ++n) bytes->insert(bytes->end(), kFiller, kFiller + 3);
      continue;
    }
    switch (c) {
      case 'P': bytes->insert(bytes->end(), {0xFB, 0x80, 0x80}); break;
      case 'Q': bytes->insert(bytes->end(), {0xFC, 0x80, 0x80}); break;
      case 'R': bytes->insert(bytes->end(), {0xFD, 0x80, 0x80}); break;
      case 'S': bytes->insert(bytes->end(), {0x96, 0x69}); break;
      case 'T': bytes->insert(bytes->end(), {0x61, 0x01}); break;
      case 'U': bytes->insert(bytes->end(), {0xE1, 0x00, 0x00, 0x00}); break;
      case 'Z': bytes->push_back(0x00); break;
      default: return false;
    }
  }
  return true;
}

bool KR9SimMcc::Load(const std::string& path, int rate, std::vector<Step>* steps,
                     std::string* error) {
  return KR9SimTextFile::ReadAndParse(
      path, error, [&](const std::string& text) { return Parse(text, rate, steps, error); });
}

bool KR9SimMcc::Parse(const std::string& text, int rate, std::vector<Step>* steps,
                      std::string* error) {
  std::vector<Step> out;
  bool header = false;
  int countRate = rate;
  bool drop = false;
  int64_t first = -1;   // frame number of the first timecode
  int64_t played = 0;   // frames queued since the first timecode
  KR9SimTextFile::LineReader lines(text);
  auto fail = [&](const std::string& message) { return lines.Fail(message, error); };
  std::string line;
  while (lines.NextCaptionLine(&line)) {
    if (!header) {
      if (line != "File Format=MacCaption_MCC V1.0" && line != "File Format=MacCaption_MCC V2.0") {
        return fail("expected \"File Format=MacCaption_MCC V1.0\" or V2.0");
      }
      header = true;
      continue;
    }
    if (line.empty() || line.compare(0, 2, "//") == 0) continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) {
      // Header items: "Key=Value"; only the timecode rate matters here.
      const size_t eq = line.find('=');
      if (eq == std::string::npos) return fail("expected 'Key=Value' or a timecode line");
      if (line.compare(0, eq, "Time Code Rate") == 0) {
        if (first >= 0) return fail("Time Code Rate after the first timecode");
        if (!TimecodeRate(line.substr(eq + 1), &countRate, &drop)) {
          return fail("unknown Time Code Rate '" + line.substr(eq + 1) + "'");
        }
      }
      continue;
    }
    std::string tc = line.substr(0, tab);
    // A field mark (".0", ".1") behind the frames only orders two packets.
    if (tc.size() == 13 && tc[11] == '.') tc.resize(11);
    if (drop && tc.size() == 11 && tc[8] == ':') tc[8] = ';';
    const int64_t at = KR9SimScc::TimecodeToFrame(tc, countRate);
    if (at < 0) return fail("bad timecode '" + line.substr(0, tab) + "'");
    if (first < 0) first = at;
    if (at < first) return fail("timecode " + line.substr(0, tab) + " goes back");
    std::vector<uint8_t> packet;
    if (!DecodePacket(line.substr(tab + 1), &packet)) {
      return fail("bad packet text (hex pairs and the letters G to U and Z)");
    }
    if (packet.size() < 4 || packet.size() != static_cast<size_t>(packet[2]) + 4) {
      return fail("packet length does not match its data count");
    }
    KR9SimTextFile::PadToFrame(at - first, &played, Frame(), &out);
    Step s;
    s.kind = Step::kFrame;
    if (packet[0] == 0x61 && packet[1] == 0x01 && packet[2] > 0) {
      s.frame.cdp.assign(packet.begin() + 3, packet.begin() + 3 + packet[2]);
    }
    out.push_back(std::move(s));
    ++played;
  }
  if (!header) return lines.Fail("expected \"File Format=MacCaption_MCC V1.0\" or V2.0", error, 1);
  for (Step& s : out) steps->push_back(std::move(s));
  return true;
}

}  // namespace kr9sim
