/*
 * Finds, checks, builds and moves ancillary data packets between three forms: 10-bit packet words,
 * samples in the blanking lines of a frame buffer, and packed byte records. Extraction walks the
 * stored blanking lines, unpacks a line to 10-bit samples, searches it for packets and packs what
 * it finds into records. Insertion goes the other way, turning records back into words and writing
 * them into a line. Both directions share one walk order, luma then chroma of a line, field 1
 * before field 2. The methods are const, so a search or walk keeps its place in variables owned by
 * the caller.
 */
#include "caption/708/CQRX8SMPTEAncData.h"

#include <cstdio>
#include <vector>

CQRX8SMPTEAncData::CQRX8SMPTEAncData() {}

CQRX8SMPTEAncData::~CQRX8SMPTEAncData() {}

// Fills the three flag words and the DID, SDID and data count in parity form. The caller provides
// room for at least six words and still has to add payload and checksum.
int CQRX8SMPTEAncData::MakeAncHeader(uint16_t* words, int did, int sdid, int dc) const {
  if (words == nullptr) return 0;
  words[0] = 0x000;
  words[1] = 0x3FF;
  words[2] = 0x3FF;
  words[3] = AddAncParity(did);
  words[4] = AddAncParity(sdid);
  words[5] = AddAncParity(dc);
  return 1;
}

// The checksum covers word 5, so it has to be computed again after this call, for instance with
// CalcAncChecksum().
int CQRX8SMPTEAncData::SetAncDataCount(uint16_t* packet, int dc) const {
  if (packet == nullptr) return 0;
  packet[5] = AddAncParity(dc);
  return 1;
}

// Keeps nine bits of the sum and makes bit 9 the inverse of bit 8: a sum of 0x345 gives 0x145, a
// sum of 0x0A5 gives 0x2A5. The result therefore lies in 0x100 to 0x2FF and cannot be mistaken for
// the flag values 0x000 and 0x3FF.
int CQRX8SMPTEAncData::MakeAncChecksumWord(uint16_t* word, uint32_t sum) const {
  if (word == nullptr) return 0;
  const uint16_t nine = static_cast<uint16_t>(sum & 0x1FF);
  *word = static_cast<uint16_t>(nine | ((nine & 0x100) ? 0 : 0x200));
  return 1;
}

// A dc of 0 means that the count is taken from the packet itself. With dc = 2 words 3 to 7 are
// summed and the checksum goes into word 8, so the buffer must hold dc + 7 words.
int CQRX8SMPTEAncData::CalcAncChecksum(uint16_t* packet, int dc) const {
  if (packet == nullptr || dc < 0 || dc > 255) return 0;
  // Word 5 holds the data count in its parity form: only bits 7-0 count.
  if (dc == 0) dc = packet[5] & 0xFF;
  uint32_t sum = 0;
  // The flag words stay out of the sum. Of each word bits 8-0 count, so parity bit 8 is covered by
  // the checksum and bit 9 is not.
  for (int i = 3; i <= 5 + dc; ++i) sum += packet[i] & 0x1FF;
  return MakeAncChecksumWord(&packet[6 + dc], sum);
}

// ---------------------------------------------------------------- frame buffers
//
// A frame buffer holds numLines lines of linePitch 32-bit words; its first
// firstActiveLine lines are the stored blanking lines. A line holds
// 2 x pixels samples, chroma first (even positions chroma, odd luma).


namespace {

// Callers that branch on the format treat whatever passes here and is not 10-bit as 8-bit, so
// accepting another format means adding a branch in each of them.
bool KnownBufferFormat(QRX8FrameBufferFormat f) {
  return f == QRX8_FBF_10BIT_YCBCR || f == QRX8_FBF_8BIT_YCBCR;
}

// The pitch counts 32-bit words, hence the factor 4. There is no range check: a negative line
// would wrap in the cast to size_t, so callers have to rule it out first.
uint8_t* LineAt(void* frameBuffer, const QRX8FormatDescriptor& d, int frameLine) {
  return static_cast<uint8_t*>(frameBuffer) +
         static_cast<size_t>(frameLine) * d.linePitch * 4;
}
const uint8_t* LineAt(const void* frameBuffer, const QRX8FormatDescriptor& d, int frameLine) {
  return static_cast<const uint8_t*>(frameBuffer) +
         static_cast<size_t>(frameLine) * d.linePitch * 4;
}

// Walk limits of the stored blanking lines: field 1 holds SMPTE lines a..f1-1,
// field 2 (interlaced only) b..f2-1.
struct Blanking {
  bool interlaced;
  // Half-open ranges: a and b are the first stored lines, f1 and f2 the first active lines just
  // behind them.
  int a, f1, b, f2;
};
Blanking BlankingOf(const QRX8FormatDescriptor& d, const QRX8SmpteLineNumber& n) {
  Blanking z;
  z.f1 = static_cast<int>(n.smpteFirstActiveLine);
  z.f2 = static_cast<int>(n.smpteSecondActiveLine);
  // A progressive standard is recognised by its second active line directly following the first;
  // other spacing means two fields.
  z.interlaced = z.f2 != z.f1 + 1;
  // The two fields of an interlaced frame share the stored blanking lines equally.
  const int v = static_cast<int>(d.firstActiveLine) / (z.interlaced ? 2 : 1);
  z.a = z.f1 - v;
  z.b = z.f2 - v;
  return z;
}

}  // namespace

// Resolves formats into the geometry that the overloads taking an AncFrameGeometry work with, so a
// caller can do the lookup once and reuse it. The structure may already be filled when the final
// check fails, so its content counts only with result 1.
int CQRX8SMPTEAncData::GetFrameGeometry(QRX8VideoFormat videoFormat,
                                        QRX8FrameBufferFormat bufferFormat,
                                        AncFrameGeometry* geometry) {
  if (geometry == nullptr || !KnownBufferFormat(bufferFormat)) return 0;
  const QRX8Standard standard = GetQRX8StandardFromVideoFormat(videoFormat);
  if (standard == QRX8_STANDARD_INVALID) return 0;
  geometry->format = GetFormatDescriptor(standard, bufferFormat, true, false, false);
  geometry->lines = GetSmpteLineNumber(standard);
  return geometry->format.numPixels != 0 && geometry->format.linePitch != 0;
}

// Each 32-bit word carries three samples, the first in bits 9-0, and its top two bits are ignored.
// A line of 1920 pixels is 3840 samples in 1280 words. The samples array needs room for 2 x pixels
// entries.
void CQRX8SMPTEAncData::UnpackV210Line(const void* line, uint16_t* samples, int pixels) const {
  const uint8_t* p = static_cast<const uint8_t*>(line);
  const int n = 2 * pixels;
  for (int s = 0; s < n; p += 4) {
    // The cast keeps the shift by 24 unsigned; as a promoted int, a byte of 0x80 or more would run
    // into the sign bit.
    const uint32_t w = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    for (int k = 0; k < 3 && s < n; ++k, ++s) samples[s] = (w >> (10 * k)) & 0x3FF;
  }
}

// v210 is little-endian whatever the host: store byte by byte. A last word
// only partly covered by the line keeps its other samples.
void CQRX8SMPTEAncData::PackV210Line(const uint16_t* samples, void* line, int pixels) const {
  uint8_t* p = static_cast<uint8_t*>(line);
  const int n = 2 * pixels;
  for (int s = 0; s < n; p += 4) {
    uint32_t w = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    // Only a last word with one or two samples left keeps its old bits. With 1280 pixels, 2560
    // samples fill 853 words and leave one sample, so word 854 changes in bits 9-0 only.
    if (n - s >= 3) w = 0;
    for (int k = 0; k < 3 && s < n; ++k, ++s) {
      w = (w & ~(0x3FFu << (10 * k))) | static_cast<uint32_t>(samples[s] & 0x3FF) << (10 * k);
    }
    p[0] = static_cast<uint8_t>(w);
    p[1] = static_cast<uint8_t>(w >> 8);
    p[2] = static_cast<uint8_t>(w >> 16);
    p[3] = static_cast<uint8_t>(w >> 24);
  }
}

// 8-bit lines lose the parity bits and bits 1-0 of every word: packets at the
// start of each channel are rebuilt as 10-bit words (parity forms, checksum
// recomputed), the rest of the line becomes the bytes shifted left by 2.
void CQRX8SMPTEAncData::Unpack8BitLine(const void* line, uint16_t* samples, int pixels) const {
  const uint8_t* bytes = static_cast<const uint8_t*>(line);
  // Chroma (c = 0) and luma (c = 1) are handled as separate streams, since a packet occupies every
  // second sample of the line.
  for (int c = 0; c < 2; ++c) {
    const auto in = [bytes, c](int j) { return bytes[2 * j + c]; };
    const auto out = [samples, c](int j) -> uint16_t& { return samples[2 * j + c]; };
    int j = 0;
    // Seven samples are the smallest packet: three flags, DID, SDID, count and checksum. The check
    // also keeps the read of the count inside the line.
    while (pixels - j >= 7 && in(j) == 0x00 && in(j + 1) == 0xFF && in(j + 2) == 0xFF) {
      const int dc = in(j + 5);
      if (j + dc + 7 > pixels) break;  // runs past the line: not a packet
      out(j) = 0x000;
      out(j + 1) = 0x3FF;
      out(j + 2) = 0x3FF;
      uint32_t sum = 0;
      for (int k = 3; k < dc + 6; ++k) {
        // The sum is built from the regenerated words, as their bit 8 belongs to the checksum and
        // cannot be read from the 8-bit line.
        out(j + k) = AddAncParity(in(j + k));
        sum += out(j + k) & 0x1FF;
      }
      MakeAncChecksumWord(&out(j + dc + 6), sum);
      // The next packet must follow directly. At the first gap the rebuilding stops for this
      // channel.
      j += dc + 7;
    }
    // A byte of 0xFF becomes 0x3FC here, not 0x3FF, so FindAnc() does not see a flag in this part
    // of the line.
    for (; j < pixels; ++j) out(j) = static_cast<uint16_t>(in(j) << 2);
  }
}

// Returns 1 on an error and 0 otherwise; unusable arguments also give 0, without a check.
// wordCount includes the three flags and the checksum, which is taken from the last word. The step
// lets it read a packet in place in an interleaved line. It goes on after an error, so one call
// reports every mismatch.
int CQRX8SMPTEAncData::CheckAncPacket(const uint16_t* samples, int wordCount, int step) const {
  if (samples == nullptr || wordCount < 4 || step < 1) return 0;
  int error = 0;
  uint32_t sum = 0;
  for (int k = 3; k <= wordCount - 2; ++k) {
    const uint16_t w = samples[k * step];
    const uint16_t expected = AddAncParity(w & 0xFF);
    // The sum uses the words as received, not their corrected form, so parity and checksum are
    // judged independently.
    sum += w & 0x1FF;
    if (w != expected) {
      std::printf("FindAnc(): parity error at word %d - is 0x%02x, should be 0x%02x\n", k, w,
                  expected);
      error = 1;
    }
  }
  const uint16_t c = samples[(wordCount - 1) * step];
  // Bits 8 and 9 must differ. The message shows the same word with bit 9 flipped as the expected
  // value.
  if (((c >> 8) & 1) == ((c >> 9) & 1)) {
    std::printf("FindAnc(): checksum word error - is 0x%02x, should be 0x%02x\n", c, c ^ 0x200);
    error = 1;
  }
  if ((c & 0x1FF) != (sum & 0x1FF)) {
    std::printf("FindAnc(): checksum math error - is 0x%02x, should be 0x%02x\n", c & 0x1FF,
                sum & 0x1FF);
    error = 1;
  }
  return error;
}

// Looks for the first matching packet from *position on. did and sdid are compared with whole
// 10-bit words, so they must be in parity form; 0x2FF matches every value. *position counts words
// of the chosen channel and is left at the packet's start, so a caller that wants the next packet
// adds the word count first.
int CQRX8SMPTEAncData::FindAnc(int did, int sdid, const uint16_t* s, int channelMode,
                               int sampleCount, uint16_t* packet, int* wordCount, int maxWords,
                               int* errorFlag, uint16_t* position) const {
  if (s == nullptr || channelMode < kLuma || channelMode > kAllSamples) return 0;
  const int start = channelMode == kLuma ? 1 : 0;
  const int step = channelMode == kAllSamples ? 1 : 2;
  // The header check reads up to i + 5 x step, at most i + 10, so the limit of 12 keeps those
  // reads inside the line. In luma mode position 5 starts at sample 1 + 5 x 2 = 11.
  for (int i = start + (position ? *position : 0) * step; i < sampleCount - 12; i += step) {
    if (s[i] != 0x000 || s[i + step] != 0x3FF || s[i + 2 * step] != 0x3FF) continue;
    if (did != 0x2FF && s[i + 3 * step] != did) continue;
    if (sdid != 0x2FF && s[i + 4 * step] != sdid) continue;
    // The count covers the payload only; six header words and the checksum make up the 7.
    int n = (s[i + 5 * step] & 0xFF) + 7;
    bool truncated = false;
    // A packet longer than maxWords still counts as found. It is cut to the room given, and
    // *wordCount reports the cut length.
    if (n > maxWords) {
      n = maxWords;
      truncated = true;
    }
    if (n < 1 || i + (n - 1) * step >= sampleCount) continue;  // last word past the line
    if (packet) {
      for (int k = 0; k < n; ++k) packet[k] = s[i + k * step];
      // The flag is only ever set here, so the caller has to clear it beforehand. The check runs
      // only when both a packet buffer and a flag are passed.
      if (errorFlag && CheckAncPacket(s + i, n, step)) *errorFlag = 1;
    } else if (errorFlag && truncated) {
      *errorFlag = 1;
    }
    if (wordCount) *wordCount = n;
    // The inverse of the start formula: luma sample 11 gives 11 / 2 = 5.
    if (position) *position = static_cast<uint16_t>(i / step);
    return 1;
  }
  return 0;
}

int CQRX8SMPTEAncData::FindAncInFrame(int did, int sdid, const void* frameBuffer, int channelMode,
                                      QRX8VideoFormat videoFormat,
                                      QRX8FrameBufferFormat bufferFormat, uint16_t* packet,
                                      int* wordCount, int maxWords, int* errorFlag, int lineStep,
                                      uint16_t* startLine, uint16_t* startPosition) const {
  if (errorFlag) *errorFlag = 0;
  AncFrameGeometry g;
  if (!GetFrameGeometry(videoFormat, bufferFormat, &g)) return 0;
  return FindAncInFrame(did, sdid, frameBuffer, channelMode, g, bufferFormat, packet, wordCount,
                        maxWords, errorFlag, lineStep, startLine, startPosition);
}

// startLine and startPosition are both input and output, and startLine is a frame buffer line, not
// a SMPTE line. They change only on a hit. To continue behind it, add the word count to the
// position, or the same packet is found again.
int CQRX8SMPTEAncData::FindAncInFrame(int did, int sdid, const void* frameBuffer, int channelMode,
                                      const AncFrameGeometry& g,
                                      QRX8FrameBufferFormat bufferFormat, uint16_t* packet,
                                      int* wordCount, int maxWords, int* errorFlag, int lineStep,
                                      uint16_t* startLine, uint16_t* startPosition) const {
  if (errorFlag) *errorFlag = 0;
  if (frameBuffer == nullptr || !KnownBufferFormat(bufferFormat)) return 0;
  // 8-bit identifiers are taken in their parity form; 0x2FF stays the wildcard.
  if ((did & 0x300) == 0) did = AddAncParity(did);
  if ((sdid & 0x300) == 0) sdid = AddAncParity(sdid);
  const int pixels = static_cast<int>(g.format.numPixels);
  std::vector<uint16_t> work(4 * static_cast<size_t>(pixels));
  // A step below 1 would not move forward. In an interlaced buffer the fields alternate line by
  // line, so a step of 2 stays within one field.
  if (lineStep < 1) lineStep = 1;
  uint16_t position = startPosition ? *startPosition : 0;
  for (int line = startLine ? *startLine : 0; line < static_cast<int>(g.format.firstActiveLine) &&
                                              line < static_cast<int>(g.format.numLines);
       line += lineStep) {
    const void* src = LineAt(frameBuffer, g.format, line);
    if (bufferFormat == QRX8_FBF_10BIT_YCBCR) {
      UnpackV210Line(src, work.data(), pixels);
    } else {
      Unpack8BitLine(src, work.data(), pixels);
    }
    if (FindAnc(did, sdid, work.data(), channelMode, 2 * pixels, packet, wordCount, maxWords,
                errorFlag, &position)) {
      if (startLine) *startLine = static_cast<uint16_t>(line);
      if (startPosition) *startPosition = position;
      return 1;
    }
    // The caller's position applies to the first line searched; later lines are read from their
    // beginning.
    position = 0;
  }
  return 0;
}

int CQRX8SMPTEAncData::SmpteLineToFrameLine(const QRX8FormatDescriptor& d,
                                            const QRX8SmpteLineNumber& n, int L) const {
  const Blanking z = BlankingOf(d, n);
  if (!z.interlaced) return L >= z.a && L < z.f1 ? L - z.a : -1;
  if (L >= z.a && L < z.f1) return 2 * (L - z.a) + (n.firstFieldTop ? 0 : 1);
  if (L >= z.b && L < z.f2) return 2 * (L - z.b) + (n.firstFieldTop ? 1 : 0);
  return -1;
}

// Starts the walk at luma (channel 0) of the first stored line of field 1. Result 0 means there is
// nothing to walk; the output pointers may be null.
int CQRX8SMPTEAncData::GetFirstAncLine(const QRX8FormatDescriptor& d,
                                       const QRX8SmpteLineNumber& n, int* channel, int* smpteLine,
                                       int* frameLine) const {
  const Blanking z = BlankingOf(d, n);
  const int frame = SmpteLineToFrameLine(d, n, z.a);
  if (frame < 0) return 0;  // no stored blanking line
  if (channel) *channel = 0;
  if (smpteLine) *smpteLine = z.a;
  if (frameLine) *frameLine = frame;
  return 1;
}

// Steps to the next slot, using *channel and *smpteLine as the state of the walk. In the step from
// luma to chroma *frameLine is not written, so the caller must keep its value from the previous
// step. At the end of the walk the result is 0 and the state stays unchanged.
int CQRX8SMPTEAncData::GetNextAncLine(const QRX8FormatDescriptor& d,
                                      const QRX8SmpteLineNumber& n, int* channel, int* smpteLine,
                                      int* frameLine) const {
  if (channel == nullptr || smpteLine == nullptr) return 0;
  if (*channel == 0) {  // chroma of the same line
    *channel = 1;
    return 1;
  }
  const Blanking z = BlankingOf(d, n);
  const int L = *smpteLine;
  int next = -1;
  if (L >= z.a && L < z.f1) {
    // After the last line of field 1 the walk jumps to the first line of field 2, or ends if there
    // is none.
    next = L + 1 < z.f1 ? L + 1 : (z.interlaced ? z.b : -1);
  } else if (z.interlaced && L >= z.b && L < z.f2) {
    next = L + 1 < z.f2 ? L + 1 : -1;
  }
  const int frame = next < 0 ? -1 : SmpteLineToFrameLine(d, n, next);
  if (frame < 0) return 0;
  *channel = 0;
  *smpteLine = next;
  if (frameLine) *frameLine = frame;
  return 1;
}

// Stores a packet in dc + 7 bytes. Bytes 0 to 2 replace the flag words with the location and
// checksum bit 8, followed by DID, SDID, count, payload and the low checksum byte. Parity bits are
// dropped because they can be derived again.
int CQRX8SMPTEAncData::PackAncRecord(const uint16_t* packet, uint8_t* record, int room,
                                     int* written, int channel, int line) const {
  if (written) *written = 0;
  if (packet == nullptr || record == nullptr) return 0;
  const int dc = packet[5] & 0xFF;
  if (dc + 7 > room) return 0;
  const uint16_t checksum = packet[6 + dc];
  record[0] = static_cast<uint8_t>(0x80 | (line & 0x7F));
  record[1] = static_cast<uint8_t>(((line >> 7) & 0x0F) | (channel == 0 ? 0x40 : 0));
  record[2] = static_cast<uint8_t>((checksum >> 8) & 1);
  record[3] = static_cast<uint8_t>(packet[3]);
  record[4] = static_cast<uint8_t>(packet[4]);
  record[5] = static_cast<uint8_t>(dc);
  for (int i = 0; i < dc; ++i) record[6 + i] = static_cast<uint8_t>(packet[6 + i]);
  record[6 + dc] = static_cast<uint8_t>(checksum);
  if (written) *written = dc + 7;
  return 1;
}

// Rebuilds the words with fresh parity. The record's length is not passed in, so the caller must
// have made sure that count + 7 bytes are there. channel and line are left alone if the record
// carries no line.
int CQRX8SMPTEAncData::UnpackAncRecord(const uint8_t* record, uint16_t* packet, int outSize,
                                       int* wordCount, int* hasLine, int* channel,
                                       int* line) const {
  if (record == nullptr || packet == nullptr) return 0;
  const int dc = record[5];
  if (dc + 7 > outSize) return 0;
  MakeAncHeader(packet, record[3], record[4], dc);
  for (int i = 0; i < dc; ++i) packet[6 + i] = AddAncParity(record[6 + i]);
  // The checksum is carried over rather than recomputed, so a mismatch in the source packet can
  // still be detected. Bit 9 is restored as the inverse of bit 8.
  packet[6 + dc] = static_cast<uint16_t>(record[6 + dc] + ((record[2] & 1) ? 0x100 : 0x200));
  if (wordCount) *wordCount = dc + 7;
  const int lined = record[0] >> 7;
  if (hasLine) *hasLine = lined;
  if (lined) {
    if (channel) *channel = (record[1] & 0x40) ? 0 : 1;
    if (line) *line = (record[0] & 0x7F) | (record[1] & 0x0F) << 7;
  }
  return 1;
}

// Hops from record to record by their own counts. Only the low 8 bits of did and sdid are
// compared, so 0x2FF means 0xFF here and is no wildcard. *record points into the caller's array
// and owns nothing.
int CQRX8SMPTEAncData::FindPackedAnc(int did, int sdid, const uint8_t* records, int count,
                                     const uint8_t** record, int* length) const {
  if (record) *record = nullptr;
  if (length) *length = 0;
  if (records == nullptr) return 0;
  // The shortest record has 7 bytes, so with that many left the count at offset 5 can be read.
  for (int off = 0; count - off >= 7;) {
    const int len = records[off + 5] + 7;
    if (len > count - off) break;  // truncated last record
    if (records[off + 3] == (did & 0xFF) && records[off + 4] == (sdid & 0xFF)) {
      if (record) *record = records + off;
      if (length) *length = len;
      return 1;
    }
    off += len;
  }
  return 0;
}

int CQRX8SMPTEAncData::ExtractAncFromFrame(const void* frameBuffer, uint8_t* records, int size,
                                           int* written, QRX8VideoFormat videoFormat,
                                           QRX8FrameBufferFormat bufferFormat) const {
  AncFrameGeometry g;
  if (!GetFrameGeometry(videoFormat, bufferFormat, &g)) return 0;
  return ExtractAncFromFrame(frameBuffer, records, size, written, g, bufferFormat);
}

// Appends records in walk order. *written is input as well as output: it must be set before the
// call, to 0 for an empty array, and new records go behind that many bytes. The result says
// whether *written is nonzero at the end.
int CQRX8SMPTEAncData::ExtractAncFromFrame(const void* frameBuffer, uint8_t* records, int size,
                                           int* written, const AncFrameGeometry& g,
                                           QRX8FrameBufferFormat bufferFormat) const {
  if (frameBuffer == nullptr || records == nullptr || written == nullptr ||
      !KnownBufferFormat(bufferFormat)) {
    return 0;
  }
  const int pixels = static_cast<int>(g.format.numPixels);
  std::vector<uint16_t> work(4 * static_cast<size_t>(pixels));
  std::vector<uint16_t> packet(4 * static_cast<size_t>(pixels));
  int channel = 0, smpteLine = 0, frameLine = 0;
  bool more = GetFirstAncLine(g.format, g.lines, &channel, &smpteLine, &frameLine);
  bool full = false;
  while (more && !full) {
    if (frameLine >= static_cast<int>(g.format.numLines)) break;
    const void* src = LineAt(frameBuffer, g.format, frameLine);
    if (bufferFormat == QRX8_FBF_10BIT_YCBCR) {
      UnpackV210Line(src, work.data(), pixels);
    } else {
      Unpack8BitLine(src, work.data(), pixels);
    }
    uint16_t position = 0;
    // Passing error makes FindAnc() check the packet and print what is wrong; a damaged packet is
    // extracted all the same.
    int n = 0, error = 0;
    while (FindAnc(0x2FF, 0x2FF, work.data(), channel == 0 ? kLuma : kChroma, 2 * pixels,
                   packet.data(), &n, 4 * pixels, &error, &position)) {
      // A packet that does not fit ends the extraction: the records stay an
      // in-order prefix of what the frame holds.
      if (size - *written <= n) {
        full = true;
        break;
      }
      int w = 0;
      PackAncRecord(packet.data(), records + *written, size - *written, &w, channel, smpteLine);
      *written += w;
      // Moves past the packet just stored; without this the search would return it again.
      position = static_cast<uint16_t>(position + n);
    }
    more = GetNextAncLine(g.format, g.lines, &channel, &smpteLine, &frameLine);
  }
  return *written != 0;
}

int CQRX8SMPTEAncData::InsertAncIntoFrame(const uint8_t* records, int count, void* frameBuffer,
                                          QRX8VideoFormat videoFormat,
                                          QRX8FrameBufferFormat bufferFormat) const {
  AncFrameGeometry g;
  if (!GetFrameGeometry(videoFormat, bufferFormat, &g)) return 0;
  return InsertAncIntoFrame(records, count, frameBuffer, g, bufferFormat);
}

// A record with a line goes to that line and channel; one without takes the current slot of the
// walk. Because a placed record also moves the walk, a record without a line lands in the slot
// after its predecessor. Packets start at the channel's first sample, 1 for luma and 0 for chroma.
int CQRX8SMPTEAncData::InsertAncIntoFrame(const uint8_t* records, int count, void* frameBuffer,
                                          const AncFrameGeometry& g,
                                          QRX8FrameBufferFormat bufferFormat) const {
  if (records == nullptr || frameBuffer == nullptr || !KnownBufferFormat(bufferFormat)) return 0;
  int channel = 0, smpteLine = 0, frameLine = 0;
  if (!GetFirstAncLine(g.format, g.lines, &channel, &smpteLine, &frameLine)) return 0;
  // The largest record unpacks to 255 + 7 = 262 words, so the room check in UnpackAncRecord()
  // cannot fail here.
  uint16_t packet[256 + 7];
  int wrote = 0;
  for (int off = 0; count - off >= 7;) {
    const int len = records[off + 5] + 7;
    if (len > count - off) break;  // truncated last record
    int n = 0, hasLine = 0, ch = 0, line = 0;
    UnpackAncRecord(records + off, packet, 256 + 7, &n, &hasLine, &ch, &line);
    off += len;
    if (hasLine) {
      const int frame = SmpteLineToFrameLine(g.format, g.lines, line);
      if (frame < 0) continue;  // not a stored blanking line
      channel = ch;
      smpteLine = line;
      frameLine = frame;
    }
    wrote |= WriteAncToFrameLine(packet, n, frameLine, channel == 0 ? 1 : 0, frameBuffer, g,
                                 bufferFormat);
    // Moves to the slot that a following record without a line would use; insertion ends once the
    // walk has no slot left.
    if (!GetNextAncLine(g.format, g.lines, &channel, &smpteLine, &frameLine)) break;
  }
  return wrote;
}

int CQRX8SMPTEAncData::WriteAncToFrameLine(const uint16_t* packet, int wordCount, int frameLine,
                                           int startSample, void* frameBuffer,
                                           QRX8VideoFormat videoFormat,
                                           QRX8FrameBufferFormat bufferFormat) const {
  AncFrameGeometry g;
  if (!GetFrameGeometry(videoFormat, bufferFormat, &g)) return 0;
  return WriteAncToFrameLine(packet, wordCount, frameLine, startSample, frameBuffer, g,
                             bufferFormat);
}

// Writes the packet into every second sample from startSample, odd for luma and even for chroma.
// The whole line is read, changed and written back, which keeps the other channel and the rest of
// the line. Result 0 means bad arguments; a packet that does not fit still gives 1.
int CQRX8SMPTEAncData::WriteAncToFrameLine(const uint16_t* packet, int wordCount, int frameLine,
                                           int startSample, void* frameBuffer,
                                           const AncFrameGeometry& g,
                                           QRX8FrameBufferFormat bufferFormat) const {
  if (!KnownBufferFormat(bufferFormat) || frameBuffer == nullptr || packet == nullptr) return 0;
  if (frameLine < 0 || frameLine >= static_cast<int>(g.format.numLines) || startSample < 0) {
    return 0;  // not a line of this frame
  }
  const int pixels = static_cast<int>(g.format.numPixels);
  const int samples = 2 * pixels;
  // With 1920 pixels and a luma start of 1, 1919 words give 3839, below 3840, and fit; 1920 words
  // do not.
  if (wordCount < 1 || wordCount * 2 + startSample >= samples) return 1;  // does not fit: line kept
  uint8_t* line = LineAt(frameBuffer, g.format, frameLine);
  std::vector<uint16_t> work(static_cast<size_t>(samples));
  if (bufferFormat == QRX8_FBF_10BIT_YCBCR) {
    UnpackV210Line(line, work.data(), pixels);
  } else {
    // Bytes are copied unchanged instead of going through Unpack8BitLine(), whose shift by 2 would
    // not survive being stored back as bytes.
    for (int s = 0; s < samples; ++s) work[s] = line[s];
  }
  for (int k = 0; k < wordCount; ++k) work[startSample + 2 * k] = packet[k] & 0x3FF;
  if (bufferFormat == QRX8_FBF_10BIT_YCBCR) {
    PackV210Line(work.data(), line, pixels);
  } else {
    // Only the low 8 bits of each packet word reach an 8-bit line; Unpack8BitLine() regenerates
    // parity and checksum when reading.
    for (int s = 0; s < samples; ++s) line[s] = static_cast<uint8_t>(work[s]);
  }
  return 1;
}

int CQRX8SMPTEAncData::InsertAncAtSmpteLine(const uint16_t* packet, int wordCount, int smpteLine,
                                            int startSample, void* frameBuffer,
                                            QRX8VideoFormat videoFormat,
                                            QRX8FrameBufferFormat bufferFormat) const {
  AncFrameGeometry g;
  if (!GetFrameGeometry(videoFormat, bufferFormat, &g)) return 0;
  return InsertAncAtSmpteLine(packet, wordCount, smpteLine, startSample, frameBuffer, g,
                              bufferFormat);
}

// Takes a SMPTE line number, where WriteAncToFrameLine() takes a line of the buffer, and so can
// reach only stored blanking lines.
int CQRX8SMPTEAncData::InsertAncAtSmpteLine(const uint16_t* packet, int wordCount, int smpteLine,
                                            int startSample, void* frameBuffer,
                                            const AncFrameGeometry& g,
                                            QRX8FrameBufferFormat bufferFormat) const {
  const int frameLine = SmpteLineToFrameLine(g.format, g.lines, smpteLine);
  if (frameLine < 0) return 0;  // outside the stored blanking lines: nothing written
  return WriteAncToFrameLine(packet, wordCount, frameLine, startSample, frameBuffer, g,
                             bufferFormat);
}
