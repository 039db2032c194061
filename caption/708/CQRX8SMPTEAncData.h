// SMPTE 291 ancillary-data packets as 10-bit words: header, parity form of a
// byte, data count and checksum; and the search, extraction and insertion of
// packets in the blanking lines of a frame buffer (v210 or 8-bit 4:2:2), with
// a compact 8-bit record form of a packet.
//
// Packet layout: word 0 = 0x000, words 1-2 = 0x3FF, 3 DID, 4 SDID, 5 DC,
// 6..5+DC user data, 6+DC checksum; DC + 7 words in all.
#pragma once

#include <cstdint>

#include "platform/kr9/QRX8Types.h"

namespace anc291 {

// Parity form of every byte, built at compile time.
struct ParityTable {
  uint16_t w[256];
};
constexpr ParityTable MakeParityTable() {
  ParityTable t{};
  for (int b = 0; b < 256; ++b) {
    int ones = 0;
    for (int v = b; v != 0; v >>= 1) ones += v & 1;
    t.w[b] = static_cast<uint16_t>(b | ((ones & 1) ? 0x100 : 0x200));
  }
  return t;
}
inline constexpr ParityTable kParity = MakeParityTable();

}  // namespace anc291

// Frame-buffer geometry of a video format in a buffer format, as the card
// library gives it; the frame-buffer operations take it so tests can inject it.
struct AncFrameGeometry {
  QRX8FormatDescriptor format;  // pixels, pitch (32-bit words), blanking lines held
  QRX8SmpteLineNumber lines;    // SMPTE lines of each field's first active line
};

class CQRX8SMPTEAncData {
 public:
  // Channel modes of the searches.
  enum { kLuma = 0, kChroma = 1, kAllSamples = 2 };

  CQRX8SMPTEAncData();
  virtual ~CQRX8SMPTEAncData();

  // --- word operations (every CDP) ---
  int MakeAncHeader(uint16_t* words, int did, int sdid, int dc) const;
  int SetAncDataCount(uint16_t* packet, int dc) const;
  // Byte in bits 7-0, bit 8 makes bits 8-0 even parity, bit 9 = !bit 8.
  static uint16_t AddAncParity(int byte) { return anc291::kParity.w[byte & 0xFF]; }
  int MakeAncChecksumWord(uint16_t* word, uint32_t sum) const;
  // Sums DID..last user word and writes the checksum behind them. A dc of 0
  // takes the data count from word 5; dc must lie in 0..255.
  int CalcAncChecksum(uint16_t* packet, int dc) const;

  // --- frame-buffer operations ---
  static int GetFrameGeometry(QRX8VideoFormat videoFormat, QRX8FrameBufferFormat bufferFormat,
                              AncFrameGeometry* geometry);

  int FindAncInFrame(int did, int sdid, const void* frameBuffer, int channelMode,
                     QRX8VideoFormat videoFormat, QRX8FrameBufferFormat bufferFormat,
                     uint16_t* packet, int* wordCount, int maxWords, int* errorFlag, int lineStep,
                     uint16_t* startLine, uint16_t* startPosition) const;
  int FindAncInFrame(int did, int sdid, const void* frameBuffer, int channelMode,
                     const AncFrameGeometry& geometry, QRX8FrameBufferFormat bufferFormat,
                     uint16_t* packet, int* wordCount, int maxWords, int* errorFlag, int lineStep,
                     uint16_t* startLine, uint16_t* startPosition) const;
  int FindAnc(int did, int sdid, const uint16_t* samples, int channelMode, int sampleCount,
              uint16_t* packet, int* wordCount, int maxWords, int* errorFlag,
              uint16_t* position) const;
  // 1 when a parity or checksum error was found (and printed).
  int CheckAncPacket(const uint16_t* samples, int wordCount, int step) const;

  int ExtractAncFromFrame(const void* frameBuffer, uint8_t* records, int size, int* written,
                          QRX8VideoFormat videoFormat, QRX8FrameBufferFormat bufferFormat) const;
  int ExtractAncFromFrame(const void* frameBuffer, uint8_t* records, int size, int* written,
                          const AncFrameGeometry& geometry,
                          QRX8FrameBufferFormat bufferFormat) const;
  int InsertAncIntoFrame(const uint8_t* records, int count, void* frameBuffer,
                         QRX8VideoFormat videoFormat, QRX8FrameBufferFormat bufferFormat) const;
  int InsertAncIntoFrame(const uint8_t* records, int count, void* frameBuffer,
                         const AncFrameGeometry& geometry,
                         QRX8FrameBufferFormat bufferFormat) const;

  int FindPackedAnc(int did, int sdid, const uint8_t* records, int count, const uint8_t** record,
                    int* length) const;
  // Rebuilds the words of one record; 0 when they would not fit in outSize.
  int UnpackAncRecord(const uint8_t* record, uint16_t* packet, int outSize, int* wordCount,
                      int* hasLine, int* channel, int* line) const;
  int PackAncRecord(const uint16_t* packet, uint8_t* record, int room, int* written, int channel,
                    int line) const;

  // Walk of the stored blanking lines: luma, then chroma of each line.
  int GetFirstAncLine(const QRX8FormatDescriptor& format, const QRX8SmpteLineNumber& lines,
                      int* channel, int* smpteLine, int* frameLine) const;
  int GetNextAncLine(const QRX8FormatDescriptor& format, const QRX8SmpteLineNumber& lines,
                     int* channel, int* smpteLine, int* frameLine) const;
  // Frame line of a SMPTE line, -1 when it is not a stored blanking line.
  int SmpteLineToFrameLine(const QRX8FormatDescriptor& format, const QRX8SmpteLineNumber& lines,
                           int smpteLine) const;

  // 2 x pixels samples, chroma first.
  void UnpackV210Line(const void* line, uint16_t* samples, int pixels) const;
  void Unpack8BitLine(const void* line, uint16_t* samples, int pixels) const;
  void PackV210Line(const uint16_t* samples, void* line, int pixels) const;

  int WriteAncToFrameLine(const uint16_t* packet, int wordCount, int frameLine, int startSample,
                          void* frameBuffer, QRX8VideoFormat videoFormat,
                          QRX8FrameBufferFormat bufferFormat) const;
  int WriteAncToFrameLine(const uint16_t* packet, int wordCount, int frameLine, int startSample,
                          void* frameBuffer, const AncFrameGeometry& geometry,
                          QRX8FrameBufferFormat bufferFormat) const;
  int InsertAncAtSmpteLine(const uint16_t* packet, int wordCount, int smpteLine, int startSample,
                           void* frameBuffer, QRX8VideoFormat videoFormat,
                           QRX8FrameBufferFormat bufferFormat) const;
  int InsertAncAtSmpteLine(const uint16_t* packet, int wordCount, int smpteLine, int startSample,
                           void* frameBuffer, const AncFrameGeometry& geometry,
                           QRX8FrameBufferFormat bufferFormat) const;
};
