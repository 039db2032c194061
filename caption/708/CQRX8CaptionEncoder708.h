// CEA-708 output side: the caption channel packet buffer with the CEA-708
// header and command builders, the SMPTE 334 caption distribution packet
// (CDP) with the frame's 608 pairs, one caption channel packet and the
// ccsvcinfo section, its SMPTE 291 wrapping (DID 0x61, SDID 0x01) and its
// output to the card's ancillary-data inserter (registers 160 to 162).
#pragma once

#include <cstdint>
#include <cstring>

#include "caption/708/CQRX8Caption708ServiceInfo.h"
#include "caption/708/CQRX8CaptionDebug.h"
#include "caption/708/CQRX8SMPTEAncData.h"
#include "caption/708/QRX8Caption708Framing.h"
#include "caption/708/QRX8CaptionTypes.h"
#include "caption/708/QRX8CdpSections.h"
#include "platform/kr9/CQRX8Card.h"
#include "platform/kr9/QRX8Types.h"

class CQRX8CaptionEncoder708 {
 public:
  static constexpr int kPacketBufferSize = 256;
  static constexpr int kAncWords = 512;

  CQRX8CaptionEncoder708();
  virtual ~CQRX8CaptionEncoder708();

  void SetCard(CQRX8Card* card);
  int Reset();
  void SetSwapCaseMode(int on);

  // --- 608 store: [0] field 1, [1] field 2, [2] second field-1 pair ---
  int Clear608Data();
  int Set608Data(const Caption608Data data[3]);
  int Set608Pair(int field, uint8_t byte1, uint8_t byte2, int valid);

  // --- CDP and card output ---
  // Builds the ANC packet holding this frame's CDP. The words stay valid until
  // the next build. 0 for a frame-rate index outside 1..8 (nothing built).
  int MakeSMPTE334AncPacket(int frameRate, int field, uint16_t** words, int* count);
  // Wraps ready CDP bytes (count 0..249) in an ANC packet.
  int MakeSMPTE334AncPacketFromData(const uint8_t* cdp, int count, int ignored, uint16_t** words,
                                    int* wordCount);
  int DoSMPTE334HardwareOutput(int bufferNumber);
  int DoSMPTE334FrameBufferOutput(int frameLine, void* frameBuffer, QRX8VideoFormat videoFormat,
                                  QRX8FrameBufferFormat bufferFormat);

  // --- services announced in ccsvcinfo ---
  int SetServiceActive(int index, int active);
  // Service 0 active as service0, services 1..63 as the bits of services,
  // every other inactive.
  int SetServicesActive(int service0, uint64_t services);
  int SetServiceInfo(const ServiceInfoBlock* block);
  int SetServiceInfo(const CQRX8Caption708ServiceInfo& table);

  // --- debug settings, passed on to the service information ---
  int SetDebugFlags(uint32_t flags);
  void SetDebugPrintFunction(DebugPrintFunction function);
  void SetDebugFlagShift(uint32_t shift);

  // --- caption channel packet buffer ---
  void ClearPacketBuffer();
  int GetPacketBuffer(uint8_t** buffer, int* size);
  int SetPacketBuffer(const uint8_t* data, int size);
  int SetPacketSize(int size);  // 0..256

  // Clears the packet buffer for a new caption channel packet and gives it;
  // byte 0 is kept for the packet header.
  uint8_t* StartCaptionChannelPacket();

  // Caption channel packet limits: the last position a service block may
  // reach, and the data bytes of one service block (its 5-bit block_size).
  static constexpr int kMaxPacketPosition = dtvcc::kMaxPacketData;
  static constexpr int kMaxBlockData = dtvcc::kMaxBlockSize;

  // Appends to the service block whose data ends at position and holds
  // *blockData bytes the blocks queued behind it for the same service, while
  // each fits within limit, kMaxPacketPosition and kMaxBlockData. peek(&total,
  // &data) gives the next queued block's size with its header and its data
  // size, false when none; take(to, data) moves its data to `to` and gives the
  // bytes moved. Gives the position behind the data.
  template <class Peek, class Take>
  static int MergeServiceBlocks(uint8_t* packet, int position, int limit, int* blockData, Peek peek,
                                Take take) {
    int total = 0, data = 0;
    while (peek(&total, &data) && position + total <= limit &&
           position + data <= kMaxPacketPosition && *blockData + data <= kMaxBlockData) {
      const int n = take(packet + position, data);
      position += n;
      *blockData += n;
    }
    return position;
  }

  // Closes the packet whose service blocks end at position: a null service
  // block header, a second one for an even length, the packet header in byte
  // 0, then the packet size. 1 when closed or nothing went in; 0, and no
  // packet, when a header is refused.
  int CloseCaptionChannelPacket(int position);

  // --- CEA-708 builders: write at index, report the position behind through
  // next (may be null); a refusal prints a line, writes nothing, returns 0 ---
  int MakeCaptionChannelPacketHeader(int index, int packetSize, int* next);  // packetSize 1..127
  int MakeNullServiceBlockHeader(int index, int* next);
  int MakeServiceBlockHeader(int index, int serviceNumber, int blockSize, int* next);
  int MakeServiceBlockCharData(int index, uint8_t byte, int* next);
  int MakeSetCurrentWindowCommand(int index, int windowID, int* next);
  int MakeDefineWindowCommand(int index, int windowID, const WindowParameters* parameters,
                              int* next);
  int MakeClearWindowsCommand(int index, uint8_t windowBitmap, int* next);
  int MakeDisplayWindowsCommand(int index, uint8_t windowBitmap, int* next);
  int MakeHideWindowsCommand(int index, uint8_t windowBitmap, int* next);
  int MakeToggleWindowsCommand(int index, uint8_t windowBitmap, int* next);
  int MakeDeleteWindowsCommand(int index, uint8_t windowBitmap, int* next);
  int MakeDelayCommand(int index, int tenths, int* next);
  int MakeDelayCancelCommand(int index, int* next);
  int MakeResetCommand(int index, int* next);
  int MakeSetPenAttributesCommand(int index, const PenAttributes* attributes, int* next);
  int MakeSetPenColorCommand(int index, const PenColor* color, int* next);
  int MakeSetPenLocationCommand(int index, const PenLocation* location, int* next);
  int MakeSetWindowAttributesCommand(int index, const WindowAttributes* attributes, int* next);

  // cdp_frame_rate code, cc_count and 608 triples of a frame-rate index;
  // 0 (and all outputs 0) outside 1..8. Each output may be null.
  static int GetCDPFrameRateInfo(int frameRate, int* code, int* ccCount, int* triples608);
  // DTVCC bytes one CDP carries at the rate: twice its DTVCC triples; 0 for
  // a rate outside 1..8.
  static int GetDtvccBytesPerCdp(int frameRate);
  // 1 when a CDP has a shape at the output frame rate. One console line when
  // the rate leaves the table and one when it comes back, each naming it;
  // the sequence counters and Reset leave this alone.
  int CheckOutputFrameRate(int frameRate);

  CQRX8CaptionEncoder708(const CQRX8CaptionEncoder708&) = delete;
  CQRX8CaptionEncoder708& operator=(const CQRX8CaptionEncoder708&) = delete;

 private:
  // CDP steps, each writing bytes into cdp at index.
  int MakeSMPTE334AncHeader(int index, int* next);
  int MakeCDPHeader(uint8_t* cdp, int index, int code, int ccCount, int* next) const;
  int MakeCDPCCData(uint8_t* cdp, int index, int ccCount, int triples608, int field, int* next);
  int MakeCDPServiceInfo(uint8_t* cdp, int index, int* count, int* flags, int* next);
  static constexpr int kMaxSvcInfoEntries = cdp::kMaxSvcCount;
  // A ccsvcinfo section's entries as made from the table at a generation.
  struct SvcInfoSection {
    bool valid = false;
    uint64_t generation = 0;  // of the table's records
    int from = 0;             // the table's index before
    int at = 0;               // the section's place in the CDP
    int maxServices = 0;
    int indexAfter = 0;       // the table's index after
    int written = 0;          // entries; 0: no section
    int start = 0;            // svcinfo_start
    int complete = 0;         // svcinfo_complete
    bool anyActive = false;   // of the records at anyGeneration
    uint64_t anyGeneration = ~uint64_t{0};
    uint8_t entries[kMaxSvcInfoEntries * cdp::kSvcInfoEntrySize];
  };
  // Whether the table announces any service: kept with the section.
  bool AnyServiceActive();
  int BuildServiceEntries(int index, SvcInfoSection* section);
  int MakeCDPFooter(uint8_t* cdp, int index, int* next) const;
  int MakeSMPTE334AncChecksum(int dc);
  int WrapCdp(const uint8_t* cdp, int count, bool closing);
  void ClearAncWords();  // all of m_anc334Data to 0
  void SwapCaseField1();
  static uint8_t SwapCase(uint8_t code);
  static uint8_t AddOddParity(uint8_t code);
  static int IndexError(const char* name, int index);  // prints the refusal, 0
  // Every builder ends here, a few times a caption byte: inline.
  int WriteCommand(const char* name, int index, const uint8_t* bytes, int length, int* next) {
    if (index < 0 || index > kPacketBufferSize - length) return IndexError(name, index);
    // Most commands are a byte or two: no library call for those.
    uint8_t* to = m_packetBuffer + index;
    if (length == 1) {
      to[0] = bytes[0];
    } else if (length == 2) {
      to[0] = bytes[0];
      to[1] = bytes[1];
    } else {
      std::memcpy(to, bytes, static_cast<size_t>(length));
    }
    if (next) *next = index + length;
    return 1;
  }

  CQRX8Card* m_card;
  Caption608Data m_608Data[3];
  uint8_t m_packetBuffer[kPacketBufferSize];
  int m_packetSize;
  int m_packetSequence;
  uint16_t m_anc334Data[kAncWords];
  int m_anc334Size;
  int m_anc334Used;  // m_anc334Data holds zeros from here on
  uint16_t m_cdpSequence;
  CQRX8Caption708ServiceInfo m_serviceInfo;
  int m_maxServices;
  SvcInfoSection m_svcInfoSection;
  CQRX8SMPTEAncData m_ancData;
  int m_swapCase;
  bool m_rateOutsideTable;
  CQRX8CaptionDebug debug;
};
