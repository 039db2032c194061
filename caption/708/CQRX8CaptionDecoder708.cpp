/*
 * Turns caption distribution packets (CDPs) into queued line-21 byte pairs, queued DTVCC service
 * commands and a table of announced services. One of the acquisition methods first fills _cdpData
 * and _cdpSize; ParseSMPTE334AncPacket then checks the packet and walks its sections in order,
 * carrying one position from section to section. DTVCC bytes gather in a pool of channel packets
 * that can span frames, and completed packets are split into blocks for the 64 services. Service
 * announcements build up in _newSvcInfo and reach _currSvcInfo once complete. The DebugParse
 * methods walk the same bytes separately, to record fields, raise an error flag and print.
 */
#include "caption/708/CQRX8CaptionDecoder708.h"

#include <cstdio>
#include <cstring>

#include "caption/708/QRX8Caption708Framing.h"
#include "caption/708/QRX8CdpSections.h"
#include "platform/kr9/QRX8CaptionRegisters.h"

namespace {

// Bounds every index into _packetInfo in this code, so it must not exceed that array's length.
// _packetInfoIndex may equal it, which means that the pool is full.
constexpr int kPoolSize = 25;
constexpr uint32_t kAllMask = 0xFFFFFFFF;

// Buffer bits of the ANC extractor's select word.
inline uint32_t ExtractorBuffer(int bufferNumber) {
  // Masked before the shift, so that an oversized number cannot spill into neighbouring bits of
  // the register.
  return (static_cast<uint32_t>(bufferNumber) & qrx8reg::kBufferMask)
         << qrx8reg::kAncExtractorSelectShift;
}
// One byte of the ANC extractor: the buffer and index are selected, then the
// byte is read back.
inline uint8_t ReadExtractor(CQRX8Card* card, uint32_t buffer, int index) {
  // The select word must be written before the read, because the same register returns the byte
  // chosen by the last write. The index keeps 8 bits, enough for the count at index 0 and up to
  // 255 data bytes behind it.
  card->WriteRegister(qrx8reg::kAncExtractor,
                      buffer | (static_cast<uint32_t>(index) & 0xFF)
                                   << qrx8reg::kAncExtractorIndexShift,
                      kAllMask, 0);
  // Starts at 0, so a read that stores nothing yields a zero byte rather than an undefined one.
  uint32_t value = 0;
  card->ReadRegister(qrx8reg::kAncExtractor, &value, kAllMask, 0);
  return static_cast<uint8_t>(value & 0xFF);
}

// The sections' fields, decoded once: the parser applies them, the
// validators record and print them.
CDPCCDataEntry DecodeTriple(const uint8_t* t) {
  return CDPCCDataEntry{cdp::TripleValid(t[0]), cdp::TripleType(t[0]), t[1], t[2]};
}

// The ccsvcinfo section's id and count byte; its entries stay as they are.
void DecodeSvcInfoHead(const uint8_t* section, CDPSvcInfoInfo* info) {
  // Writes the head fields and leaves info->entries alone, so a caller that wants to use the
  // entries has to fill them itself.
  const uint8_t s = section[1];
  info->ccsvcinfo_id = section[0];
  info->svc_info_start = (s & cdp::kSvcInfoStart) != 0 ? 1 : 0;
  info->svc_info_change = (s & cdp::kSvcInfoChange) != 0 ? 1 : 0;
  info->svc_info_complete = (s & cdp::kSvcInfoComplete) != 0 ? 1 : 0;
  info->svc_count = s & cdp::kSvcCountMask;
}

CDPSvcInfoEntry DecodeSvcInfoEntry(const uint8_t* e) {
  CDPSvcInfoEntry en;
  en.caption_service_number = cdp::EntryServiceNumber(e[0]);
  // The code is copied as raw bytes without a terminator, so it must not be handled as a C string.
  std::memcpy(en.language, e + cdp::kEntryLanguage, sizeof en.language);
  en.digital_cc = cdp::EntryDigitalCC(e[cdp::kEntryService]);
  // These 7 bits mean a line-21 field or a digital service number depending on digital_cc, so they
  // are kept undecoded and each reader picks the matching cdp helper.
  en.fieldOrServiceNumber = static_cast<uint8_t>(e[cdp::kEntryService] & 0x7F);
  en.easy_reader = cdp::EntryEasyReader(e[cdp::kEntryFlags]);
  en.wide_aspect_ratio = cdp::EntryWideAspect(e[cdp::kEntryFlags]);
  return en;
}

}  // namespace

// Gives every field a value before Reset runs, since Reset touches the queues, services, packet
// pool and both service tables. Reset comes last because it also hands the cleared service records
// to the services.
CQRX8CaptionDecoder708::CQRX8CaptionDecoder708() {
  std::memset(_cdpData, 0, sizeof _cdpData);
  _cdpSize = 0;
  for (Caption608Data& d : _frame608Data) d = Caption608Data{0, 0x80, 0x80};
  std::memset(_dtvccData, 0, sizeof _dtvccData);
  _dtvccCount = 0;
  _card = nullptr;
  _cdpHeaderSequence = 0;
  std::memset(&_parseResults, 0, sizeof _parseResults);
  // Makes 0x8001 the one first sequence number that counts as contiguous. A stream that begins
  // with another number, such as 0x0000, is treated as a break, which at that point flushes state
  // that is still empty.
  _prevSequence = 0x8000;
  _notContiguous = 0;
  _displayChannel = 0;
  std::memset(_packetInfo, 0, sizeof _packetInfo);
  _packetInfoIndex = 0;
  SetDebugFlags(0);
  SetDebugPrintFunction(nullptr);
  SetDebugFlagShift(0);
  _field1Queue.SetField(1);
  _field2Queue.SetField(2);
  _servicesQueued = 0;
  // Each service gets the address of the shared _servicesQueued member together with its own
  // number k, so the pointer handed out refers to this very object.
  for (int k = 0; k < 64; k++) _services[k].SetQueueFlag(&_servicesQueued, k);
  Reset();
}

CQRX8CaptionDecoder708::~CQRX8CaptionDecoder708() {}

// Drops queued data, half-collected packets and both service tables. The CDP bytes held, the card,
// the display channel and _prevSequence stay, so a packet that continues the old sequence still
// counts as contiguous after a reset.
void CQRX8CaptionDecoder708::Reset() {
  _field1Queue.Clear();
  _field2Queue.Clear();
  for (CQRX8Caption708Service& s : _services) s.Reset();
  ClearAllCaptionChannelPacketInfo();
  std::memset(&_parseResults, 0, sizeof _parseResults);
  _currSvcInfo.Init();
  _newSvcInfo.Init();
  // Must follow the two Init calls: the services then receive the cleared records instead of
  // keeping the ones announced before.
  UpdateServicesFromServiceInfo();
}

// The card is not owned: the destructor does not delete it, so it has to outlive the hardware
// reads or be replaced by null.
void CQRX8CaptionDecoder708::SetCard(CQRX8Card* card) { _card = card; }

// Lighter than Reset: the packets being collected and the service tables survive, so decoding goes
// on in mid-stream and just the waiting output is lost.
void CQRX8CaptionDecoder708::ClearQueues() {
  _field1Queue.Clear();
  _field2Queue.Clear();
  for (CQRX8Caption708Service& s : _services) s.ClearQueue();
}

// ---- Acquisition ----

int CQRX8CaptionDecoder708::GetSMPTE334AncPacketFromHardware() {
  // Without a card the bytes of an earlier packet stay in place, so the caller must look at the
  // result before parsing.
  if (_card == nullptr) return 0;
  uint32_t status = 0;
  _card->ReadRegister(qrx8reg::kAncPresent, &status, kAllMask, 0);
  if ((status & qrx8reg::kAncPresentBit) == 0) {
    debug.Print(kDebugErrors, "No ANC data?\n");
    // Empties the packet, so a parse after this fails on its size check instead of decoding the
    // previous frame again.
    _cdpSize = 0;
    return 0;
  }
  uint32_t bufferStatus = 0;
  // The buffer number has to be read before any byte is selected, because selecting writes this
  // same register.
  _card->ReadRegister(qrx8reg::kAncExtractor, &bufferStatus, kAllMask, 0);
  const int buffer = static_cast<int>((bufferStatus & qrx8reg::kAncExtractorBuffer) >>
                                      qrx8reg::kAncExtractorBufferShift);
  // Index 0 of the buffer holds the byte count and the data starts at index 1. With a count of 73,
  // indexes 1 to 73 go to _cdpData[0] to [72]. The count comes from one byte, so it cannot exceed
  // 255.
  const int count = ReadAncExtractorByte(buffer, 0);
  // The card and the buffer's select bits held across the packet.
  CQRX8Card* const card = _card;
  const uint32_t select = ExtractorBuffer(buffer);
  for (int i = 0; i < count; i++) _cdpData[i] = ReadExtractor(card, select, i + 1);
  _cdpSize = count;
  return count > 0 ? 1 : 0;
}

// Returns 0 without a card, which a caller cannot tell from a real zero byte.
uint8_t CQRX8CaptionDecoder708::ReadAncExtractorByte(int bufferNumber, int index) {
  if (_card == nullptr) return 0;
  return ReadExtractor(_card, ExtractorBuffer(bufferNumber), index);
}

int CQRX8CaptionDecoder708::GetSMPTE334AncPacketFromFrameBuffer(
    void* frameBuffer, QRX8VideoFormat videoFormat, QRX8FrameBufferFormat frameBufferFormat,
    int* errorFlag) {
  if (errorFlag != nullptr) *errorFlag = 0;
  // Room for 255 data words plus the 7 words around them: three of ancillary data flag, DID, SDID,
  // DC and the checksum.
  uint16_t words[262];
  int wordCount = 0;
  // DID 0x61 with SDID 0x01 is the SMPTE 334 identification of a CDP. When none is found, the
  // previously held bytes and size stay, so the result must be checked before parsing.
  if (!_ancData.FindAncInFrame(0x61, 0x01, frameBuffer, 0, videoFormat, frameBufferFormat, words,
                               &wordCount, 262, errorFlag, 1, nullptr, nullptr))
    return 0;
  // Flag, DID, SDID and DC in front, the checksum behind.
  int count = wordCount - 7;
  // Fewer than 7 words hold no data at all and give an empty packet. 80 words, for example, give
  // 73 data bytes.
  if (count < 0) count = 0;
  if (count > 255) count = 255;
  // The first 6 words are skipped. Ancillary words have 10 bits with parity in the upper two, so
  // the low 8 are the data.
  for (int i = 0; i < count; i++) _cdpData[i] = static_cast<uint8_t>(words[i + 6] & 0xFF);
  _cdpSize = count;
  return 1;
}

// A refused call leaves the held packet untouched, while a count of 0 is accepted and empties it.
// The source must not overlap the internal buffer, as memcpy does not allow that; this matters
// with the pointer from GetSMPTE334AncData.
int CQRX8CaptionDecoder708::SetSMPTE334AncData(const uint8_t* data, int count) {
  if (data == nullptr || count < 0 || count > 255) return 0;
  std::memcpy(_cdpData, data, static_cast<size_t>(count));
  _cdpSize = count;
  return 1;
}

// Takes data words alone, so nothing is skipped in front, unlike the frame buffer path; the upper
// bits of each word are dropped.
int CQRX8CaptionDecoder708::SetSMPTE334AncDataFromWords(const uint16_t* words, int count) {
  if (words == nullptr || count < 0 || count > 255) return 0;
  for (int i = 0; i < count; i++) _cdpData[i] = static_cast<uint8_t>(words[i] & 0xFF);
  _cdpSize = count;
  return 1;
}

// Hands out the internal buffer rather than a copy, so its contents change with the next
// acquisition. Either argument may be null.
int CQRX8CaptionDecoder708::GetSMPTE334AncData(uint8_t** data, int* count) {
  if (data != nullptr) *data = _cdpData;
  if (count != nullptr) *count = _cdpSize;
  return 1;
}

// ---- Parsing ----

int CQRX8CaptionDecoder708::ParseSMPTE334AncPacket(int* errorFlag) {
  const int size = _cdpSize;
  // Header and footer must both lie inside the bytes held, apart.
  if (size < kMinCDPSize) {
    // Emit ignores the debug flags, so a refused packet is reported even when debugging is off.
    // The decoder's state, including _prevSequence, has not changed at this point.
    debug.Emit(kDebugErrors, "ParseSMPTE334AncPacket(): CDP too short (%d bytes) - ignoring frame\n",
               size);
    return 0;
  }
  // Both checks run before the return, so a packet that fails the two of them gets both messages.
  int r = 1;
  if (_cdpData[0] != cdp::kIdentifierHigh || _cdpData[1] != cdp::kIdentifierLow) {
    debug.Emit(kDebugErrors,
               "ParseSMPTE334AncPacket(): Incorrect ccsvcinfo_id: 0x%02x %02x - ignoring frame\n",
               _cdpData[0], _cdpData[1]);
    r = 0;
  }
  const uint8_t* const header = _cdpData + cdp::kSequenceOffset;
  // The footer is located from the end of the bytes held, not by walking the sections, so its
  // sequence number can be compared before any section is applied.
  const uint8_t* const footer = _cdpData + size - cdp::kFooterSize + cdp::kFooterSequenceOffset;
  const uint16_t h = cdp::ReadSequence(header);
  const uint16_t f = cdp::ReadSequence(footer);
  if (h != f) {
    debug.Emit(kDebugErrors,
               "ParseSMPTE334AncPacket(): Header and Footer sequence numbers don't match: 0x%02x "
               "%02x, 0x%02x %02x - ignoring frame\n",
               header[0], header[1], footer[0], footer[1]);
    r = 0;
  }
  if (r == 0) return 0;

  // The cast wraps the 16-bit counter: after 0xFFFF the expected number is 0x0000. A repeated
  // number counts as a break too.
  _notContiguous = h != static_cast<uint16_t>(_prevSequence + 1) ? 1 : 0;
  if (_notContiguous) {
    // The missing frame may have held part of an open channel packet or of an announcement, so
    // both partial collections are dropped. Commands already queued and the current service table
    // stay.
    ClearAllCaptionChannelPacketInfo();
    _newSvcInfo.Init();
    debug.Emit(kDebugErrors,
               "ParseSMPTE334AncPacket(): new frame %u is not contiguous with previous frame %u\n",
               static_cast<unsigned>(h), static_cast<unsigned>(_prevSequence));
  }

  // With an error flag the validators run over the packet first, with printing switched off so
  // that they just raise the flag. SetDebugFlags is used because it also silences the service
  // tables and services. The flag is raised here but not cleared, so the caller has to start it at
  // 0.
  if (errorFlag != nullptr) {
    const uint32_t kept = debug.debugFlags;
    SetDebugFlags(0);
    DebugParseSMPTE334AncPacket(errorFlag);
    SetDebugFlags(kept);
  }

  // The position starts behind the header, and each section method moves it past its own section.
  // The order of the calls is therefore the order of the sections in the packet.
  int p = cdp::kHeaderSize;
  r = ParseCDPTimecodeSection(&p, errorFlag);
  if (r) r = ParseCDPCCDataSection(&p, errorFlag);
  if (r) r = ParseCDPServiceInfoSection(&p, errorFlag);
  // Reached with r nonzero only if no section failed. After a failure _prevSequence keeps its old
  // value, so the next frame is seen as a break: with 10 accepted and 11 failed, 12 is compared
  // with 11 and the partial data is flushed.
  if (r) {
    r = ProcessCompletedCaptionChannelPackets();
    _prevSequence = h;
  }
  return r;
}

int CQRX8CaptionDecoder708::ParseCDPTimecodeSection(int* position, int*) {
  int& p = *position;
  // The time code is stepped over, not decoded. A section that is absent or does not fit leaves
  // the position alone, and the result is 1 either way.
  if (p < _cdpSize && _cdpData[p] == cdp::kTimeCodeSectionId &&
      cdp::SectionFits(p, cdp::kTimeCodeSectionSize, _cdpSize)) {
    p += cdp::kTimeCodeSectionSize;
  }
  return 1;
}

int CQRX8CaptionDecoder708::ParseCDPCCDataSection(int* position, int*) {
  int& p = *position;
  // Runs for every frame, even one without caption data: the packets completed in the previous
  // frame have been handed to the services and would otherwise be processed again.
  RecycleCaptionChannelPacketInfo();
  if (p >= _cdpSize || _cdpData[p] != cdp::kCCDataSectionId) {
    debug.Print(kDebugErrors, "ParseSMPTE334AncPacket(): - no CDP Data??\n");
    // A missing section is not a failure; the service information may still follow at this
    // position.
    return 1;
  }
  const int section = p;
  p += 1;
  if (p >= _cdpSize) return 0;
  const int ccCount = cdp::CCCount(_cdpData[p]);
  p += 1;
  // With a count of 0 the position already stands behind the two-byte section, so the next section
  // is found there. A section that runs past the held bytes contributes no triples.
  if (ccCount == 0 || !cdp::SectionFits(section, cdp::CCDataSectionSize(ccCount), _cdpSize)) {
    return 1;
  }

  // Clears the per-frame copies before the loop, so the frame getters report the triples of this
  // section and none from an earlier one.
  Clear608FrameData();
  _dtvccCount = 0;
  const uint8_t* triple = _cdpData + p;
  p += cdp::kCCDataEntrySize * ccCount;
  for (int i = 0; i < ccCount; i++, triple += cdp::kCCDataEntrySize) {
    const CDPCCDataEntry t = DecodeTriple(triple);
    // Invalid triples are fillers; they still take up three bytes, which the loop step accounts
    // for.
    if (!t.valid) continue;
    const uint8_t d1 = t.data1;
    const uint8_t d2 = t.data2;
    switch (t.type) {
      case cdp::kNtscField1:
        // The pair 0x80 0x80 is a null with odd parity. It is recorded for the frame but not
        // queued, so the queue holds real data while the frame data still shows that field 1 was
        // present.
        _frame608Data[0] = Caption608Data{1, d1, d2};
        if (!(d1 == 0x80 && d2 == 0x80)) _field1Queue.Add608DataToQueue(d1, d2, 1);
        break;
      case cdp::kNtscField2:
        _frame608Data[1] = Caption608Data{1, d1, d2};
        if (!(d1 == 0x80 && d2 == 0x80)) _field2Queue.Add608DataToQueue(d1, d2, 1);
        break;
      case cdp::kDtvccStart:
        // The frame's DTVCC bytes restart with each packet start, so GetDTVCCFrameData returns the
        // bytes from the last start in the frame onwards. The pool keeps the earlier packets
        // separately.
        _dtvccCount = 0;
        StartNewCaptionChannelPacketInfo(dtvcc::PacketSequence(d1), dtvcc::PacketSize(d1));
        // The first data byte of a start triple is the channel packet header itself. It falls
        // through to be stored as byte 0, because the packet size counts it.
        [[fallthrough]];
      case cdp::kDtvccData:
        // At most 31 triples since the last start: 62 bytes.
        _dtvccData[_dtvccCount++] = d1;
        _dtvccData[_dtvccCount++] = d2;
        // The results are ignored on purpose of flow: bytes with no open packet, such as the tail
        // of a flushed one or filler behind a completed one, are refused by the pool and the loop
        // goes on.
        AddCaptionChannelPacketInfoData(d1);
        AddCaptionChannelPacketInfoData(d2);
        break;
    }
  }
  return 1;
}

int CQRX8CaptionDecoder708::ParseCDPServiceInfoSection(int* position, int*) {
  int& p = *position;
  // The section is optional, so its absence counts as success.
  if (p >= _cdpSize || _cdpData[p] != cdp::kSvcInfoSectionId) return 1;
  const int section = p;
  p += 1;
  if (p >= _cdpSize) return 0;
  CDPSvcInfoInfo info;
  DecodeSvcInfoHead(_cdpData + section, &info);
  p += 1;
  const int n = info.svc_count;
  // Unlike the caption data section, one that does not fit here fails the whole packet, before any
  // entry has been applied.
  if (!cdp::SvcInfoSectionFits(section, n, _cdpSize)) return 0;
  // An announcement can be spread over several frames: start empties the table being built, later
  // sections add entries to it, and complete hands it over below.
  if (info.svc_info_start) {
    _newSvcInfo.Init();
    _newSvcInfo.SetChange(info.svc_info_change);
  }
  for (int i = 0; i < n; i++, p += cdp::kSvcInfoEntrySize) {
    const CDPSvcInfoEntry e = DecodeSvcInfoEntry(_cdpData + p);
    const int k = e.caption_service_number;
    // Reset first, so that nothing from an earlier entry for the same service remains; a repeated
    // service number thus ends up with the last entry's values.
    _newSvcInfo.ResetService(k);
    _newSvcInfo.SetLanguage(k, e.language);
    _newSvcInfo.SetDigitalCC(k, e.digital_cc);
    _newSvcInfo.SetEasyReader(k, e.easy_reader);
    _newSvcInfo.SetWideAspect(k, e.wide_aspect_ratio);
    _newSvcInfo.SetActive(k, 1);
    if (!e.digital_cc) {
      // A line-21 service keeps its field, so it is announced on the right one.
      ServiceRecord record = *_newSvcInfo.GetServiceRecord(k);
      record.line21Field = static_cast<uint8_t>(cdp::EntryLine21Field(e.fieldOrServiceNumber));
      _newSvcInfo.SetServiceRecord(k, &record);
    }
  }
  // The services hold copies of the current records: they change only with them.
  if (info.svc_info_complete && _currSvcInfo.SetServiceInfo(_newSvcInfo)) {
    UpdateServicesFromServiceInfo();
  }
  return 1;
}

// Table index and service index are the same number, so service k receives record k.
int CQRX8CaptionDecoder708::UpdateServicesFromServiceInfo() {
  for (int k = 0; k < 64; k++) _services[k].SetServiceInfo(_currSvcInfo.GetServiceRecord(k));
  return 1;
}

int CQRX8CaptionDecoder708::Clear608FrameData() {
  // Valid flag 0 with a null pair, which tells a field without data from one that carried a valid
  // null pair, where the flag is 1.
  for (Caption608Data& d : _frame608Data) d = Caption608Data{0, 0x80, 0x80};
  return 1;
}

// The caller's array needs room for three records. The parser fills the first two, for fields 1
// and 2.
int CQRX8CaptionDecoder708::Get608FrameData(Caption608Data* out) {
  if (out == nullptr) return 0;
  for (int i = 0; i < 3; i++) out[i] = _frame608Data[i];
  return 1;
}

int CQRX8CaptionDecoder708::Get608DataFromQueue(int field, uint8_t* char1, uint8_t* char2,
                                                int* valid) {
  // Any field number other than 2 selects field 1; Add608DataToQueue below does the same.
  if (field == 2) return _field2Queue.Get608DataFromQueue(char1, char2, valid);
  return _field1Queue.Get608DataFromQueue(char1, char2, valid);
}

int CQRX8CaptionDecoder708::Add608DataToQueue(int field, uint8_t char1, uint8_t char2, int valid) {
  if (field == 2) return _field2Queue.Add608DataToQueue(char1, char2, valid);
  return _field1Queue.Add608DataToQueue(char1, char2, valid);
}

int CQRX8CaptionDecoder708::AddCommandsToServiceQueue(int service, const uint8_t* data, int size) {
  // An out-of-range service is ignored with result 1, while the peek and pop methods return 0 for
  // it.
  if (service < 0 || service > 63) return 1;
  return _services[service].AddCommandsToQueue(data, size);
}

int CQRX8CaptionDecoder708::GetDTVCCFrameData(uint8_t** data, int* count) {
  // Both pointers are required. The result points into the decoder's own buffer, which the next
  // caption data section overwrites.
  if (data == nullptr || count == nullptr) return 0;
  *data = _dtvccData;
  *count = _dtvccCount;
  return 1;
}

// ---- Packet pool ----

void CQRX8CaptionDecoder708::ClearCaptionChannelPacketInfo(CaptionChannelPacketInfo* record) {
  // The pool relies on a zeroed record having the status kPacketEmpty.
  if (record != nullptr) std::memset(record, 0, sizeof *record);
}

void CQRX8CaptionDecoder708::ClearAllCaptionChannelPacketInfo() {
  for (CaptionChannelPacketInfo& r : _packetInfo) ClearCaptionChannelPacketInfo(&r);
  _packetInfoIndex = 0;
}

int CQRX8CaptionDecoder708::CountCompletedCaptionChannelPacketInfo(int* count, int* nextStarted) {
  // Counts the unbroken run of completed packets from slot 0, which works because slots are filled
  // in order without gaps. The slot behind the run is the one that may still be collecting; a full
  // run of 25 has none.
  int n = 0;
  while (n < kPoolSize && _packetInfo[n].status == kPacketComplete) n++;
  if (count != nullptr) *count = n;
  if (nextStarted != nullptr) *nextStarted = n < kPoolSize && _packetInfo[n].status == kPacketStarted;
  return n;
}

// Frees the completed packets and carries an unfinished one over to the next frame. With slots 0
// and 1 complete and 2 started, n is 2: slot 2 is copied to slot 0 and slots 1 and 2 are cleared.
// With n at 0 an open packet is already in place and nothing moves.
void CQRX8CaptionDecoder708::RecycleCaptionChannelPacketInfo() {
  int started = 0;
  const int n = CountCompletedCaptionChannelPacketInfo(nullptr, &started);
  if (n < kPoolSize && started) {
    if (n > 0) {
      _packetInfo[0] = _packetInfo[n];
      // Runs up to and including n, because the slot the open packet was copied from must not
      // remain as a second started packet.
      for (int i = 1; i <= n; i++) ClearCaptionChannelPacketInfo(&_packetInfo[i]);
    }
  } else {
    for (int i = 0; i < n; i++) ClearCaptionChannelPacketInfo(&_packetInfo[i]);
  }
  // Collection continues in slot 0, which holds either the carried packet or an empty record.
  _packetInfoIndex = 0;
}

void CQRX8CaptionDecoder708::StartNewCaptionChannelPacketInfo(int sequenceNumber,
                                                              int packetSize) {
  // Checked before the close below as well as after it, since the close can itself move the index
  // to the end of the pool.
  if (_packetInfoIndex > kPoolSize - 1) {
    debug.Print(kDebugErrors,
                "StartNewCaptionChannelPacketInfo() - Error: Invalid CaptionChannelPacketInfo "
                "index: %d\n",
                _packetInfoIndex);
    return;
  }
  // A packet still open when a new one starts is marked complete with the bytes it has. If slot 3
  // holds 6 of 10 bytes, it is closed so and the new packet goes to slot 4. After a packet that
  // filled up, the index already points to an empty slot and this does nothing.
  CloseCurrentCaptionChannelPacketInfo();
  if (_packetInfoIndex == kPoolSize) {
    debug.Print(kDebugErrors,
                "StartNewCaptionChannelPacketInfo() - Error: We're out of CaptionChannelPacketInfo "
                "structs! %d\n",
                _packetInfoIndex);
    return;
  }
  // The data bytes are not cleared here. The slot was zeroed when it was freed, so a packet cut
  // short reads as zeros behind its last received byte.
  CaptionChannelPacketInfo& r = _packetInfo[_packetInfoIndex];
  r.status = kPacketStarted;
  r.sequenceNumber = sequenceNumber;
  r.packetSize = packetSize;
  r.byteCount = 0;
}

void CQRX8CaptionDecoder708::CloseCurrentCaptionChannelPacketInfo() {
  if (_packetInfoIndex > kPoolSize - 1) {
    debug.Print(kDebugErrors,
                "CloseCurrentCaptionChannelPacketInfo() - Error: Invalid CaptionChannelPacketInfo "
                "index: %d\n",
                _packetInfoIndex);
    return;
  }
  CaptionChannelPacketInfo& r = _packetInfo[_packetInfoIndex];
  // An empty slot is left alone and the index stays, so closing twice in a row does not skip a
  // slot.
  if (r.status != kPacketEmpty) {
    r.status = kPacketComplete;
    _packetInfoIndex++;
  }
}

// Returns 0 when the byte is refused and 1 when it is stored. The checks run from the index to the
// status to the space left, so no field of a record is read before the index is known to be valid.
int CQRX8CaptionDecoder708::AddCaptionChannelPacketInfoData(uint8_t byte) {
  if (_packetInfoIndex > kPoolSize - 1) {
    debug.Print(kDebugErrors,
                "AddCaptionChannelPacketInfoData() - Error: Invalid CaptionChannelPacketInfo "
                "index: %d\n",
                _packetInfoIndex);
    return 0;
  }
  CaptionChannelPacketInfo& r = _packetInfo[_packetInfoIndex];
  if (r.status != kPacketStarted) {
    debug.Print(kDebugErrors,
                "AddCaptionChannelPacketInfoData() - Error: CaptionChannelPacketInfo[%d] is not "
                "started! (status = %d)\n",
                _packetInfoIndex, r.status);
    return 0;
  }
  // Positions 0 to 127 can be filled, 128 bytes in all.
  if (r.byteCount > 127) {
    debug.Print(kDebugErrors,
                "AddCaptionChannelPacketInfoData() - Error: CaptionChannelPacketInfo[%d] is full!\n",
                _packetInfoIndex);
    return 0;
  }
  if (r.byteCount >= r.packetSize) {
    debug.Print(kDebugErrors,
                "AddCaptionChannelPacketInfoData() - Error: CaptionChannelPacketInfo[%d] has "
                "exceeded size %d\n",
                _packetInfoIndex, r.packetSize);
    return 0;
  }
  r.packetData[r.byteCount++] = byte;
  // Closing at once makes the packet ready for processing in the same frame. A packet of 4 bytes
  // is filled by its start triple and one data triple; the index then moves on, and further data
  // is refused until the next start.
  if (r.byteCount == r.packetSize) CloseCurrentCaptionChannelPacketInfo();
  return 1;
}

int CQRX8CaptionDecoder708::GetCaptionChannelPacketInfoData(int index, uint8_t** data,
                                                            int* count) {
  // Returns a pointer into the pool, which holds this packet until the records are next recycled
  // or cleared. An unused slot is a valid request and gives a count of 0.
  if (index < 0 || index > kPoolSize - 1 || data == nullptr || count == nullptr) return 0;
  *data = _packetInfo[index].packetData;
  *count = _packetInfo[index].byteCount;
  return 1;
}

// Works in slot order, so commands reach each service in the order received. The records stay
// marked complete and can still be inspected; the next caption data section frees them before new
// bytes arrive.
int CQRX8CaptionDecoder708::ProcessCompletedCaptionChannelPackets() {
  for (int i = 0; i < kPoolSize && _packetInfo[i].status == kPacketComplete; i++)
    ParseCaptionChannelPacket(&_packetInfo[i]);
  return 1;
}

int CQRX8CaptionDecoder708::ParseCaptionChannelPacket(const CaptionChannelPacketInfo* record) {
  if (record == nullptr || record->packetSize < 1) return 1;
  const int n = record->packetSize;
  const uint8_t* data = record->packetData;
  // Byte 0 is the channel packet header, so the first service block begins at 1.
  int q = 1;
  while (q < n) {
    // A block header of 0x25 at position 1, for example, means service 1 with 5 bytes: positions 2
    // to 6 are queued without the header, and the next header is expected at 7.
    const uint8_t h = data[q];
    int k = dtvcc::BlockService(h);
    const int z = dtvcc::BlockSize(h);
    if (k == 0) break;  // null block header, or service 0: the rest is padding
    // An extended header has its real service number in a second byte, so the block data begins
    // one byte later.
    if (dtvcc::IsExtendedHeader(h)) {
      q += 1;
      if (q < n) k = dtvcc::ExtendedService(data[q]);
    }
    q += 1;
    // Extended service number 0 is not a service: skip its block.
    if (q + z <= n && k != 0) _services[k].AddCommandsToQueue(data + q, z);
    // Moves on by the declared size even when the block was not queued. A block that reaches past
    // the packet therefore ends the loop.
    q += z;
  }
  return 1;
}

// Exposes the current table, not the one being built, so a caller does not see a half-received
// announcement.
CQRX8CaptionDecoder708::ServiceInfoPointer CQRX8CaptionDecoder708::GetServiceInfo() {
  return _currSvcInfo.GetServiceInfoData();
}

int CQRX8CaptionDecoder708::PeekServiceBlock(int service, int* totalSize, int* blockSize,
                                             int* serviceNumber, int* extended) {
  if (service < 0 || service > 63) return 0;
  return _services[service].PeekServiceBlock(totalSize, blockSize, serviceNumber, extended) ? 1
                                                                                            : 0;
}

// No buffer size is passed, so the caller has to provide room for the whole block.
// PeekServiceBlock reports the sizes beforehand.
int CQRX8CaptionDecoder708::PopServiceBlock(int service, uint8_t* block) {
  if (service < 0 || service > 63 || block == nullptr) return 0;
  return _services[service].GetServiceBlock(block) ? 1 : 0;
}

int CQRX8CaptionDecoder708::PopServiceBlockData(int service, uint8_t* data) {
  if (service < 0 || service > 63 || data == nullptr) return 0;
  return _services[service].GetServiceBlockData(data) ? 1 : 0;
}

// Passes the flags on to both service tables and all services, because each prints through its own
// settings. The parser relies on this to silence and restore them together; it also means that a
// restore gives them the decoder's flags.
int CQRX8CaptionDecoder708::SetDebugFlags(uint32_t flags) {
  debug.debugFlags = flags;
  _currSvcInfo.SetDebugFlags(flags);
  _newSvcInfo.SetDebugFlags(flags);
  for (CQRX8Caption708Service& s : _services) s.SetDebugFlags(flags);
  return 1;
}

void CQRX8CaptionDecoder708::SetDebugPrintFunction(DebugPrintFunction function) {
  debug.debugPrintFunction = function;
  _currSvcInfo.SetDebugPrintFunction(function);
  _newSvcInfo.SetDebugPrintFunction(function);
  for (CQRX8Caption708Service& s : _services) s.SetDebugPrintFunction(function);
}

void CQRX8CaptionDecoder708::SetDebugFlagShift(uint32_t shift) {
  debug.debugFlagShift = shift;
  _currSvcInfo.SetDebugFlagShift(shift);
  _newSvcInfo.SetDebugFlagShift(shift);
  for (CQRX8Caption708Service& s : _services) s.SetDebugFlagShift(shift);
}

// Accepts 0 to 8; another value returns 0 and keeps the channel set before.
int CQRX8CaptionDecoder708::SetDisplayChannel(int channel) {
  if (channel < 0 || channel > 8) return 0;
  _displayChannel = channel;
  return 1;
}

// The number is stored by DebugParseCDPHeader, not by the parser itself. It therefore follows the
// stream just when the validators run, for example when the parser is given an error flag.
int CQRX8CaptionDecoder708::GetCDPHeaderSequenceCounter() { return _cdpHeaderSequence; }

// ---- Validators and console dumps ----

namespace {

void Flag(int* errorFlag) {
  if (errorFlag != nullptr) *errorFlag = 1;
}

// Control bytes become dots, so that a newline in the data, for instance, cannot break a dump
// line.
char Printable(uint8_t b) { return (b < 0x20 || b > 0x7F) ? '.' : static_cast<char>(b); }

// What a section validator checks before it reads a field, and the names its
// error lines give: the bytes the section holds at least, and its id where
// one value is right (the header and the future sections check their own).
struct SectionOpening {
  const char* validator;
  const char* section;
  int fixedSize;
  const char* idName;
  uint8_t id;
};

// The header's identifier has two bytes, so the one-byte id check is switched off by the null name
// and the validator compares both bytes itself.
const SectionOpening kHeaderOpening = {"DebugParseCDPHeader", "cdp_header", cdp::kHeaderSize,
                                       nullptr, 0};
const SectionOpening kTimecodeOpening = {"DebugParseCDPTimecode", "cctimecode_section",
                                         cdp::kTimeCodeSectionSize, "time_code_section_id",
                                         cdp::kTimeCodeSectionId};
// The size with 0 triples covers the id and the count byte, which is what must be present before
// the count can be read.
const SectionOpening kCCDataOpening = {"DebugParseCDPData", "ccdata_section",
                                       cdp::CCDataSectionSize(0), "ccdata_id",
                                       cdp::kCCDataSectionId};
const SectionOpening kSvcInfoOpening = {"DebugParseCDPServiceInfo", "ccsvcinfo_section",
                                        cdp::SvcInfoSectionSize(0), "ccsvcinfo_id",
                                        cdp::kSvcInfoSectionId};
const SectionOpening kFutureOpening = {"DebugParseCDPFutureSection", "future_section",
                                       cdp::FutureSectionSize(0), nullptr, 0};
const SectionOpening kFooterOpening = {"DebugParseCDPFooter", "cdp_footer", cdp::kFooterSize,
                                       "cdp_footer_id", cdp::kFooterId};

// The section's opening lies within the dcSize bytes held and starts with its
// id; otherwise the validator's error line, the error flag and false.
bool SectionOpens(const CQRX8CaptionDebug& debug, const SectionOpening& s, const uint8_t* data,
                  int p, int dcSize, int* errorFlag) {
  // The range test has to come before the id comparison below, which reads data[p].
  if (data == nullptr || p < 0 || !cdp::SectionFits(p, s.fixedSize, dcSize)) {
    debug.Print(kDebugErrors, "%s() Error: not enough data in CDP (%d) to parse %s!\n",
                s.validator, dcSize, s.section);
    Flag(errorFlag);
    return false;
  }
  if (s.idName != nullptr && data[p] != s.id) {
    debug.Print(kDebugErrors, "      %s() Error: %s is wrong - 0x%02x  (should be 0x%02x)\n",
                s.validator, s.idName, data[p], s.id);
    Flag(errorFlag);
    return false;
  }
  return true;
}

}  // namespace

// Walks the held packet in section order and stops with 0 at the first section that cannot be
// read. A result of 1 does not mean a faultless packet: a wrong length, a sequence mismatch or a
// bad checksum raises the error flag and the walk goes on. After the header, a section is examined
// only if its id stands at the current position.
int CQRX8CaptionDecoder708::DebugParseSMPTE334AncPacket(int* errorFlag) {
  const uint8_t* data = _cdpData;
  const int dcSize = _cdpSize;
  int p = 0;
  if (_notContiguous) {
    // The two categories are combined, so the note appears when either of them is on.
    debug.Print(kDebugServiceInfo | kDebug708,
                "   Note: current frame is not contiguous with previous frame - accumulated data "
                "and service info have been flushed\n");
  }
  if (debug.IsOn(kDebugAnc)) {
    debug.Print(kDebugAnc, "\n");
    debug.Print(kDebugAnc, "   SMPTE334AncPacket:\n");
    DebugHexDump(_cdpData, _cdpSize, kDebugAnc, "   ");
  }
  debug.Print(kDebugCdp, "\n");
  debug.Print(kDebugCdp, "   Caption Distribution Packet (CDP):\n");
  if (p < dcSize && !DebugParseCDPHeader(data, p, dcSize, &p, &_parseResults.header, errorFlag))
    return 0;
  if (p < dcSize && data[p] == cdp::kTimeCodeSectionId &&
      !DebugParseCDPTimecode(data, p, dcSize, &p, &_parseResults.timecode, errorFlag))
    return 0;
  if (p < dcSize && data[p] == cdp::kCCDataSectionId &&
      !DebugParseCDPData(data, p, dcSize, &p, &_parseResults.ccdata, errorFlag))
    return 0;
  if (p < dcSize && data[p] == cdp::kSvcInfoSectionId &&
      !DebugParseCDPServiceInfo(data, p, dcSize, &p, &_parseResults.svcinfo, errorFlag))
    return 0;
  // Each accepted section moves p forward by at least its fixed part, so the loop ends. A section
  // that claims more bytes than are held pushes p past dcSize, which also skips the footer check.
  while (p < dcSize && cdp::IsFutureSectionId(data[p])) {
    if (!DebugParseCDPFutureSection(data, p, dcSize, &p, errorFlag)) return 0;
  }
  if (p < dcSize && data[p] == cdp::kFooterId &&
      !DebugParseCDPFooter(data, p, dcSize, &p, &_parseResults.footer, errorFlag))
    return 0;
  return 1;
}

int CQRX8CaptionDecoder708::DebugParseCDPHeader(const uint8_t* data, int p, int dcSize,
                                                int* nextPosition, CDPHeaderInfo* out,
                                                int* errorFlag) {
  if (!SectionOpens(debug, kHeaderOpening, data, p, dcSize, errorFlag)) return 0;
  if (data[p] != cdp::kIdentifierHigh || data[p + 1] != cdp::kIdentifierLow) {
    debug.Print(kDebugErrors,
                "      DebugParseCDPHeader() Error: cdp_identifier is wrong - 0x%02x %02x  (should "
                "be 0x%02x %02x)\n",
                data[p], data[p + 1], cdp::kIdentifierHigh, cdp::kIdentifierLow);
    Flag(errorFlag);
    return 0;
  }
  CDPHeaderInfo h;
  h.cdp_identifier = static_cast<uint16_t>(data[p] << 8 | data[p + 1]);
  h.cdp_length = data[p + cdp::kLengthOffset];
  // A mismatch is flagged without stopping, because the bounds checks use the bytes held, not this
  // field.
  if (h.cdp_length != dcSize) {
    debug.Print(kDebugErrors,
                "      DebugParseCDPHeader() Error: cdp_length %d does not match SMPTE 334 DC Size "
                "%d\n",
                h.cdp_length, dcSize);
    Flag(errorFlag);
  }
  h.cdp_frame_rate = cdp::FrameRateCode(data[p + cdp::kFrameRateOffset]);
  h.cdp_misc_bits = data[p + cdp::kFlagsOffset];
  h.cdp_hdr_sequence_cntr = cdp::ReadSequence(data + p + cdp::kSequenceOffset);
  // Kept for the footer validator, which compares against it, so the header has to be parsed first
  // for the same packet.
  _cdpHeaderSequence = h.cdp_hdr_sequence_cntr;
  if (nextPosition != nullptr) *nextPosition = p + cdp::kHeaderSize;
  if (out != nullptr) *out = h;
  if (debug.IsOn(kDebugCdp)) {
    debug.Print(kDebugCdp, "   cdp_header:\n");
    debug.Print(kDebugCdp, "      cdp_identifier = 0x%04x\n", h.cdp_identifier);
    debug.Print(kDebugCdp, "      cdp_length = %d\n", h.cdp_length);
    debug.Print(kDebugCdp, "      cdp_frame_rate = %d\n", h.cdp_frame_rate);
    debug.Print(kDebugCdp, "      cdp_misc_bits = 0x%02x:\n", h.cdp_misc_bits);
    // From bit 7 down; the reserved bit 0 is not shown.
    static const struct {
      uint8_t flag;
      const char* line;
    } kFlags[] = {
        {cdp::kTimeCodePresent, "         time_code_present\n"},
        {cdp::kCCDataPresent, "         ccdata_present\n"},
        {cdp::kSvcInfoPresent, "         svcinfo_present\n"},
        {cdp::kSvcInfoStartFlag, "         svc_info_start\n"},
        {cdp::kSvcInfoChangeFlag, "         svc_info_change\n"},
        {cdp::kSvcInfoCompleteFlag, "         svc_info_complete\n"},
        {cdp::kCaptionServiceActive, "         caption_service_active\n"},
    };
    for (const auto& f : kFlags)
      if (h.cdp_misc_bits & f.flag) debug.Print(kDebugCdp, "%s", f.line);
    debug.Print(kDebugCdp, "      cdp_hdr_sequence_cntr = 0x%04x\n", h.cdp_hdr_sequence_cntr);
  }
  return 1;
}

int CQRX8CaptionDecoder708::DebugParseCDPTimecode(const uint8_t* data, int p, int dcSize,
                                                  int* nextPosition, CDPTimecodeInfo* out,
                                                  int* errorFlag) {
  if (!SectionOpens(debug, kTimecodeOpening, data, p, dcSize, errorFlag)) return 0;
  // The digits are packed as BCD, with flags in the spare top bits. An hours byte of 0xD2 gives
  // tens 1 and units 2, so 12; a seconds byte of 0xA5 gives 25 with the field flag set. The digits
  // are not checked for range.
  const uint8_t t1 = data[p + 1], t2 = data[p + 2], t3 = data[p + 3], t4 = data[p + 4];
  CDPTimecodeInfo t;
  t.time_code_section_id = data[p];
  t.hoursTens = (t1 >> 4) & 3;
  t.hoursUnits = t1 & 0x0F;
  t.minutesTens = (t2 >> 4) & 7;
  t.minutesUnits = t2 & 0x0F;
  t.secondsTens = (t3 >> 4) & 7;
  t.secondsUnits = t3 & 0x0F;
  t.framesTens = (t4 >> 4) & 7;
  t.framesUnits = t4 & 0x0F;
  t.fieldFlag = (t3 >> 7) & 1;
  t.dropFrameFlag = (t4 >> 7) & 1;
  if (nextPosition != nullptr) *nextPosition = p + cdp::kTimeCodeSectionSize;
  if (out != nullptr) *out = t;
  if (debug.IsOn(kDebugCdp)) {
    debug.Print(kDebugCdp, "\n");
    debug.Print(kDebugCdp, "   time_code_section:\n");
    debug.Print(kDebugCdp, "      time_code_section_id = 0x%02x\n", t.time_code_section_id);
    debug.Print(kDebugCdp, "      tc = %1d%1d:%1d%1d:%1d%1d:%1d%1d\n", t.hoursTens, t.hoursUnits,
                t.minutesTens, t.minutesUnits, t.secondsTens, t.secondsUnits, t.framesTens,
                t.framesUnits);
    debug.Print(kDebugCdp, "      field = %d, drop_frame = %d\n", t.fieldFlag, t.dropFrameFlag);
  }
  return 1;
}

int CQRX8CaptionDecoder708::DebugParseCDPData(const uint8_t* data, int p, int dcSize,
                                              int* nextPosition, CDPCCDataInfo* out,
                                              int* errorFlag) {
  if (!SectionOpens(debug, kCCDataOpening, data, p, dcSize, errorFlag)) return 0;
  const int ccCount = cdp::CCCount(data[p + 1]);
  // The opening check covered the id and count; now that the count is known, the whole section is
  // checked before any triple is read.
  if (!cdp::SectionFits(p, cdp::CCDataSectionSize(ccCount), dcSize)) {
    debug.Print(kDebugErrors,
                "DebugParseCDPData() Error: not enough data remaining in CDP (%d) to parse "
                "ccdata_section!\n",
                dcSize);
    Flag(errorFlag);
    if (nextPosition != nullptr) *nextPosition = p + cdp::CCDataSectionSize(0);
    return 0;
  }
  CDPCCDataInfo info;
  std::memset(&info, 0, sizeof info);
  info.ccdata_id = data[p];
  info.cc_count = ccCount;
  for (int i = 0; i < ccCount; i++) {
    // The size of a section with i triples is also the offset of triple i: 2 for the first, 5 for
    // the second, 8 for the third.
    info.entries[i] = DecodeTriple(data + p + cdp::CCDataSectionSize(i));
  }
  if (nextPosition != nullptr) *nextPosition = p + cdp::CCDataSectionSize(ccCount);
  // Written on success alone, so after a failure the stored result is still the one from an
  // earlier packet.
  if (out != nullptr) *out = info;
  if (debug.IsOn(kDebugCdp)) {
    debug.Print(kDebugCdp, "\n");
    debug.Print(kDebugCdp, "   ccdata_section:\n");
    debug.Print(kDebugCdp, "      ccdata_id = 0x%02x\n", info.ccdata_id);
    debug.Print(kDebugCdp, "      cc_count = %d\n", info.cc_count);
    for (int i = 0; i < ccCount; i++) {
      const CDPCCDataEntry& e = info.entries[i];
      debug.Print(kDebugCdp,
                  "         [%2d]: type = %d, valid = %d, data1 = 0x%02x, data2 = 0x%02x\n", i,
                  e.type, e.valid, e.data1, e.data2);
    }
  }
  return 1;
}

int CQRX8CaptionDecoder708::DebugParseCDPServiceInfo(const uint8_t* data, int p, int dcSize,
                                                     int* nextPosition, CDPSvcInfoInfo* out,
                                                     int* errorFlag) {
  int result = 1;
  if (!SectionOpens(debug, kSvcInfoOpening, data, p, dcSize, errorFlag)) {
    // Recorded instead of returned, so that the service table dump at the end also runs for a
    // section that could not be read.
    result = 0;
  } else {
    const int count = data[p + 1] & cdp::kSvcCountMask;
    // The check asks for two bytes behind the section, where a complete
    // packet has its footer; the parser's own walk takes one.
    if (p + cdp::SvcInfoSectionSize(count) + 2 > dcSize) {
      debug.Print(kDebugErrors,
                  "DebugParseCDPServiceInfo() Error: not enough data remaining in CDP (%d) to "
                  "parse ccsvcinfo_section!\n",
                  dcSize);
      Flag(errorFlag);
      result = 0;
    } else {
      CDPSvcInfoInfo info;
      // Zeroed because the head decoder leaves the entries alone and the loop fills just the first
      // count of them; the rest would otherwise be copied out undefined.
      std::memset(&info, 0, sizeof info);
      DecodeSvcInfoHead(data + p, &info);
      for (int i = 0; i < count; i++) {
        info.entries[i] = DecodeSvcInfoEntry(data + p + cdp::SvcInfoSectionSize(i));
      }
      if (nextPosition != nullptr) *nextPosition = p + cdp::SvcInfoSectionSize(count);
      if (out != nullptr) *out = info;
      if (debug.IsOn(kDebugCdp)) {
        debug.Print(kDebugCdp, "\n");
        debug.Print(kDebugCdp, "   ccsvcinfo_section:\n");
        debug.Print(kDebugCdp, "      ccsvcinfo_id = 0x%02x\n", info.ccsvcinfo_id);
        debug.Print(kDebugCdp, "      svc_info_start = %d\n", info.svc_info_start);
        debug.Print(kDebugCdp, "      svc_info_change = %d\n", info.svc_info_change);
        debug.Print(kDebugCdp, "      svc_info_complete = %d\n", info.svc_info_complete);
        debug.Print(kDebugCdp, "      svc_count = %d\n", info.svc_count);
        for (int i = 0; i < count; i++) {
          const CDPSvcInfoEntry& en = info.entries[i];
          debug.Print(kDebugCdp, "         [%d]:\n", i);
          debug.Print(kDebugCdp, "            caption_service_number = %d\n",
                      en.caption_service_number);
          // If any of the three bytes is a control code, all three are shown in hex, so that it
          // does not reach the output.
          if (en.language[0] < 0x20 || en.language[1] < 0x20 || en.language[2] < 0x20)
            debug.Print(kDebugCdp, "            language = '0x%02x %02x %02x'\n", en.language[0],
                        en.language[1], en.language[2]);
          else
            debug.Print(kDebugCdp, "            language = '%c%c%c'\n", en.language[0],
                        en.language[1], en.language[2]);
          if (en.digital_cc)
            debug.Print(kDebugCdp, "            digital_cc = 1, caption_service_number = %d\n",
                        cdp::EntryDigitalServiceNumber(en.fieldOrServiceNumber));
          else
            debug.Print(kDebugCdp, "            digital_cc = 0, line21_field = %d\n",
                        cdp::EntryLine21Field(en.fieldOrServiceNumber));
          debug.Print(kDebugCdp, "            easy_reader = %d\n", en.easy_reader);
          debug.Print(kDebugCdp, "            wide_aspect_ratio = %d\n", en.wide_aspect_ratio);
        }
      }
    }
  }
  // This dump has its own category, so it can be switched on without the section listing. It shows
  // the table being built and the one in force side by side.
  if (debug.IsOn(kDebugServiceInfo)) {
    debug.Print(kDebugServiceInfo, "\n");
    debug.Print(kDebugServiceInfo, "   _newSvcInfo Status:\n");
    _newSvcInfo.DebugPrint();
    debug.Print(kDebugServiceInfo, "\n");
    debug.Print(kDebugServiceInfo, "   _currSvcInfo Status:\n");
    _currSvcInfo.DebugPrint();
  }
  return result;
}

int CQRX8CaptionDecoder708::DebugParseCDPFutureSection(const uint8_t* data, int p, int dcSize,
                                                       int* nextPosition, int* errorFlag) {
  if (!SectionOpens(debug, kFutureOpening, data, p, dcSize, errorFlag)) {
    // On the two failures that return 0 the position is handed back unchanged.
    if (nextPosition != nullptr) *nextPosition = p;
    return 0;
  }
  if (!cdp::IsFutureSectionId(data[p])) {
    debug.Print(kDebugErrors,
                "      DebugParseCDPFutureSection() Error: future_section_id is wrong - 0x%02x  "
                "(should be between 0x75 and 0xEF)\n",
                data[p]);
    Flag(errorFlag);
    if (nextPosition != nullptr) *nextPosition = p;
    return 0;
  }
  const int length = data[p + 1];
  const int next = p + cdp::FutureSectionSize(length);
  // An overrun raises the flag but still returns 1 with the position behind the claimed end. The
  // section's data is not read, so the length matters just for the step.
  if (next > dcSize) {
    debug.Print(kDebugErrors,
                "DebugParseCDPFutureSection() Error: not enough data in CDP (%d) to hold "
                "future_section data (%d)!\n",
                dcSize, length);
    Flag(errorFlag);
  }
  if (nextPosition != nullptr) *nextPosition = next;
  if (debug.IsOn(kDebugCdp)) {
    debug.Print(kDebugCdp, "\n");
    debug.Print(kDebugCdp, "   future_section:\n");
    debug.Print(kDebugCdp, "      future_section_id = 0x%02x\n", data[p]);
    debug.Print(kDebugCdp, "      length = %d\n", length);
  }
  return 1;
}

int CQRX8CaptionDecoder708::DebugParseCDPFooter(const uint8_t* data, int p, int dcSize,
                                                int* nextPosition, CDPFooterInfo* out,
                                                int* errorFlag) {
  if (!SectionOpens(debug, kFooterOpening, data, p, dcSize, errorFlag)) return 0;
  CDPFooterInfo f;
  f.cdp_ftr_sequence_cntr = cdp::ReadSequence(data + p + cdp::kFooterSequenceOffset);
  f.packet_checksum = data[p + cdp::kFooterSize - 1];
  // Depends on DebugParseCDPHeader having stored the number for this packet. A mismatch is flagged
  // and the checksum is still tested.
  if (f.cdp_ftr_sequence_cntr != _cdpHeaderSequence) {
    debug.Print(kDebugErrors,
                "      DebugParseCDPFooter() Error - Header Sequence Number 0x%04x does not match "
                "Footer Sequence Number 0x%04x\n",
                _cdpHeaderSequence, f.cdp_ftr_sequence_cntr);
    Flag(errorFlag);
  }
  unsigned sum = 0;
  // Adds from data[0], so data must point to the start of the packet, not to the footer.
  for (int i = 0; i < p + cdp::kFooterSize - 1; i++) sum += data[i];
  sum &= 0xFF;
  // All bytes with the checksum must add up to 0 modulo 256. If the others sum to 0x1F3, the low
  // byte is 0xF3 and the checksum has to be 0x0D.
  if (((sum + f.packet_checksum) & 0xFF) != 0) {
    debug.Print(kDebugErrors,
                "      DebugParseCDPFooter() Error - packet_checksum error: sent 0x%02x, should "
                "have been 0x%02x\n",
                f.packet_checksum, cdp::PacketChecksum(sum));
    Flag(errorFlag);
  }
  if (nextPosition != nullptr) *nextPosition = p + cdp::kFooterSize;
  if (out != nullptr) *out = f;
  if (debug.IsOn(kDebugCdp)) {
    debug.Print(kDebugCdp, "\n");
    debug.Print(kDebugCdp, "   cdp_footer:\n");
    debug.Print(kDebugCdp, "      cdp_footer_id = 0x%02x\n", cdp::kFooterId);
    debug.Print(kDebugCdp, "      cdp_ftr_sequence_cntr = 0x%04x\n", f.cdp_ftr_sequence_cntr);
    debug.Print(kDebugCdp, "      packet_checksum = 0x%02x\n", f.packet_checksum);
  }
  return 1;
}

int CQRX8CaptionDecoder708::Debug608Data(uint8_t char1, uint8_t char2, int field) {
  // A null pair carries nothing to show and is the one case that returns 0.
  if (char1 == 0x80 && char2 == 0x80) return 0;
  // The top bit is parity and is removed before display. Fields are counted from 0 here, so field
  // 0 prints as 1.
  const int a = char1 & 0x7F, b = char2 & 0x7F, number = field + 1;
  // Two characters print as text, a pair led by a control code prints in hex, and a character with
  // a code behind it prints mixed: 0xC1 0x80 becomes A followed by 0x00.
  if (a >= 0x20 && b >= 0x20)
    debug.Print(kDebug608, "608 Field %d = %c %c\n", number, a, b);
  else if (a < 0x20)
    debug.Print(kDebug608, "608 Field %d = 0x%02x 0x%02x\n", number, a, b);
  else
    debug.Print(kDebug608, "608 Field %d = %c  (0x%02x)\n", number, a, b);
  return 1;
}

int CQRX8CaptionDecoder708::Debug708Data(const uint8_t* data, int count, int showBytes) {
  if (data == nullptr || count <= 0) return 1;
  if (showBytes && debug.IsOn(kDebug708)) {
    // Six characters per byte: the whole line, prefix and newline included,
    // stays within one 1024-byte debug line, so it shows the first 167 bytes.
    constexpr int kShown = 167;
    const int shown = count < kShown ? count : kShown;
    // The hex part takes 5 characters per byte and the text part 1. With 167 bytes, the separator,
    // the 14-character prefix and the newline the line has 1020 characters; one byte more would
    // make 1026 and no longer fit.
    char text[6 * kShown + 4 + 1];
    int len = 0;
    for (int i = 0; i < shown; i++)
      len += std::snprintf(text + len, sizeof text - len, "0x%02x ", data[i]);
    len += std::snprintf(text + len, sizeof text - len, " : ");
    for (int i = 0; i < shown; i++) text[len++] = Printable(data[i]);
    text[len] = '\0';
    debug.Print(kDebug708, "   708 Data = %s\n", text);
  }
  int q = 0;
  while (q < count) {
    q = DebugParse708CaptionChannelPacket(data, count, q);
    // 0 can signal failure because a packet that parses moves at least past its own header, so it
    // is never a valid next position.
    if (q == 0) break;
  }
  return 1;
}

int CQRX8CaptionDecoder708::DebugParse708CaptionChannelPacket(const uint8_t* data, int count,
                                                              int q) {
  if (data == nullptr || q < 0 || q >= count) {
    debug.Print(kDebugErrors, "ERROR: DebugParse708CaptionChannelPacket() - bad params\n");
    return 0;
  }
  const uint8_t h = data[q];
  // A header of 0x42 gives sequence 1 and size code 2, which is a packet of 4 bytes: the header
  // and 3 bytes of blocks.
  const int sequence = dtvcc::PacketSequence(h);
  const int code = dtvcc::PacketSizeCode(h);
  const int packetSize = dtvcc::PacketSize(h);
  const int byteCount = packetSize - 1;
  const int end = q + packetSize;
  // Checked before any block is read, so a packet that is cut off is reported and not dumped in
  // part.
  if (end > count) {
    debug.Print(kDebugErrors,
                "ERROR: DebugParse708CaptionChannelPacket() - the channel packet size (%d bytes) "
                "exceeds the remaining size of the data buffer (%d bytes)!\n",
                byteCount, count - q);
    return 0;
  }
  debug.Print(kDebug708, "\n");
  debug.Print(kDebug708,
              "   0x%02x: Packet Hdr, Seq Count = %d, Size ID = %d, Byte Count = %d\n", h,
              sequence, code, byteCount);
  int r = q + 1;
  while (r < end) {
    r = DebugParse708ServiceBlock(data, count, r);
    if (r == 0) return 0;
  }
  // The next packet is placed by the declared size, not by where the last block ended.
  return end;
}

int CQRX8CaptionDecoder708::DebugParse708ServiceBlock(const uint8_t* data, int count, int q) {
  if (data == nullptr || q < 0 || q >= count) {
    debug.Print(kDebugErrors, "ERROR: DebugParse708ServiceBlock() - bad params\n");
    return 0;
  }
  const uint8_t h = data[q];
  const int s = dtvcc::BlockService(h);
  const int z = dtvcc::BlockSize(h);
  int first, end;
  // A null header takes up one byte and the walk goes on behind it, whereas
  // ParseCaptionChannelPacket stops at it. Padding therefore shows up here byte by byte.
  if (h == dtvcc::kNullBlockHeader) {
    debug.Print(kDebug708, "      0x00: Null Service Block Header\n");
    return q + 1;
  }
  if (dtvcc::IsExtendedHeader(h)) {
    debug.Print(kDebug708, "      0x%02x: Extended Service Block Header, Block Size = %d bytes\n",
                h, z);
    if (q + 1 >= count) {
      // No service-number byte behind the header.
      debug.Print(kDebugErrors, "ERROR: DebugParse708ServiceBlock() - bad params\n");
      return 0;
    }
    const uint8_t e = data[q + 1];
    debug.Print(kDebug708, "         0x%02x: Extended Service Number = 0x%02x\n", e,
                dtvcc::ExtendedService(e));
    // The service number byte lies between header and data: with q at 1 and 4 data bytes, first is
    // 3 and end is 7. In a standard block they would be 2 and 6.
    first = q + 2;
    end = q + 2 + z;
  } else {
    debug.Print(kDebug708, "      0x%02x: Standard Service Block, Service = 0x%02x, Size = %d\n",
                h, s, z);
    first = q + 1;
    end = q + 1 + z;
  }
  for (int r = first; r < end;) {
    const int left = count - r;
    // Service 0 serves as the command printer for every block, whatever service the block is for.
    // Once the data has run out, the start of the buffer is passed with a length of 0, so that no
    // pointer beyond the buffer is formed.
    const int n = _services[0].DebugParseCommand(left > 0 ? data + r : data, left > 0 ? left : 0);
    // A length below 1 would keep the loop in place, so it ends the dump.
    if (n < 1) return 0;
    r += n;
  }
  return end;
}

void CQRX8CaptionDecoder708::DebugHexDump(const uint8_t* data, int count, uint32_t category,
                                          const char* prefix) {
  if (data == nullptr || count <= 0) return;
  // Splits the data into lines of 16 bytes: 40 bytes give lines of 16, 16 and 8.
  for (int i = 0; i < count; i += 16)
    DebugHexDumpLine(data + i, count - i < 16 ? count - i : 16, category, prefix);
}

void CQRX8CaptionDecoder708::DebugHexDumpLine(const uint8_t* data, int count, uint32_t category,
                                              const char* prefix) {
  if (data == nullptr) return;
  // Keeps the count within the two line buffers below.
  if (count > 256) count = 256;
  if (count <= 0) return;
  if (!debug.IsOn(category)) return;
  // Five characters per byte, with extra room for the blanks that fill up a short line and for the
  // terminator.
  char hex[256 * 5 + 16 * 5 + 1];
  char chars[256 + 1];
  int len = 0;
  for (int i = 0; i < count; i++)
    len += std::snprintf(hex + len, sizeof hex - len, "0x%02x ", data[i]);
  // A line of fewer than 16 bytes is filled with five blanks for each missing one, so that the
  // character column lines up with the full lines above.
  for (int i = count; i < 16; i++) len += std::snprintf(hex + len, sizeof hex - len, "     ");
  for (int i = 0; i < count; i++) chars[i] = Printable(data[i]);
  chars[count] = '\0';
  if (prefix != nullptr)
    debug.Print(category, "   %s%s : %s\n", prefix, hex, chars);
  else
    debug.Print(category, "   %s : %s\n", hex, chars);
}
