/*
 * Holds caption byte pairs in a ring of kSlots entries until the reader takes them.
 * Add608DataToQueue writes at writeIndex and Get608DataFromQueue reads at readIndex; equal indexes
 * mean empty. Nothing here locks, so callers on different threads must serialise their calls.
 */
#include "caption/708/CQRX8Caption608DataQueue.h"

#include <cstdio>

CQRX8Caption608DataQueue::CQRX8Caption608DataQueue() : pairs{}, field(0) { Clear(); }

CQRX8Caption608DataQueue::~CQRX8Caption608DataQueue() {}

void CQRX8Caption608DataQueue::Clear() {
  writeIndex = 0;
  readIndex = 0;
}

void CQRX8Caption608DataQueue::SetField(int f) {
  if (f == 1 || f == 2) field = f;
}

int CQRX8Caption608DataQueue::Add608DataToQueue(uint8_t byte1, uint8_t byte2, int valid) {
  // Counts free slots across the wrap. An empty ring gives 10; with writeIndex 9 and readIndex 0
  // it gives 1, and the pair is refused, because filling that slot would make the indexes equal
  // and read as empty.
  const int free = writeIndex < readIndex ? readIndex - writeIndex : readIndex - writeIndex + kSlots;
  if (free < 2) {
    std::printf("Add608DataToQueue: ERROR - %s Queue Full!\n", GetFieldName());
    return 0;
  }
  pairs[writeIndex] = Caption608Data{valid, byte1, byte2};
  writeIndex = (writeIndex + 1) % kSlots;
  return 1;
}

int CQRX8Caption608DataQueue::Get608DataFromQueue(uint8_t* byte1, uint8_t* byte2, int* valid) {
  Caption608Data pair{0, 0x80, 0x80};
  int result = 0;
  if (writeIndex != readIndex) {
    pair = pairs[readIndex];
    readIndex = (readIndex + 1) % kSlots;
    result = 1;
  }
  if (byte1) *byte1 = pair.char1;
  if (byte2) *byte2 = pair.char2;
  if (valid) *valid = pair.valid;
  return result;
}

int CQRX8Caption608DataQueue::IsEmpty() { return writeIndex == readIndex; }

int CQRX8Caption608DataQueue::IsFull() { return (writeIndex + 1) % kSlots == readIndex; }

const char* CQRX8Caption608DataQueue::GetFieldName() {
  if (field == 1) return "[Field 1]";
  if (field == 2) return "[Field 2]";
  return "??";
}
