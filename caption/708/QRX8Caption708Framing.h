// CEA-708 DTVCC framing: the caption channel packet header and the service
// block header, as named fields with the helpers that build and read them.
// The packet and block builders, the CDP decoder's packet assembly, cutting
// and dumps, the service's command queueing, the service-block queue and the
// 708-to-708 re-packer all frame their bytes through here.
#pragma once

#include <cstdint>

namespace dtvcc {

// ---- Caption channel packet header ----
// sequence_number in bits 7-6, packet_size_code in bits 5-0. The code counts
// the packet's bytes in pairs, header included; code 0 stands for 128 bytes.
constexpr int kSequenceShift = 6;
constexpr int kSequenceMask = 0x03;
constexpr int kSizeCodeMask = 0x3F;
constexpr int kMaxPacketSize = 128;  // header included
constexpr int kMaxPacketData = 127;  // bytes behind the header

// The header of a packet holding dataBytes (1..127) behind it. A packet is
// an even number of bytes, so dataBytes is odd; an even count is announced
// one byte short.
constexpr uint8_t PacketHeader(int sequence, int dataBytes) {
  return static_cast<uint8_t>((sequence & kSequenceMask) << kSequenceShift |
                              (((dataBytes + 1) / 2) & kSizeCodeMask));
}
constexpr int PacketSequence(uint8_t header) { return header >> kSequenceShift; }
constexpr int PacketSizeCode(uint8_t header) { return header & kSizeCodeMask; }
// The bytes the header announces, itself included: 2 to 126, or 128.
constexpr int PacketSize(uint8_t header) {
  return PacketSizeCode(header) == 0 ? kMaxPacketSize : 2 * PacketSizeCode(header);
}

// ---- Service block header ----
// service_number in bits 7-5, block_size (data bytes behind the header) in
// bits 4-0. Service number 7 marks the extended header, whose second byte
// carries the service number 7..63 in bits 5-0. A header of service 0 (the
// null header 0x00 among them) ends the blocks of a packet.
constexpr int kServiceShift = 5;
constexpr int kBlockSizeMask = 0x1F;
constexpr int kMaxBlockSize = 31;
constexpr int kMaxStandardService = 6;
constexpr int kExtendedService = 7;
constexpr int kExtendedServiceMask = 0x3F;
constexpr uint8_t kNullBlockHeader = 0x00;

constexpr int BlockService(uint8_t header) { return header >> kServiceShift; }
constexpr int BlockSize(uint8_t header) { return header & kBlockSizeMask; }
constexpr bool IsExtendedHeader(uint8_t header) {
  return BlockService(header) == kExtendedService;
}
// The service number in the second byte of an extended header.
constexpr int ExtendedService(uint8_t second) { return second & kExtendedServiceMask; }
// Header bytes of a block by its first byte, and of a block of a service.
constexpr int HeaderLength(uint8_t header) { return IsExtendedHeader(header) ? 2 : 1; }
constexpr int HeaderLengthFor(int service) { return service > kMaxStandardService ? 2 : 1; }
// The first header byte with another block size.
constexpr uint8_t WithBlockSize(uint8_t header, int size) {
  return static_cast<uint8_t>((header & ~kBlockSizeMask) | (size & kBlockSizeMask));
}

// Writes the header of a block of service with size data bytes at to (room
// for two bytes); gives the header's length. Services up to 6 take the one
// byte form (service bits masked to three), all others the extended form.
inline int WriteBlockHeader(uint8_t* to, int service, int size) {
  if (service <= kMaxStandardService) {
    to[0] = static_cast<uint8_t>((service & 7) << kServiceShift | (size & kBlockSizeMask));
    return 1;
  }
  to[0] = static_cast<uint8_t>(kExtendedService << kServiceShift | (size & kBlockSizeMask));
  to[1] = static_cast<uint8_t>(service & kExtendedServiceMask);
  return 2;
}

}  // namespace dtvcc
