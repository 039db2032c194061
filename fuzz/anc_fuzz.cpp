// SMPTE 291 frame-buffer operations and the CEA-708 service-block ring on
// arbitrary input. The first byte picks the operation; the rest describes a
// small frame geometry (or one of the card's), line samples, packed records
// or a queue script.
// Every buffer is heap-allocated at its exact size so a read or write past it
// is caught.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "caption/708/CQRX8Caption708ServiceBlockQueue.h"
#include "caption/708/CQRX8SMPTEAncData.h"
#include "tests/support/TestHelpers.h"

namespace {

const CQRX8SMPTEAncData kAnc;
bool gCardFormats = false;

// 32-bit words of a v210 line and bytes of an 8-bit line of that many pixels.
int V210Words(int pixels) { return (2 * pixels + 2) / 3; }
int EightBitWords(int pixels) { return (2 * pixels + 3) / 4; }

QRX8FrameBufferFormat TakeBufferFormat(FuzzedDataProvider& in) {
  const uint8_t b = in.ConsumeIntegral<uint8_t>();
  if (b < 0xF0) return (b & 1) ? QRX8_FBF_8BIT_YCBCR : QRX8_FBF_10BIT_YCBCR;
  return static_cast<QRX8FrameBufferFormat>(2 + (b & 7));  // refused formats
}

// A geometry the card library could give for a tiny frame: the pitch holds a
// whole line, and field 2's stored blanking lines (interlaced) lie behind
// field 1's, as in every raster. Fields that share SMPTE lines would send
// the line walk round field 1 forever.
AncFrameGeometry TakeGeometry(FuzzedDataProvider& in, QRX8FrameBufferFormat bf) {
  AncFrameGeometry g{};
  const int pixels = in.ConsumeIntegralInRange<int>(0, 72);
  const int need = bf == QRX8_FBF_8BIT_YCBCR ? EightBitWords(pixels) : V210Words(pixels);
  g.format.numPixels = static_cast<uint32_t>(pixels);
  g.format.linePitch = static_cast<uint32_t>(need + in.ConsumeIntegralInRange<int>(0, 3));
  const int blanking = in.ConsumeIntegralInRange<int>(0, 12);
  g.format.firstActiveLine = static_cast<uint32_t>(blanking);
  // Fewer lines than the blanking area is not a real frame, but the walks
  // must still keep inside the buffer.
  g.format.numLines = static_cast<uint32_t>(
      in.ConsumeIntegralInRange<int>(blanking > 2 ? blanking - 2 : 0, blanking + 3));
  const bool interlaced = in.ConsumeBool();
  const int v = interlaced ? blanking / 2 : blanking;
  const int f1 = v + 1 + in.ConsumeIntegralInRange<int>(0, 40);
  int f2 = f1 + 1;
  if (interlaced) {
    f2 = f1 + v + in.ConsumeIntegralInRange<int>(0, 300);
    if (f2 == f1 + 1) ++f2;
  }
  g.lines.smpteFirstActiveLine = static_cast<uint32_t>(f1);
  g.lines.smpteSecondActiveLine = static_cast<uint32_t>(f2);
  g.lines.firstFieldTop = in.ConsumeBool();
  return g;
}

std::vector<uint8_t> TakeFrame(FuzzedDataProvider& in, const AncFrameGeometry& g) {
  std::vector<uint8_t> frame(static_cast<size_t>(g.format.numLines) * g.format.linePitch * 4);
  if (in.ConsumeBool()) {
    const std::vector<uint8_t> fill = in.ConsumeBytes<uint8_t>(frame.size());
    std::copy(fill.begin(), fill.end(), frame.begin());
  }
  return frame;
}

// The frame-buffer operations take a null buffer as "no frame": keep a
// zero-sized frame distinct from null.
void* FrameData(std::vector<uint8_t>& frame) {
  static uint8_t none;
  return frame.empty() ? &none : frame.data();
}

// Records as the extraction writes them: whole, each with a stored line.
void CheckRecords(const uint8_t* r, int count, const AncFrameGeometry& g) {
  int off = 0;
  while (off < count) {
    KR9_CHECK(count - off >= 7);
    const int len = r[off + 5] + 7;
    KR9_CHECK(len <= count - off);
    KR9_CHECK(r[off] & 0x80);
    const int line = (r[off] & 0x7F) | (r[off + 1] & 0x0F) << 7;
    KR9_CHECK(kAnc.SmpteLineToFrameLine(g.format, g.lines, line) >= 0);
    const uint8_t* found = nullptr;
    int length = 0;
    KR9_CHECK(kAnc.FindPackedAnc(r[off + 3], r[off + 4], r, count, &found, &length) == 1);
    KR9_CHECK(found >= r && found <= r + off && length == found[5] + 7);
    off += len;
  }
  KR9_CHECK(off == count);
}

// ------------------------------------------------------------------ line search

void FuzzFindAnc(FuzzedDataProvider& in) {
  const int did = in.ConsumeBool() ? 0x2FF : in.ConsumeIntegralInRange<int>(0, 0x3FF);
  const int sdid = in.ConsumeBool() ? 0x2FF : in.ConsumeIntegralInRange<int>(0, 0x3FF);
  const int mode = in.ConsumeIntegralInRange<int>(-1, 3);
  const int maxWords = in.ConsumeIntegralInRange<int>(-1, 300);
  const bool withPacket = in.ConsumeBool();
  const bool withError = in.ConsumeBool();
  uint16_t position = in.ConsumeBool() ? in.ConsumeIntegral<uint16_t>() : 0;
  const int count = in.ConsumeIntegralInRange<int>(0, 600);
  std::vector<uint16_t> s(static_cast<size_t>(count));
  for (auto& w : s) {
    // Mostly the words that make a packet, so headers turn up often.
    const uint8_t k = in.ConsumeIntegral<uint8_t>();
    w = k < 0x40   ? 0x000
        : k < 0x80 ? 0x3FF
        : k < 0xF0 ? CQRX8SMPTEAncData::AddAncParity(k)
                   : static_cast<uint16_t>(k << 8 | k);
  }
  std::vector<uint16_t> packet(withPacket && maxWords > 0 ? maxWords : 0);
  const int step = mode == CQRX8SMPTEAncData::kAllSamples ? 1 : 2;
  const int start = mode == CQRX8SMPTEAncData::kLuma ? 1 : 0;
  // Walk the line packet by packet, as the extraction does.
  for (int round = 0; round < 64; ++round) {
    int n = -1, error = 0;
    const int found = kAnc.FindAnc(did, sdid, s.data(), mode, count,
                                   packet.empty() ? nullptr : packet.data(), &n, maxWords,
                                   withError ? &error : nullptr, &position);
    if (!found) break;
    KR9_CHECK(mode >= 0 && mode <= 2);
    KR9_CHECK(n >= 1 && n <= maxWords);
    const int first = start + position * step;
    KR9_CHECK(first + (n - 1) * step < count);
    KR9_CHECK(s[first] == 0x000 && s[first + step] == 0x3FF && s[first + 2 * step] == 0x3FF);
    if (!packet.empty()) {
      for (int k = 0; k < n; ++k) KR9_CHECK(packet[k] == s[first + k * step]);
    }
    position = static_cast<uint16_t>(position + n);
  }
}

void FuzzUnpackLines(FuzzedDataProvider& in) {
  const int pixels = in.ConsumeIntegralInRange<int>(0, 300);
  const bool v210 = in.ConsumeBool();
  const size_t bytes = v210 ? 4 * static_cast<size_t>(V210Words(pixels)) : 2 * pixels;
  std::vector<uint8_t> line = in.ConsumeBytes<uint8_t>(bytes);
  line.resize(bytes);
  std::vector<uint16_t> s(2 * static_cast<size_t>(pixels));
  if (v210) {
    kAnc.UnpackV210Line(line.data(), s.data(), pixels);
    for (uint16_t w : s) KR9_CHECK(w <= 0x3FF);
    // Packing the samples back keeps them.
    std::vector<uint8_t> packed(bytes);
    kAnc.PackV210Line(s.data(), packed.data(), pixels);
    std::vector<uint16_t> again(s.size());
    kAnc.UnpackV210Line(packed.data(), again.data(), pixels);
    KR9_CHECK(again == s);
  } else {
    kAnc.Unpack8BitLine(line.data(), s.data(), pixels);
    for (uint16_t w : s) KR9_CHECK(w <= 0x3FF);
  }
  for (int mode = 0; mode < 3; ++mode) {
    std::vector<uint16_t> packet(2 * static_cast<size_t>(pixels));
    int n = 0, error = 0;
    uint16_t position = 0;
    while (kAnc.FindAnc(0x2FF, 0x2FF, s.data(), mode, static_cast<int>(s.size()), packet.data(),
                        &n, static_cast<int>(packet.size()), &error, &position)) {
      KR9_CHECK(n >= 7);
      position = static_cast<uint16_t>(position + n);
    }
  }
}

// ------------------------------------------------------------- frame search

void FuzzFindAncInFrame(FuzzedDataProvider& in) {
  const QRX8FrameBufferFormat bf = TakeBufferFormat(in);
  const AncFrameGeometry g = TakeGeometry(in, bf);
  const int did = in.ConsumeBool() ? 0x2FF : in.ConsumeIntegralInRange<int>(0, 0x3FF);
  const int sdid = in.ConsumeBool() ? 0x2FF : in.ConsumeIntegralInRange<int>(0, 0x3FF);
  const int mode = in.ConsumeIntegralInRange<int>(-1, 3);
  const int maxWords = in.ConsumeIntegralInRange<int>(0, 300);
  const int lineStep = in.ConsumeIntegralInRange<int>(-2, 4);
  const bool withLine = in.ConsumeBool(), withPosition = in.ConsumeBool();
  uint16_t line = in.ConsumeIntegralInRange<uint16_t>(0, 16);
  uint16_t position = in.ConsumeIntegralInRange<uint16_t>(0, 200);
  std::vector<uint8_t> frame = TakeFrame(in, g);
  std::vector<uint16_t> packet(maxWords > 0 ? maxWords : 1);
  for (int round = 0; round < 32; ++round) {
    int n = -1, error = -1;
    const int found = kAnc.FindAncInFrame(did, sdid, FrameData(frame), mode, g, bf, packet.data(),
                                          &n, maxWords, &error, lineStep,
                                          withLine ? &line : nullptr,
                                          withPosition ? &position : nullptr);
    KR9_CHECK(error == 0 || error == 1);
    if (!found || !withLine || !withPosition) break;
    KR9_CHECK(n >= 1 && n <= maxWords);
    KR9_CHECK(line < g.format.firstActiveLine && line < g.format.numLines);
    static const uint16_t kStart[3] = {0x000, 0x3FF, 0x3FF};
    for (int k = 0; k < n && k < 3; ++k) KR9_CHECK(packet[k] == kStart[k]);
    position = static_cast<uint16_t>(position + 1);  // look on behind this one
  }
}

// ----------------------------------------------------------- packed records

void FuzzPackedRecords(FuzzedDataProvider& in) {
  const int did = in.ConsumeIntegral<uint8_t>(), sdid = in.ConsumeIntegral<uint8_t>();
  const std::vector<uint8_t> records = in.ConsumeRemainingBytes<uint8_t>();
  const int count = static_cast<int>(records.size());
  const uint8_t* r = records.empty() ? nullptr : records.data();
  const uint8_t* found = nullptr;
  int length = -1;
  if (kAnc.FindPackedAnc(did, sdid, r, count, &found, &length)) {
    KR9_CHECK(found >= r && length >= 7 && found + length <= r + count);
    KR9_CHECK(found[3] == did && found[4] == sdid && length == found[5] + 7);
  } else {
    KR9_CHECK(found == nullptr && length == 0);
  }
  // Every whole record unpacks into exactly DC + 7 words and packs back.
  for (int off = 0; count - off >= 7;) {
    const int len = r[off + 5] + 7;
    if (len > count - off) break;
    std::vector<uint16_t> packet(static_cast<size_t>(len));
    int n = 0, hasLine = -1, channel = -1, line = -1;
    KR9_CHECK(kAnc.UnpackAncRecord(r + off, packet.data(), len, &n, &hasLine, &channel, &line) ==
              1);
    KR9_CHECK(n == len);
    KR9_CHECK(
        kAnc.UnpackAncRecord(r + off, packet.data(), len - 1, &n, nullptr, nullptr, nullptr) == 0);
    std::vector<uint8_t> again(static_cast<size_t>(len));
    int written = 0;
    KR9_CHECK(kAnc.PackAncRecord(packet.data(), again.data(), len, &written, hasLine ? channel : 0,
                                 hasLine ? line : 0) == 1);
    KR9_CHECK(written == len);
    if (hasLine) KR9_CHECK(again[0] == r[off] && again[1] == (r[off + 1] & 0x4F));
    KR9_CHECK(again[2] == (r[off + 2] & 1));
    KR9_CHECK(std::memcmp(again.data() + 3, r + off + 3, len - 3) == 0);
    off += len;
  }
}

// Records into a frame, then the frame back into records.
void FuzzInsertExtract(FuzzedDataProvider& in) {
  const QRX8FrameBufferFormat bf = TakeBufferFormat(in);
  const AncFrameGeometry g = TakeGeometry(in, bf);
  std::vector<uint8_t> frame = TakeFrame(in, g);
  const bool blank = std::all_of(frame.begin(), frame.end(), [](uint8_t b) { return b == 0; });
  const int room = in.ConsumeIntegralInRange<int>(0, 2048);
  const int already = in.ConsumeIntegralInRange<int>(0, room);
  const bool single = in.ConsumeBool();

  // One packet at a SMPTE line, as the encoder's frame-buffer output places it.
  if (!single) {
    const int smpteLine = in.ConsumeIntegralInRange<int>(-2, 400);
    const int startSample = in.ConsumeIntegralInRange<int>(-1, 2);
    const int words = in.ConsumeIntegralInRange<int>(0, 40);
    std::vector<uint16_t> packet(static_cast<size_t>(words));
    for (auto& w : packet) w = in.ConsumeIntegral<uint16_t>();
    kAnc.InsertAncAtSmpteLine(words ? packet.data() : nullptr, words, smpteLine, startSample,
                              FrameData(frame), g, bf);
  }

  std::vector<uint8_t> records = in.ConsumeRemainingBytes<uint8_t>();
  const int count = static_cast<int>(records.size());
  const uint8_t* r = records.empty() ? nullptr : records.data();
  const int inserted = kAnc.InsertAncIntoFrame(r, count, FrameData(frame), g, bf);
  KR9_CHECK(inserted == 0 || inserted == 1);

  std::vector<uint8_t> out(static_cast<size_t>(room), 0xA5);
  const std::vector<uint8_t> before(out);
  int written = already;
  const int extracted = kAnc.ExtractAncFromFrame(
      FrameData(frame), out.empty() ? nullptr : out.data(), room, &written, g, bf);
  KR9_CHECK(written >= already && written <= room);
  if (bf > QRX8_FBF_8BIT_YCBCR || room == 0) {
    KR9_CHECK(extracted == 0 && written == already);
  } else {
    KR9_CHECK(extracted == (written != 0));
  }
  // The records go behind what the counter says is there, and no further.
  KR9_CHECK(std::equal(before.begin(), before.begin() + already, out.begin()));
  KR9_CHECK(std::equal(before.begin() + written, before.end(), out.begin() + written));
  CheckRecords(out.data() + already, written - already, g);

  // A single record with a line, put into an empty frame, comes back as it
  // went in when it fits in its line and in the room.
  if (!single || !blank || !inserted || bf > QRX8_FBF_8BIT_YCBCR || count < 7) return;
  if (g.format.numLines < g.format.firstActiveLine) return;  // not a whole blanking area
  const int len = r[5] + 7;
  if (len != count || !(r[0] & 0x80) || room - already <= len) return;
  const int line = (r[0] & 0x7F) | (r[1] & 0x0F) << 7;
  if (kAnc.SmpteLineToFrameLine(g.format, g.lines, line) < 0) return;
  const int startSample = (r[1] & 0x40) ? 1 : 0;  // luma or chroma
  if (2 * len + startSample >= 2 * static_cast<int>(g.format.numPixels)) return;  // line too short
  KR9_CHECK(written - already == len);
  const uint8_t* got = out.data() + already;
  KR9_CHECK(got[0] == r[0] && got[1] == (r[1] & 0x4F));
  KR9_CHECK(std::memcmp(got + 3, r + 3, len - 4) == 0);
  if (bf == QRX8_FBF_10BIT_YCBCR) {
    KR9_CHECK(got[2] == (r[2] & 1) && got[len - 1] == r[len - 1]);
  } else {  // 8-bit lines carry no checksum: it is rebuilt from the bytes
    uint32_t sum = 0;
    for (int k = 3; k < len - 1; ++k) sum += CQRX8SMPTEAncData::AddAncParity(r[k]) & 0x1FF;
    KR9_CHECK(got[2] == ((sum >> 8) & 1) && got[len - 1] == (sum & 0xFF));
  }
}

// --------------------------------------------------------- service-block ring

void FuzzServiceBlockQueue(FuzzedDataProvider& in) {
  CQRX8Caption708ServiceBlockQueue q;
  q.SetChannel(in.ConsumeIntegralInRange<int>(-2, 20));
  std::deque<std::vector<uint8_t>> model;  // the blocks it must hold, oldest first
  int held = 0;
  while (in.remaining_bytes() > 0) {
    const uint8_t op = in.ConsumeIntegral<uint8_t>();
    switch (op % 6) {
      case 0:
      case 1: {  // a block as its header declares it, or one that disagrees
        const uint8_t h = in.ConsumeIntegral<uint8_t>();
        int size = (h & 0x1F) + ((h & 0xE0) == 0xE0 ? 2 : 1);
        const uint8_t twist = in.ConsumeIntegral<uint8_t>();
        if (twist >= 0xE0) size += static_cast<int8_t>(twist << 3) >> 3;  // -16..15
        if (twist == 0xDF) size = 1024 + in.ConsumeIntegralInRange<int>(-3, 3);
        std::vector<uint8_t> block(size > 0 ? size : 1);
        block[0] = h;
        for (size_t i = 1; i < block.size(); ++i) block[i] = in.ConsumeIntegral<uint8_t>();
        const int declared = (h & 0x1F) + ((h & 0xE0) == 0xE0 ? 2 : 1);
        const bool fits = size == declared && size < 1024 - held;
        const int added = q.AddServiceBlockToQueue(block.data(), size);
        KR9_CHECK(added == (fits ? 1 : 0));
        if (added) {
          block.resize(static_cast<size_t>(size));
          model.push_back(block);
          held += size;
        }
        break;
      }
      case 2: {
        int total = -1, size = -1, service = -1, extended = -1;
        const int peeked = op & 0x80 ? q.PeekServiceBlock(nullptr, nullptr, nullptr, nullptr)
                                     : q.PeekServiceBlock(&total, &size, &service, &extended);
        KR9_CHECK(peeked == (model.empty() ? 0 : 1));
        if (peeked && !(op & 0x80)) {
          const std::vector<uint8_t>& b = model.front();
          KR9_CHECK(total == static_cast<int>(b.size()) && size == (b[0] & 0x1F));
          KR9_CHECK(extended == ((b[0] & 0xE0) == 0xE0 ? 1 : 0));
          KR9_CHECK(service == (extended ? b[1] & 0x3F : b[0] >> 5));
          KR9_CHECK(total == size + 1 + extended);
        }
        break;
      }
      case 3: {
        std::vector<uint8_t> out(33);
        const int got = q.GetServiceBlock(op & 0x80 ? nullptr : out.data());
        if (model.empty() || (op & 0x80)) {
          KR9_CHECK(got == 0);
          break;
        }
        const std::vector<uint8_t>& b = model.front();
        KR9_CHECK(got == static_cast<int>(b.size()));
        KR9_CHECK(std::equal(b.begin(), b.end(), out.begin()));
        KR9_CHECK(got == (out[0] & 0x1F) + ((out[0] & 0xE0) == 0xE0 ? 2 : 1));
        held -= got;
        model.pop_front();
        break;
      }
      case 4: {
        std::vector<uint8_t> out(31);
        const int got = q.GetServiceBlockData(op & 0x80 ? nullptr : out.data());
        if (model.empty() || (op & 0x80)) {
          KR9_CHECK(got == 0);
          break;
        }
        const std::vector<uint8_t>& b = model.front();
        const int header = (b[0] & 0xE0) == 0xE0 ? 2 : 1;
        KR9_CHECK(got == (b[0] & 0x1F));
        KR9_CHECK(std::equal(b.begin() + header, b.end(), out.begin()));
        held -= static_cast<int>(b.size());
        model.pop_front();
        break;
      }
      default:
        if (op & 0x80) {
          q.Clear();
          model.clear();
          held = 0;
        } else {
          KR9_CHECK(q.GetChannelName() != nullptr);
        }
        break;
    }
    KR9_CHECK(held >= 0 && held <= 1023);
  }
  // Drain: exactly the blocks it accepted, then empty.
  uint8_t out[33];
  for (const auto& b : model) {
    KR9_CHECK(q.GetServiceBlock(out) == static_cast<int>(b.size()));
    KR9_CHECK(std::equal(b.begin(), b.end(), out));
  }
  KR9_CHECK(q.GetServiceBlock(out) == 0);
  KR9_CHECK(q.PeekServiceBlock(nullptr, nullptr, nullptr, nullptr) == 0);
}

// The card's own geometries, with a frame buffer that holds the blanking
// lines only: none of these operations may touch the picture.
void FuzzCardFormats(FuzzedDataProvider& in) {
  const auto vf = static_cast<QRX8VideoFormat>(in.ConsumeIntegralInRange<int>(0, 17));
  const QRX8FrameBufferFormat bf = TakeBufferFormat(in);
  AncFrameGeometry g{};
  const bool known = CQRX8SMPTEAncData::GetFrameGeometry(vf, bf, &g) == 1;
  std::vector<uint8_t> frame(
      known ? static_cast<size_t>(g.format.firstActiveLine) * g.format.linePitch * 4 : 64);
  if (in.ConsumeBool()) {
    const std::vector<uint8_t> fill =
        in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 2048));
    const size_t at = in.ConsumeIntegralInRange<size_t>(0, frame.size() - 1);
    std::copy(fill.begin(), fill.begin() + std::min(fill.size(), frame.size() - at),
              frame.begin() + static_cast<std::ptrdiff_t>(at));
  }
  {
    const int smpteLine = in.ConsumeIntegralInRange<int>(0, 600);
    const int startSample = in.ConsumeIntegralInRange<int>(0, 1);
    std::vector<uint16_t> packet(in.ConsumeIntegralInRange<size_t>(1, 300));
    for (auto& w : packet) w = in.ConsumeIntegral<uint16_t>();
    const int wrote = kAnc.InsertAncAtSmpteLine(packet.data(), static_cast<int>(packet.size()),
                                                smpteLine, startSample, frame.data(), vf, bf);
    KR9_CHECK(known || wrote == 0);
  }
  const int room = in.ConsumeIntegralInRange<int>(1, 4096);
  const std::vector<uint8_t> records = in.ConsumeRemainingBytes<uint8_t>();
  const int inserted = kAnc.InsertAncIntoFrame(records.empty() ? nullptr : records.data(),
                                               static_cast<int>(records.size()), frame.data(),
                                               vf, bf);
  KR9_CHECK(known || inserted == 0);

  std::vector<uint16_t> packet(known ? 4 * static_cast<size_t>(g.format.numPixels) : 1);
  uint16_t line = 0, position = 0;
  for (int round = 0; round < 256; ++round) {
    int n = 0, error = 0;
    if (!kAnc.FindAncInFrame(0x2FF, 0x2FF, frame.data(), CQRX8SMPTEAncData::kLuma, vf, bf,
                             packet.data(), &n, static_cast<int>(packet.size()), &error, 1, &line,
                             &position)) {
      break;
    }
    KR9_CHECK(known && line < g.format.firstActiveLine && n >= 7);
    position = static_cast<uint16_t>(position + n);
  }

  std::vector<uint8_t> out(static_cast<size_t>(room));
  int written = 0;
  const int extracted = kAnc.ExtractAncFromFrame(frame.data(), out.data(), room, &written, vf, bf);
  KR9_CHECK(extracted == (written != 0) && written <= room);
  KR9_CHECK(known || written == 0);
  CheckRecords(out.data(), written, g);
}

}  // namespace

// The checks and the queue print their findings to standard output; keep
// the fuzzer's own output readable unless asked for them. The card's own
// geometries cost a hundred times more per input than the small ones (whole
// blanking areas of HD frames), so they run only when asked for, with a
// first byte of 0xFF.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gCardFormats = std::getenv("ANC_FUZZ_CARD_FORMATS") != nullptr;
  if (std::getenv("ANC_FUZZ_STDOUT") == nullptr && !std::freopen("/dev/null", "w", stdout)) {
    std::perror("stdout");
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 16384) return 0;
  FuzzedDataProvider in(data + 1, size - 1);
  if (gCardFormats && data[0] == 0xFF) {
    FuzzCardFormats(in);
    return 0;
  }
  switch (data[0] % 6) {
    case 0: FuzzFindAnc(in); break;
    case 1: FuzzUnpackLines(in); break;
    case 2: FuzzFindAncInFrame(in); break;
    case 3: FuzzPackedRecords(in); break;
    case 4: FuzzInsertExtract(in); break;
    default: FuzzServiceBlockQueue(in); break;
  }
  return 0;
}
