#include "caption/708/CQRX8SMPTEAncData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

int Popcount(unsigned v) {
  int n = 0;
  for (; v; v >>= 1) n += v & 1;
  return n;
}

}  // namespace

// ------------------------------------------------------------ word operations

TEST(SMPTEAncData, ParityFormOfEveryByte) {
  for (int b = 0; b < 256; ++b) {
    const uint16_t w = CQRX8SMPTEAncData::AddAncParity(b);
    EXPECT_EQ(w & 0xFF, b);
    EXPECT_EQ(Popcount(w & 0x1FF) % 2, 0) << b;          // bits 8-0 even
    EXPECT_EQ((w >> 9) & 1, ((w >> 8) & 1) ^ 1) << b;    // bit 9 = !bit 8
    EXPECT_EQ(w >> 10, 0);
  }
  const struct {
    int b;
    uint16_t w;
  } examples[] = {{0x00, 0x200}, {0x01, 0x101}, {0x61, 0x161}, {0x2B, 0x22B},
                  {0x96, 0x296}, {0x8F, 0x18F}, {0xFF, 0x2FF}, {0x161, 0x161}};
  for (const auto& e : examples) EXPECT_EQ(CQRX8SMPTEAncData::AddAncParity(e.b), e.w) << e.b;
}

TEST(SMPTEAncData, HeaderAndDataCount) {
  CQRX8SMPTEAncData anc;
  uint16_t w[8] = {};
  ASSERT_EQ(anc.MakeAncHeader(w, 0x61, 0x01, 43), 1);
  EXPECT_EQ(std::vector<uint16_t>(w, w + 6),
            (std::vector<uint16_t>{0x000, 0x3FF, 0x3FF, 0x161, 0x101, 0x22B}));
  EXPECT_EQ(anc.MakeAncHeader(nullptr, 0x61, 0x01, 43), 0);
  ASSERT_EQ(anc.SetAncDataCount(w, 0xF9), 1);
  EXPECT_EQ(w[5], 0x2F9);
  EXPECT_EQ(anc.SetAncDataCount(nullptr, 1), 0);
}

TEST(SMPTEAncData, ChecksumWord) {
  CQRX8SMPTEAncData anc;
  uint16_t w = 0;
  const struct {
    uint32_t sum;
    uint16_t word;
  } cases[] = {{0x1A5, 0x1A5}, {0x0A5, 0x2A5}, {0x3A5, 0x1A5}, {0x200, 0x200}, {0x1FF, 0x1FF}};
  for (const auto& c : cases) {
    ASSERT_EQ(anc.MakeAncChecksumWord(&w, c.sum), 1);
    EXPECT_EQ(w, c.word) << c.sum;
  }
  EXPECT_EQ(anc.MakeAncChecksumWord(nullptr, 0), 0);
}

// The 43-byte CDP of a 60 fps frame with one 608 pair: checksum 0x18D.
TEST(SMPTEAncData, ChecksumOfACdpPacket) {
  CQRX8SMPTEAncData anc;
  const uint8_t cdp[43] = {0x96, 0x69, 0x2B, 0x8F, 0x43, 0x00, 0x00, 0x72, 0xEA, 0xFC, 0x94,
                           0x2C, 0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00, 0xFA,
                           0x00, 0x00, 0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00,
                           0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00, 0x74, 0x00, 0x00, 0xAE};
  uint16_t w[64] = {};
  anc.MakeAncHeader(w, 0x61, 0x01, 43);
  for (int i = 0; i < 43; ++i) w[6 + i] = CQRX8SMPTEAncData::AddAncParity(cdp[i]);
  ASSERT_EQ(anc.CalcAncChecksum(w, 43), 1);
  EXPECT_EQ(w[49], 0x18D);
  EXPECT_EQ(w[50], 0);
  // A dc of 0 takes the count from word 5, as a byte.
  w[49] = 0;
  ASSERT_EQ(anc.CalcAncChecksum(w, 0), 1);
  EXPECT_EQ(w[49], 0x18D);
  EXPECT_EQ(anc.CalcAncChecksum(nullptr, 1), 0);
  EXPECT_EQ(anc.CalcAncChecksum(w, 256), 0);
  EXPECT_EQ(anc.CalcAncChecksum(w, -1), 0);
}

TEST(SMPTEAncData, ChecksumWordCountFromWord5) {
  CQRX8SMPTEAncData anc;
  // DC 0 in word 5: DID, SDID and DC are summed, the checksum lands at 6.
  uint16_t w[8] = {};
  anc.MakeAncHeader(w, 0x61, 0x01, 0);
  ASSERT_EQ(anc.CalcAncChecksum(w, 0), 1);
  EXPECT_EQ(w[6], 0x262);  // 0x161 + 0x101 + 0x200 -> 0x062 in 9 bits
  EXPECT_EQ(w[7], 0);
  // DC 255: 258 words summed, checksum at word 261.
  std::vector<uint16_t> big(263, 0);
  anc.MakeAncHeader(big.data(), 0x61, 0x01, 255);
  for (int i = 0; i < 255; ++i) big[6 + i] = CQRX8SMPTEAncData::AddAncParity(0x01);
  ASSERT_EQ(anc.CalcAncChecksum(big.data(), 0), 1);
  // 0x161 + 0x101 + 0x2FF (0x0FF in 9 bits) + 255 x 0x101 = 0x160 in 9 bits.
  EXPECT_EQ(big[261], 0x160);
  EXPECT_EQ(big[262], 0);
}

// ------------------------------------------------------------ frame buffers

namespace {

using Words = std::vector<uint16_t>;

// The ANC packet of a 60 fps CDP with one 608 pair (DC 43, checksum 0x18D).
Words CdpPacket() {
  const uint8_t cdp[43] = {0x96, 0x69, 0x2B, 0x8F, 0x43, 0x00, 0x00, 0x72, 0xEA, 0xFC, 0x94,
                           0x2C, 0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00, 0xFA,
                           0x00, 0x00, 0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00,
                           0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00, 0x74, 0x00, 0x00, 0xAE};
  Words w = {0x000, 0x3FF, 0x3FF, 0x161, 0x101, 0x22B};
  for (uint8_t b : cdp) w.push_back(CQRX8SMPTEAncData::AddAncParity(b));
  w.push_back(0x18D);
  return w;
}

// A small packet: DID 0x45, SDID 0x02 (parity forms 0x145, 0x102), 3 bytes.
Words SmallPacket(uint16_t did = 0x145, uint16_t sdid = 0x102) {
  Words w = {0x000, 0x3FF, 0x3FF, did, sdid, 0x203, 0x101, 0x102, 0x203};
  uint32_t sum = 0;
  for (size_t i = 3; i < w.size(); ++i) sum += w[i] & 0x1FF;
  const uint16_t nine = sum & 0x1FF;
  w.push_back(static_cast<uint16_t>(nine | ((nine & 0x100) ? 0 : 0x200)));
  return w;
}

// Puts a packet into a sample line at start, every step-th sample.
void Place(Words& line, const Words& packet, int start, int step) {
  for (size_t k = 0; k < packet.size(); ++k) line[start + k * step] = packet[k];
}

// Progressive: 128 pixels, 6 stored blanking lines (SMPTE 36..41), 16 lines.
AncFrameGeometry Progressive(QRX8FrameBufferFormat f) {
  const uint32_t pitch = f == QRX8_FBF_10BIT_YCBCR ? 86 : 64;
  return AncFrameGeometry{{128, pitch, 6, 16}, {42, 43, true}};
}

}  // namespace

TEST(SMPTEAncData, V210LinePacking) {
  CQRX8SMPTEAncData anc;
  // Three samples per word, least significant byte first.
  const uint16_t three[6] = {0x000, 0x3FF, 0x3FF, 0x3FF, 0x000, 0x155};
  uint8_t bytes[8] = {};
  anc.PackV210Line(three, bytes, 3);
  const uint8_t expected[8] = {0x00, 0xFC, 0xFF, 0x3F, 0xFF, 0x03, 0x50, 0x15};
  EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);
  uint16_t back[6] = {};
  anc.UnpackV210Line(bytes, back, 3);
  EXPECT_EQ(std::memcmp(back, three, sizeof back), 0);
  // 1280 pixels: 2560 samples end one sample into word 853; the word's other
  // samples stay as they were.
  Words samples(2560);
  for (int i = 0; i < 2560; ++i) samples[i] = static_cast<uint16_t>((i * 37 + 5) & 0x3FF);
  std::vector<uint8_t> line(854 * 4 + 4, 0xFF);
  anc.PackV210Line(samples.data(), line.data(), 1280);
  Words round(2560);
  anc.UnpackV210Line(line.data(), round.data(), 1280);
  EXPECT_EQ(round, samples);
  const uint8_t* last = &line[853 * 4];
  const uint32_t w = last[0] | last[1] << 8 | last[2] << 16 | static_cast<uint32_t>(last[3]) << 24;
  EXPECT_EQ(w & 0x3FF, samples[2559]);
  EXPECT_EQ(w >> 10, 0xFFFFFFFFu >> 10);
  EXPECT_EQ(line[854 * 4], 0xFF);  // nothing past the line
}

TEST(SMPTEAncData, EightBitLineRebuildsPacketsAtTheChannelStart) {
  CQRX8SMPTEAncData anc;
  const int pixels = 16;
  std::vector<uint8_t> line(2 * pixels, 0x10);
  // Luma: a packet DID 0x61 SDID 0x01 DC 2, data 0x96 0x69, checksum byte
  // 0x00 (wrong; rebuilt), then 0x40 0x41 ...
  const uint8_t luma[] = {0x00, 0xFF, 0xFF, 0x61, 0x01, 0x02, 0x96, 0x69, 0x00, 0x40, 0x41};
  for (size_t i = 0; i < sizeof luma; ++i) line[2 * i + 1] = luma[i];
  // Chroma: a packet whose DC runs past the line is no packet.
  const uint8_t chroma[] = {0x00, 0xFF, 0xFF, 0x61, 0x01, 0x20};
  for (size_t i = 0; i < sizeof chroma; ++i) line[2 * i] = chroma[i];
  Words s(2 * pixels);
  anc.Unpack8BitLine(line.data(), s.data(), pixels);
  const Words lumaWords = {0x000, 0x3FF, 0x3FF, 0x161, 0x101, 0x102, 0x296, 0x269};
  for (size_t i = 0; i < lumaWords.size(); ++i) EXPECT_EQ(s[2 * i + 1], lumaWords[i]) << i;
  // 0x161 + 0x101 + 0x102 + 0x296 + 0x269 = 0x263 in 9 bits -> bit 9 set.
  EXPECT_EQ(s[2 * 8 + 1], 0x263);
  EXPECT_EQ(s[2 * 9 + 1], 0x40 << 2);
  EXPECT_EQ(s[2 * 15 + 1], 0x10 << 2);
  for (size_t i = 0; i < sizeof chroma; ++i) EXPECT_EQ(s[2 * i], chroma[i] << 2) << i;
  EXPECT_EQ(s[2 * 15], 0x10 << 2);
}

TEST(SMPTEAncData, FindAncMatchesIdentifiersAndReportsPositions) {
  CQRX8SMPTEAncData anc;
  Words line(200, 0x040);
  Place(line, SmallPacket(0x145, 0x101), 1, 2);   // luma, first
  Place(line, SmallPacket(0x145, 0x102), 41, 2);  // luma, later
  uint16_t out[64];
  int n = 0;
  uint16_t position = 0;
  ASSERT_EQ(anc.FindAnc(0x2FF, 0x2FF, line.data(), CQRX8SMPTEAncData::kLuma, 200, out, &n, 64,
                        nullptr, &position),
            1);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(n, 10);
  EXPECT_EQ(Words(out, out + n), SmallPacket(0x145, 0x101));
  position = 0;
  ASSERT_EQ(anc.FindAnc(0x145, 0x102, line.data(), CQRX8SMPTEAncData::kLuma, 200, out, &n, 64,
                        nullptr, &position),
            1);
  EXPECT_EQ(position, 20);  // sample 41 = 1 + 20 x 2
  // Resuming behind the first packet finds the second.
  position = 10;
  ASSERT_EQ(anc.FindAnc(0x2FF, 0x2FF, line.data(), CQRX8SMPTEAncData::kLuma, 200, nullptr,
                        nullptr, 64, nullptr, &position),
            1);
  EXPECT_EQ(position, 20);
  // Not in chroma; in all samples at sample 1.
  EXPECT_EQ(anc.FindAnc(0x2FF, 0x2FF, line.data(), CQRX8SMPTEAncData::kChroma, 200, nullptr,
                        nullptr, 64, nullptr, nullptr),
            0);
  EXPECT_EQ(anc.FindAnc(0x145, 0x2FF, line.data(), CQRX8SMPTEAncData::kAllSamples, 200, nullptr,
                        nullptr, 64, nullptr, nullptr),
            0);  // every other sample of a luma packet is not a packet
  EXPECT_EQ(anc.FindAnc(0x146, 0x2FF, line.data(), CQRX8SMPTEAncData::kLuma, 200, nullptr,
                        nullptr, 64, nullptr, nullptr),
            0);
}

// A packet whose last word would lie past the line is not taken.
TEST(SMPTEAncData, FindAncNeedsTheWholePacketInTheLine) {
  CQRX8SMPTEAncData anc;
  const Words p = SmallPacket();  // 10 words, 19 samples at step 2
  for (int count : {20, 19}) {    // last word at sample 19 of 20, or past 19
    Words line(40, 0x040);
    Place(line, p, 1, 2);
    int n = 0;
    const int found = anc.FindAnc(0x2FF, 0x2FF, line.data(), CQRX8SMPTEAncData::kLuma, count,
                                  nullptr, &n, 64, nullptr, nullptr);
    EXPECT_EQ(found, count == 20 ? 1 : 0) << count;
  }
}

TEST(SMPTEAncData, FindAncChecksThePacket) {
  CQRX8SMPTEAncData anc;
  Words line(100, 0x040);
  Words p = SmallPacket();
  Place(line, p, 0, 1);
  uint16_t out[64];
  int n = 0, error = 0;
  ASSERT_EQ(anc.FindAnc(0x2FF, 0x2FF, line.data(), CQRX8SMPTEAncData::kAllSamples, 100, out, &n,
                        64, &error, nullptr),
            1);
  EXPECT_EQ(error, 0);
  // Parity of word 6 broken, checksum word with bit 9 == bit 8.
  line[6] = 0x001;
  line[9] = p[9] ^ 0x200;
  CaptureStdout();
  ASSERT_EQ(anc.FindAnc(0x2FF, 0x2FF, line.data(), CQRX8SMPTEAncData::kAllSamples, 100, out, &n,
                        64, &error, nullptr),
            1);
  char expected[300];
  std::snprintf(expected, sizeof expected,
                "FindAnc(): parity error at word 6 - is 0x01, should be 0x101\n"
                "FindAnc(): checksum word error - is 0x%02x, should be 0x%02x\n"
                "FindAnc(): checksum math error - is 0x%02x, should be 0x%02x\n",
                line[9], p[9], line[9] & 0x1FF, (p[9] - 0x100) & 0x1FF);
  EXPECT_EQ(GetCapturedStdout(), expected);
  EXPECT_EQ(error, 1);
  // Cut to the maximum: reported, and flagged when there is no output.
  error = 0;
  Place(line, p, 0, 1);
  ASSERT_EQ(anc.FindAnc(0x2FF, 0x2FF, line.data(), CQRX8SMPTEAncData::kAllSamples, 100, nullptr,
                        &n, 8, &error, nullptr),
            1);
  EXPECT_EQ(n, 8);
  EXPECT_EQ(error, 1);
}

TEST(SMPTEAncData, SmpteLineToFrameLine) {
  CQRX8SMPTEAncData anc;
  const QRX8FormatDescriptor prog{1920, 1280, 41, 1121};
  const QRX8SmpteLineNumber progLines{42, 43, true};
  const QRX8FormatDescriptor inter{1920, 1280, 40, 1120};
  const QRX8SmpteLineNumber interLines{21, 284, false};  // v 20, a 1, b 264
  const struct {
    bool interlaced;
    int line, frame;
  } cases[] = {
      {false, 1, 0},    {false, 41, 40},  {false, 42, -1}, {false, 0, -1},
      {true, 1, 1},     {true, 20, 39},   {true, 264, 0},  {true, 283, 38},
      {true, 21, -1},   {true, 263, -1},  {true, 284, -1}, {true, 0, -1},
  };
  for (const auto& c : cases) {
    const int got = c.interlaced ? anc.SmpteLineToFrameLine(inter, interLines, c.line)
                                 : anc.SmpteLineToFrameLine(prog, progLines, c.line);
    EXPECT_EQ(got, c.frame) << c.interlaced << " " << c.line;
  }
  // Field 1 on top.
  const QRX8SmpteLineNumber top{21, 284, true};
  EXPECT_EQ(anc.SmpteLineToFrameLine(inter, top, 1), 0);
  EXPECT_EQ(anc.SmpteLineToFrameLine(inter, top, 264), 1);
}

TEST(SMPTEAncData, LineWalk) {
  CQRX8SMPTEAncData anc;
  // Interlaced, two stored lines per field: SMPTE 8, 9 and 271, 272.
  const QRX8FormatDescriptor d{720, 480, 4, 490};
  const QRX8SmpteLineNumber n{10, 273, false};
  int channel = -1, smpte = -1, frame = -1;
  ASSERT_EQ(anc.GetFirstAncLine(d, n, &channel, &smpte, &frame), 1);
  std::vector<std::vector<int>> walk = {{channel, smpte, frame}};
  while (anc.GetNextAncLine(d, n, &channel, &smpte, &frame)) walk.push_back({channel, smpte, frame});
  const std::vector<std::vector<int>> expected = {
      {0, 8, 1}, {1, 8, 1}, {0, 9, 3}, {1, 9, 3}, {0, 271, 0}, {1, 271, 0}, {0, 272, 2}, {1, 272, 2}};
  EXPECT_EQ(walk, expected);
  // Progressive ends after its last stored line; a line outside ends at once.
  const QRX8FormatDescriptor p{1280, 864, 2, 722};
  const QRX8SmpteLineNumber pl{26, 27, true};
  ASSERT_EQ(anc.GetFirstAncLine(p, pl, &channel, &smpte, &frame), 1);
  EXPECT_EQ(smpte, 24);
  int steps = 0;
  while (anc.GetNextAncLine(p, pl, &channel, &smpte, &frame)) ++steps;
  EXPECT_EQ(steps, 3);
  channel = 1;
  smpte = 100;
  EXPECT_EQ(anc.GetNextAncLine(p, pl, &channel, &smpte, &frame), 0);
  const QRX8FormatDescriptor none{1280, 864, 0, 720};
  EXPECT_EQ(anc.GetFirstAncLine(none, pl, &channel, &smpte, &frame), 0);
}

TEST(SMPTEAncData, PackedRecords) {
  CQRX8SMPTEAncData anc;
  const Words cdp = CdpPacket();
  uint8_t record[64] = {};
  int written = -1;
  ASSERT_EQ(anc.PackAncRecord(cdp.data(), record, 50, &written, 0, 9), 1);
  EXPECT_EQ(written, 50);
  const uint8_t head[] = {0x89, 0x40, 0x01, 0x61, 0x01, 0x2B, 0x96, 0x69};
  EXPECT_EQ(std::memcmp(record, head, sizeof head), 0);
  EXPECT_EQ(record[48], 0xAE);
  EXPECT_EQ(record[49], 0x8D);
  EXPECT_EQ(anc.PackAncRecord(cdp.data(), record, 49, &written, 0, 9), 0);
  EXPECT_EQ(written, 0);
  uint8_t r2[64];
  anc.PackAncRecord(cdp.data(), r2, 64, &written, 0, 100);
  EXPECT_EQ(r2[0], 0xE4);
  EXPECT_EQ(r2[1], 0x40);
  anc.PackAncRecord(cdp.data(), r2, 64, &written, 1, 570);
  EXPECT_EQ(r2[0], 0xBA);
  EXPECT_EQ(r2[1], 0x04);

  uint16_t words[64] = {};
  int n = 0, hasLine = 0, channel = -1, line = -1;
  ASSERT_EQ(anc.UnpackAncRecord(record, words, 64, &n, &hasLine, &channel, &line), 1);
  EXPECT_EQ(Words(words, words + n), cdp);
  EXPECT_EQ(hasLine, 1);
  EXPECT_EQ(channel, 0);
  EXPECT_EQ(line, 9);
  EXPECT_EQ(anc.UnpackAncRecord(record, words, 49, &n, nullptr, nullptr, nullptr), 0);
  anc.UnpackAncRecord(r2, words, 64, &n, &hasLine, &channel, &line);
  EXPECT_EQ(channel, 1);
  EXPECT_EQ(line, 570);
}

TEST(SMPTEAncData, FindPackedAncWalksWholeRecordsOnly) {
  CQRX8SMPTEAncData anc;
  std::vector<uint8_t> records(200, 0);
  int a = 0, b = 0;
  anc.PackAncRecord(SmallPacket(0x145, 0x101).data(), records.data(), 200, &a, 0, 9);
  anc.PackAncRecord(CdpPacket().data(), records.data() + a, 200 - a, &b, 0, 10);
  const uint8_t* found = nullptr;
  int length = 0;
  ASSERT_EQ(anc.FindPackedAnc(0x61, 0x01, records.data(), a + b, &found, &length), 1);
  EXPECT_EQ(found, records.data() + a);
  EXPECT_EQ(length, 50);
  // The same bytes cut short: the last record is not there.
  EXPECT_EQ(anc.FindPackedAnc(0x61, 0x01, records.data(), a + b - 1, &found, &length), 0);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(anc.FindPackedAnc(0x45, 0x01, records.data(), a + b, &found, &length), 1);
  EXPECT_EQ(found, records.data());
}

TEST(SMPTEAncData, WriteAndFindInAFrameBuffer) {
  CQRX8SMPTEAncData anc;
  const Words cdp = CdpPacket();
  for (QRX8FrameBufferFormat f : {QRX8_FBF_10BIT_YCBCR, QRX8_FBF_8BIT_YCBCR}) {
    SCOPED_TRACE(f);
    AncFrameGeometry g;
    ASSERT_EQ(CQRX8SMPTEAncData::GetFrameGeometry(QRX8_VIDEOFORMAT_1080i_2997, f, &g), 1);
    std::vector<uint32_t> frame(static_cast<size_t>(g.format.numLines) * g.format.linePitch, 0);
    const std::vector<uint32_t> blank = frame;
    // 1080i: stored lines 1-20 and 564-583, field 1 on top; SMPTE 9 is frame line 16.
    ASSERT_EQ(anc.InsertAncAtSmpteLine(cdp.data(), 50, 9, 1, frame.data(),
                                       QRX8_VIDEOFORMAT_1080i_2997, f),
              1);
    uint16_t out[4 * 1920];
    int n = 0, error = -1;
    uint16_t line = 0, position = 0;
    ASSERT_EQ(anc.FindAncInFrame(0x61, 0x01, frame.data(), CQRX8SMPTEAncData::kLuma,
                                 QRX8_VIDEOFORMAT_1080i_2997, f, out, &n, 4 * 1920, &error, 1,
                                 &line, &position),
              1);
    EXPECT_EQ(line, 16);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(Words(out, out + n), cdp);
    EXPECT_EQ(error, 0);
    line = 0;
    position = 0;
    EXPECT_EQ(anc.FindAncInFrame(0x2FF, 0x2FF, frame.data(), CQRX8SMPTEAncData::kChroma,
                                 QRX8_VIDEOFORMAT_1080i_2997, f, out, &n, 4 * 1920, &error, 1,
                                 &line, &position),
              0);
    // Outside the stored lines nothing is written; nor for another buffer format.
    std::vector<uint32_t> copy = frame;
    EXPECT_EQ(anc.InsertAncAtSmpteLine(cdp.data(), 50, 21, 1, frame.data(),
                                       QRX8_VIDEOFORMAT_1080i_2997, f),
              0);
    EXPECT_EQ(anc.WriteAncToFrameLine(cdp.data(), 50, 0, 1, frame.data(),
                                      QRX8_VIDEOFORMAT_1080i_2997, QRX8_FBF_ARGB),
              0);
    EXPECT_EQ(anc.WriteAncToFrameLine(cdp.data(), 50, 1120, 1, frame.data(), g, f), 0);
    // Too long for the line: the line is kept.
    std::vector<uint16_t> huge(1920, 0x200);
    EXPECT_EQ(anc.WriteAncToFrameLine(huge.data(), 1920, 2, 0, frame.data(), g, f), 1);
    EXPECT_EQ(frame, copy);
  }
}

TEST(SMPTEAncData, ExtractAndInsertRecords) {
  CQRX8SMPTEAncData anc;
  for (QRX8FrameBufferFormat f : {QRX8_FBF_10BIT_YCBCR, QRX8_FBF_8BIT_YCBCR}) {
    SCOPED_TRACE(f);
    const AncFrameGeometry g = Progressive(f);
    std::vector<uint32_t> frame(16 * g.format.linePitch, 0);
    // Records: the CDP at SMPTE 38 in chroma, then a small one without a line
    // (goes to the next position: luma of 39), and one on a line that is not
    // stored (skipped).
    std::vector<uint8_t> in(300, 0);
    int at = 0, w = 0;
    anc.PackAncRecord(CdpPacket().data(), in.data(), 300, &w, 1, 38);
    at += w;
    anc.PackAncRecord(SmallPacket().data(), in.data() + at, 300 - at, &w, 0, 0);
    in[at] = 0;  // no line
    in[at + 1] = 0;
    at += w;
    anc.PackAncRecord(SmallPacket(0x145, 0x101).data(), in.data() + at, 300 - at, &w, 0, 50);
    at += w;
    // A cut record at the end (DC 40, 8 bytes present) is not read.
    in[at + 5] = 40;
    ASSERT_EQ(anc.InsertAncIntoFrame(in.data(), at + 8, frame.data(), g, f), 1);

    std::vector<uint8_t> out(300, 0);
    int written = 0;
    ASSERT_EQ(anc.ExtractAncFromFrame(frame.data(), out.data(), 300, &written, g, f), 1);
    ASSERT_EQ(written, 50 + 10);
    std::vector<uint8_t> expected(in.begin(), in.begin() + 60);
    expected[50] = 0x80 | 39;  // the small record now carries its line and luma
    expected[51] = 0x40;
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 60), expected);
    // Not enough room for the first record: nothing, and the walk ends.
    written = 0;
    EXPECT_EQ(anc.ExtractAncFromFrame(frame.data(), out.data(), 50, &written, g, f), 0);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(anc.ExtractAncFromFrame(frame.data(), out.data(), 300, &written, g, QRX8_FBF_RGBA),
              0);
    EXPECT_EQ(anc.InsertAncIntoFrame(in.data(), at, frame.data(), g, QRX8_FBF_RGBA), 0);
  }
}
