/*
 * Keeps caption service blocks back to back in a byte ring, with no lengths stored beside them:
 * the header of each block tells where the next one starts. Blocks enter whole or not at all, and
 * the two get calls take the oldest one out, with or without its header, while a peek leaves the
 * indexes alone. Equal indexes mean an empty ring, so a write must never bring writeIndex level
 * with readIndex.
 */
#include "caption/708/CQRX8Caption708ServiceBlockQueue.h"

#include <cstdio>
#include <cstring>

CQRX8Caption708ServiceBlockQueue::CQRX8Caption708ServiceBlockQueue() : ring{}, channel(-1) {
  Clear();
}

CQRX8Caption708ServiceBlockQueue::~CQRX8Caption708ServiceBlockQueue() {}

// Moving the indexes is enough: the old bytes stay in the ring but are no longer reachable. The
// channel tag is kept.
void CQRX8Caption708ServiceBlockQueue::Clear() {
  writeIndex = 0;
  readIndex = 0;
}

void CQRX8Caption708ServiceBlockQueue::SetChannel(int tag) { channel = tag; }


// Copies count bytes starting at ring position from, wrapping at the end.
void CQRX8Caption708ServiceBlockQueue::CopyOut(int from, uint8_t* out, int count) const {
  // With from 1020 and count 10, four bytes come from the end of the ring and six from its start.
  const int first = count < kRingSize - from ? count : kRingSize - from;
  // Blocks are at most 33 bytes: byte copies, not library calls.
  for (int i = 0; i < first; ++i) out[i] = ring[from + i];
  for (int i = first; i < count; ++i) out[i] = ring[i - first];
}

int CQRX8Caption708ServiceBlockQueue::AddServiceBlockToQueue(const uint8_t* block, int size) {
  if (size < 1 || size >= kRingSize) {
    std::printf("AddServiceBlockToQueue: ERROR - Service Block Size (%d bytes) too large!\n", size);
    return 0;
  }
  if (block == nullptr) return 0;
  // Peek and Get walk the ring by the headers, so a block that disagrees with
  // its own header would turn the data behind it into headers.
  const int declared = dtvcc::BlockSize(block[0]) + dtvcc::HeaderLength(block[0]);
  if (size != declared) {
    std::printf(
        "AddServiceBlockToQueue: ERROR - %s Service Block Size (%d bytes) does not match its "
        "header (%d bytes)!\n",
        GetChannelName(), size, declared);
    return 0;
  }
  // Equal indexes give 1024 here, the empty ring. With writeIndex 1000 and readIndex 10, free is
  // 34: a 33-byte block fits and moves writeIndex to 9, one short of readIndex.
  const int free =
      writeIndex < readIndex ? readIndex - writeIndex : readIndex - writeIndex + kRingSize;
  if (size >= free) {
    std::printf("AddServiceBlockToQueue: ERROR - %s Queue Full!\n", GetChannelName());
    return 0;
  }
  const int first = size < kRingSize - writeIndex ? size : kRingSize - writeIndex;
  for (int i = 0; i < first; ++i) ring[writeIndex + i] = block[i];
  for (int i = first; i < size; ++i) ring[i - first] = block[i];
  writeIndex = (writeIndex + size) % kRingSize;
  return 1;
}

int CQRX8Caption708ServiceBlockQueue::PeekServiceBlock(int* totalSize, int* blockSize,
                                                      int* serviceNumber, int* extended) {
  const int held = Held();
  if (held == 0) return 0;
  const uint8_t h = ring[readIndex];
  const int headerLength = HeaderLength();
  const int size = dtvcc::BlockSize(h);
  // Unlike the get calls, this leaves an incomplete block in place; the outputs stay unwritten.
  if (size + headerLength > held) return 0;
  const int isExtended = headerLength == 2;
  const int service = isExtended ? dtvcc::ExtendedService(ring[(readIndex + 1) % kRingSize])
                                 : dtvcc::BlockService(h);
  if (totalSize) *totalSize = size + headerLength;
  if (blockSize) *blockSize = size;
  if (serviceNumber) *serviceNumber = service;
  if (extended) *extended = isExtended;
  return 1;
}

int CQRX8Caption708ServiceBlockQueue::GetServiceBlock(uint8_t* out) {
  const int held = Held();
  if (held == 0 || out == nullptr) return 0;
  const int total = dtvcc::BlockSize(ring[readIndex]) + HeaderLength();
  // The next header can't be located from a block that runs past the held bytes, so the whole
  // queue is dropped.
  if (total > held) {  // never take more than the ring holds
    readIndex = writeIndex;
    return 0;
  }
  CopyOut(readIndex, out, total);
  readIndex = (readIndex + total) % kRingSize;
  return total;
}

// Returns the data size, so a block that declares no data is removed and yields 0, just as an
// empty queue does.
int CQRX8Caption708ServiceBlockQueue::GetServiceBlockData(uint8_t* out) {
  const int held = Held();
  if (held == 0 || out == nullptr) return 0;
  const int headerLength = HeaderLength();
  const int size = dtvcc::BlockSize(ring[readIndex]);
  if (size + headerLength > held) {
    readIndex = writeIndex;
    return 0;
  }
  CopyOut((readIndex + headerLength) % kRingSize, out, size);
  readIndex = (readIndex + headerLength + size) % kRingSize;
  return size;
}

const char* CQRX8Caption708ServiceBlockQueue::GetChannelName() {
  static const char* const kNames[] = {"[CC1]",   "[CC2]",   "[CC3]",   "[CC4]", "[Text1]",
                                       "[Text2]", "[Text3]", "[Text4]", "[XDS]", "[0]",
                                       "[1]",     "[2]",     "[3]",     "[4]",   "[5]",
                                       "[6]",     "[7]",     "[8]",     "[9]"};
  // Service 1 has tag 10 and shows as "[1]"; tags past 18, and the initial -1, give an empty name.
  if (channel < 0 || channel >= static_cast<int>(sizeof kNames / sizeof kNames[0])) return "";
  return kNames[channel];
}
