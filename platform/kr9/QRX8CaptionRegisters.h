// Registers of the card's caption hardware and their bit fields, as the
// converter drives them and the simulated card answers them.
#pragma once

#include <cstdint>

namespace qrx8reg {

// 21: video status; bit 21 names the field cross-down conversion keeps (set:
// field 2).
constexpr uint32_t kFieldStatus = 21;
constexpr uint32_t kFieldStatusField2 = 1u << 21;

// 88: caption hardware set-up, written once at start.
constexpr uint32_t kCaptionSetup = 88;
constexpr uint32_t kCaptionSetupValue = 24;

// 131: bits 27-24 the conversion of the video path (1 down, 2 up, 4 cross-down,
// 8 cross-up).
constexpr uint32_t kConversion = 131;
constexpr uint32_t kConversionShift = 24;
constexpr uint32_t kConversionMask = 0xFu << kConversionShift;

// 152 and 153: the line-21 pair captured on field 1 and field 2. Bit 16 marks
// a valid pair, bits 15-8 and 7-0 are its two bytes as received; bits 31-30
// of 152 are the frame's 608 buffer number.
constexpr uint32_t kField1Pair = 152;
constexpr uint32_t kField2Pair = 153;
constexpr uint32_t kPairValid = 1u << 16;
constexpr uint32_t kPairValidShift = 16;
constexpr uint32_t kPairBytes = 0xFFFFu;
constexpr uint32_t kPairBufferShift = 30;

// 154: bit 16 switches the card's caption translator on.
constexpr uint32_t kTranslatorSwitch = 154;
constexpr uint32_t kTranslatorSwitchShift = 16;
constexpr uint32_t kTranslatorSwitchBit = 1u << kTranslatorSwitchShift;

// 157: bit 0 set when an incoming CDP arrived this frame.
constexpr uint32_t kAncPresent = 157;
constexpr uint32_t kAncPresentBit = 1u;

// 159: ANC extractor. Bits 19-18 (the card's) name the incoming buffer of the
// frame; a write of buffer << 16 | index << 8 selects a byte, which the next
// read gives in bits 7-0. Byte 0 of a buffer is its byte count.
constexpr uint32_t kAncExtractor = 159;
constexpr uint32_t kAncExtractorBufferShift = 18;
constexpr uint32_t kAncExtractorBuffer = 3u << kAncExtractorBufferShift;
constexpr uint32_t kAncExtractorSelectShift = 16;
constexpr uint32_t kAncExtractorIndexShift = 8;

// 160: ANC inserter control. Bit 30 (the card's) is the cross-up buffer
// parity; a write with bit 25 set inserts the packet built in the buffer last
// written through 162, with the data count in bits 23-16, DID 15-8, SDID 7-0.
constexpr uint32_t kAncControl = 160;
constexpr uint32_t kAncControlParityShift = 30;
constexpr uint32_t kAncControlParity = 1u << kAncControlParityShift;
constexpr uint32_t kAncControlInsert = 1u << 25;
constexpr uint32_t kAncControlCountShift = 16;
constexpr uint32_t kAncControlDidShift = 8;

// 161: ANC inserter command, written before each insert.
constexpr uint32_t kAncCommand = 161;
constexpr uint32_t kAncCommandValue = 9;

// 162: ANC inserter data: buffer << 16 | index << 8 | byte.
constexpr uint32_t kAncInserterData = 162;
constexpr uint32_t kAncInserterBufferShift = 16;
constexpr uint32_t kAncInserterIndexShift = 8;

constexpr uint32_t kBufferMask = 3u;  // four buffers each way

}  // namespace qrx8reg
