// First-in-first-out queue of the CEA-608 byte pairs of one field.
#pragma once

#include <cstdint>

#include "caption/708/QRX8CaptionTypes.h"

class CQRX8Caption608DataQueue {
 public:
  static constexpr int kSlots = 10;  // one slot stays free: 9 pairs held at most

  CQRX8Caption608DataQueue();
  virtual ~CQRX8Caption608DataQueue();

  virtual void Clear();
  // 1 or 2; any other value is ignored.
  virtual void SetField(int field);
  virtual int Add608DataToQueue(uint8_t byte1, uint8_t byte2, int valid);
  // The oldest pair; an empty queue gives 0x80 0x80, valid 0 and result 0.
  virtual int Get608DataFromQueue(uint8_t* byte1, uint8_t* byte2, int* valid);
  virtual int IsEmpty();
  virtual int IsFull();
  virtual const char* GetFieldName();

 private:
  Caption608Data pairs[kSlots];
  int writeIndex;
  int readIndex;
  int field;
};
