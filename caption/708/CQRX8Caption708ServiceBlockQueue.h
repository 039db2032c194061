// First-in-first-out ring of whole CEA-708 service blocks (header and data),
// one per 608 channel translator and one per received 708 service.
#pragma once

#include <cstdint>

#include "caption/708/QRX8Caption708Framing.h"

class CQRX8Caption708ServiceBlockQueue {
 public:
  static constexpr int kRingSize = 1024;  // one byte stays free: 1023 held at most

  CQRX8Caption708ServiceBlockQueue();
  virtual ~CQRX8Caption708ServiceBlockQueue();

  virtual void Clear();
  // Tag used in messages: 0..8 the 608 channel, 9 + n the 708 service n.
  virtual void SetChannel(int tag);
  // Appends one whole block; its size must match what its header declares.
  virtual int AddServiceBlockToQueue(const uint8_t* block, int size);
  // Describes the oldest block without removing it; each output may be null.
  virtual int PeekServiceBlock(int* totalSize, int* blockSize, int* serviceNumber, int* extended);
  // Removes the oldest block. out must hold 33 bytes (header and data).
  virtual int GetServiceBlock(uint8_t* out);
  // Removes the oldest block, copying its data only. out must hold 31 bytes.
  virtual int GetServiceBlockData(uint8_t* out);
  virtual const char* GetChannelName();
  bool IsEmpty() const { return writeIndex == readIndex; }

 private:
  int Held() const { return (writeIndex - readIndex + kRingSize) % kRingSize; }
  // Header length of the oldest block.
  int HeaderLength() const { return dtvcc::HeaderLength(ring[readIndex]); }
  void CopyOut(int from, uint8_t* out, int count) const;

  uint8_t ring[kRingSize];
  int writeIndex;
  int readIndex;
  int channel;
};
