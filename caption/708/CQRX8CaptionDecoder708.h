// Incoming SMPTE 334 caption distribution packet (CDP) decoder of
// cross-conversion: reads the frame's CDP from the card, checks identifier and
// sequence numbers, queues the 608 pairs per field, assembles the DTVCC caption
// channel packets and cuts them into single commands queued per service, and
// collects the ccsvcinfo service information. Also carries the section
// validators and the console dumps of CDPs, packets and service blocks.
#pragma once

#include <cstdint>
#include <utility>

#include "caption/708/CQRX8Caption608DataQueue.h"
#include "caption/708/CQRX8Caption708Service.h"
#include "caption/708/CQRX8Caption708ServiceInfo.h"
#include "caption/708/CQRX8CaptionDebug.h"
#include "caption/708/CQRX8SMPTEAncData.h"
#include "caption/708/QRX8CaptionTypes.h"
#include "caption/708/QRX8CdpSections.h"
#include "platform/kr9/CQRX8Card.h"
#include "platform/kr9/QRX8Types.h"

// One DTVCC caption channel packet being assembled.
struct CaptionChannelPacketInfo {
  int status;          // 0 empty, 1 started, 2 complete
  int packetSize;      // announced size, header included: 2..126 step 2, or 128
  int sequenceNumber;  // 0..3, stored only
  int byteCount;       // bytes received
  uint8_t packetData[128];
};

enum : int {
  kPacketEmpty = 0,
  kPacketStarted = 1,
  kPacketComplete = 2,
};

struct CDPHeaderInfo {
  uint16_t cdp_identifier;
  uint8_t cdp_length;
  int cdp_frame_rate;
  int cdp_misc_bits;
  uint16_t cdp_hdr_sequence_cntr;
};

struct CDPTimecodeInfo {
  uint8_t time_code_section_id;
  int hoursTens;
  int hoursUnits;
  int minutesTens;
  int minutesUnits;
  int secondsTens;
  int secondsUnits;
  int framesTens;
  int framesUnits;
  int fieldFlag;
  int dropFrameFlag;
};

struct CDPCCDataEntry {
  int valid;
  int type;
  uint8_t data1;
  uint8_t data2;
};

struct CDPCCDataInfo {
  uint8_t ccdata_id;
  int cc_count;
  CDPCCDataEntry entries[32];
};

struct CDPSvcInfoEntry {
  int caption_service_number;
  uint8_t language[3];
  int digital_cc;
  uint8_t fieldOrServiceNumber;  // low 7 bits of the fifth entry byte
  int easy_reader;
  int wide_aspect_ratio;
};

struct CDPSvcInfoInfo {
  uint8_t ccsvcinfo_id;
  int svc_info_start;
  int svc_info_change;
  int svc_info_complete;
  int svc_count;
  CDPSvcInfoEntry entries[16];
};

struct CDPFooterInfo {
  uint16_t cdp_ftr_sequence_cntr;
  uint8_t packet_checksum;
};

struct CDPParseResults {
  CDPHeaderInfo header;
  CDPTimecodeInfo timecode;
  CDPCCDataInfo ccdata;
  CDPSvcInfoInfo svcinfo;
  CDPFooterInfo footer;
};

class CQRX8CaptionDecoder708 {
 public:
  // The decoder's service information as the encoder takes it.
  using ServiceInfoPointer = const ServiceInfoBlock*;

  // Header (7) and footer (4): anything shorter cannot be a CDP.
  static constexpr int kMinCDPSize = cdp::kMinSize;

  CQRX8CaptionDecoder708();
  virtual ~CQRX8CaptionDecoder708();
  // Its services flag the decoder's own word.
  CQRX8CaptionDecoder708(const CQRX8CaptionDecoder708&) = delete;
  CQRX8CaptionDecoder708& operator=(const CQRX8CaptionDecoder708&) = delete;

  void Reset();
  void SetCard(CQRX8Card* card);

  // Acquisition.
  int GetSMPTE334AncPacketFromHardware();
  uint8_t ReadAncExtractorByte(int bufferNumber, int index);
  int GetSMPTE334AncPacketFromFrameBuffer(void* frameBuffer, QRX8VideoFormat videoFormat,
                                          QRX8FrameBufferFormat frameBufferFormat, int* errorFlag);
  int SetSMPTE334AncData(const uint8_t* data, int count);
  int SetSMPTE334AncDataFromWords(const uint16_t* words, int count);
  int GetSMPTE334AncData(uint8_t** data, int* count);

  // Parsing.
  int ParseSMPTE334AncPacket(int* errorFlag);
  int ParseCDPTimecodeSection(int* position, int* errorFlag);
  int ParseCDPCCDataSection(int* position, int* errorFlag);
  int ParseCDPServiceInfoSection(int* position, int* errorFlag);
  int UpdateServicesFromServiceInfo();

  int Clear608FrameData();
  int Get608FrameData(Caption608Data* out);
  int Get608DataFromQueue(int field, uint8_t* char1, uint8_t* char2, int* valid);
  int GetDTVCCFrameData(uint8_t** data, int* count);

  // Packet pool.
  void ClearAllCaptionChannelPacketInfo();
  void ClearCaptionChannelPacketInfo(CaptionChannelPacketInfo* record);
  int CountCompletedCaptionChannelPacketInfo(int* count, int* nextStarted);
  void RecycleCaptionChannelPacketInfo();
  void StartNewCaptionChannelPacketInfo(int sequenceNumber, int packetSize);
  void CloseCurrentCaptionChannelPacketInfo();
  int AddCaptionChannelPacketInfoData(uint8_t byte);
  int GetCaptionChannelPacketInfoData(int index, uint8_t** data, int* count);
  int ProcessCompletedCaptionChannelPackets();
  int ParseCaptionChannelPacket(const CaptionChannelPacketInfo* record);

  ServiceInfoPointer GetServiceInfo();
  int PeekServiceBlock(int service, int* totalSize, int* blockSize, int* serviceNumber,
                       int* extended);
  // Bit k set when service k (1..63) holds a byte: a peek at any other finds
  // nothing. The services flag the blocks they queue; the flags of the ones
  // emptied since go here.
  uint64_t ServicesWithData() {
    for (uint64_t m = _servicesQueued; m != 0; m &= m - 1) {
      const int k = __builtin_ctzll(m);
      if (_services[k].QueueEmpty()) _servicesQueued &= ~(uint64_t{1} << k);
    }
    return _servicesQueued & ~uint64_t{1};
  }
  // Empties the 608 pair queues of both fields and every service's queue.
  void ClearQueues();
  int PopServiceBlock(int service, uint8_t* block);
  int PopServiceBlockData(int service, uint8_t* data);

  int SetDebugFlags(uint32_t flags);
  void SetDebugPrintFunction(DebugPrintFunction function);
  void SetDebugFlagShift(uint32_t shift);
  int SetDisplayChannel(int channel);
  int GetCDPHeaderSequenceCounter();

  // Validators and dumps.
  int DebugParseSMPTE334AncPacket(int* errorFlag);
  int DebugParseCDPHeader(const uint8_t* data, int position, int dcSize, int* nextPosition,
                          CDPHeaderInfo* out, int* errorFlag);
  int DebugParseCDPTimecode(const uint8_t* data, int position, int dcSize, int* nextPosition,
                            CDPTimecodeInfo* out, int* errorFlag);
  int DebugParseCDPData(const uint8_t* data, int position, int dcSize, int* nextPosition,
                        CDPCCDataInfo* out, int* errorFlag);
  int DebugParseCDPServiceInfo(const uint8_t* data, int position, int dcSize, int* nextPosition,
                               CDPSvcInfoInfo* out, int* errorFlag);
  int DebugParseCDPFutureSection(const uint8_t* data, int position, int dcSize,
                                 int* nextPosition, int* errorFlag);
  int DebugParseCDPFooter(const uint8_t* data, int position, int dcSize, int* nextPosition,
                          CDPFooterInfo* out, int* errorFlag);
  int Debug608Data(uint8_t char1, uint8_t char2, int field);
  int Debug708Data(const uint8_t* data, int count, int showBytes);
  int DebugParse708CaptionChannelPacket(const uint8_t* data, int count, int position);
  int DebugParse708ServiceBlock(const uint8_t* data, int count, int position);
  void DebugHexDump(const uint8_t* data, int count, uint32_t category, const char* prefix);
  void DebugHexDumpLine(const uint8_t* data, int count, uint32_t category, const char* prefix);

  // Queues a 608 pair on a field (2: field 2, else field 1), as the cc_data
  // section of a CDP does.
  int Add608DataToQueue(int field, uint8_t char1, uint8_t char2, int valid);
  // Queues commands to a service as one service block of a packet does; the
  // result is the service's.
  int AddCommandsToServiceQueue(int service, const uint8_t* data, int size);

  // The decoder's state, read-only, for dumps and checks.
  const CDPParseResults& GetParseResults() const { return _parseResults; }
  const CQRX8Caption708ServiceInfo& GetCurrentServiceInfo() const { return _currSvcInfo; }
  const CQRX8Caption708Service& GetService(int service) const { return _services[service & 63]; }
  uint16_t GetPreviousSequence() const { return _prevSequence; }

 protected:
  uint8_t _cdpData[256];
  int _cdpSize;
  Caption608Data _frame608Data[3];
  uint8_t _dtvccData[256];
  int _dtvccCount;
  CQRX8Card* _card;
  CQRX8SMPTEAncData _ancData;
  int _cdpHeaderSequence;
  CDPParseResults _parseResults;
  uint16_t _prevSequence;
  int _notContiguous;
  int _displayChannel;
  CaptionChannelPacketInfo _packetInfo[25];
  int _packetInfoIndex;
  CQRX8Caption708ServiceInfo _currSvcInfo;
  CQRX8Caption708ServiceInfo _newSvcInfo;
  CQRX8Caption708Service _services[64];
  uint64_t _servicesQueued;  // bit k: service k may hold a block
  CQRX8Caption608DataQueue _field1Queue;
  CQRX8Caption608DataQueue _field2Queue;
  CQRX8CaptionDebug debug;
};
