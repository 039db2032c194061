// The 64 caption services a ccsvcinfo section describes, with the change flag
// and the iteration index that spreads more than 15 active services over
// successive CDPs.
#pragma once

#include <cstdint>

#include "caption/708/CQRX8CaptionDebug.h"
#include "caption/708/QRX8CaptionTypes.h"

// One caption service as a ccsvcinfo entry describes it.
struct ServiceRecord {
  int32_t active;         // 1 = announced
  int32_t serviceNumber;
  uint8_t language[3];    // ISO 639 code as sent, not NUL-terminated
  int32_t digitalCC;      // 1 = CEA-708 service, 0 = line-21 service
  uint8_t line21Field;    // carried by whole-record copies, never sent
  int32_t easyReader;
  int32_t wideAspect;
};

// What tables hand each other whole: the change flag and the 64 records.
struct ServiceInfoBlock {
  int32_t bChange;
  ServiceRecord services[64];
};

class CQRX8Caption708ServiceInfo {
 public:
  static constexpr int kServices = 64;

  CQRX8Caption708ServiceInfo();
  virtual ~CQRX8Caption708ServiceInfo();

  int Init();
  int ResetService(int slot);

  // Takes another table's block; 1 when it differed (index restarts, change
  // flag set), 0 when equal or null.
  int SetServiceInfo(const ServiceInfoBlock* block);
  // The same for another table's block, comparing and copying only the slots
  // either table has touched since they were last at their defaults.
  int SetServiceInfo(const CQRX8Caption708ServiceInfo& other);
  const ServiceInfoBlock* GetServiceInfoData() const;
  int IsDifferent(const ServiceInfoBlock* block) const;
  int IsServiceDifferent(int slot, const ServiceRecord* record) const;

  int SetServiceRecord(int slot, const ServiceRecord* record);
  const ServiceRecord* GetServiceRecord(int slot) const;

  int CountActiveServices(int from) const;
  int ResetIndex();
  int GetIndex() const;
  // Puts the index where a walk over the same records left it before.
  void RestoreIndex(int slot) { index = slot; }
  // Changes whenever a record may have changed: what is made of the records
  // keeps while it stays the same (the change flag and the index are not
  // records).
  uint64_t GetGeneration() const { return generation; }
  // First active slot at the index (true) or after it (false); -1 and the
  // index back at 0 when there is none.
  int FindActiveService(bool fromCurrent);

  int SetActive(int slot, int value);
  // As SetActive(slot, 0) for every slot, then SetActive(0, slot0) and
  // SetActive(s, 1) for each bit s (1..63) of others.
  int SetActiveServices(int slot0, uint64_t others);
  int GetActive(int slot) const;
  int SetEasyReader(int slot, int value);
  int GetEasyReader(int slot) const;
  int SetWideAspect(int slot, int value);
  int GetWideAspect(int slot) const;
  int SetDigitalCC(int slot, int value);
  int GetDigitalCC(int slot) const;
  int GetServiceNumber(int slot) const;
  int SetLanguage(int slot, const uint8_t* language);
  int GetLanguage(int slot, uint8_t* language) const;

  int SetChange(int change);
  int GetChange() const;

  int SetDebugFlags(uint32_t flags);
  void SetDebugPrintFunction(DebugPrintFunction function);
  void SetDebugFlagShift(uint32_t shift);
  void DebugPrint() const;

 private:
  static bool InRange(int slot) { return slot >= 0 && slot < kServices; }
  void Touch(int slot) {
    touched |= uint64_t{1} << slot;
    ++generation;
  }
  // The first touched slot at or above from, or -1.
  int NextTouched(int from) const {
    if (from >= kServices) return -1;
    const uint64_t left = touched >> from;
    return left == 0 ? -1 : from + __builtin_ctzll(left);
  }

  int index;
  ServiceInfoBlock block;
  // Bit s clear: slot s holds its reset record with line21Field 0. Most
  // frames touch one or two slots, so the per-frame work follows these.
  uint64_t touched;
  uint64_t generation;
  CQRX8CaptionDebug debug;
};
