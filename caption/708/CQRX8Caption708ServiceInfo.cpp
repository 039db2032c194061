/*
 * Holds the service records in a fixed table indexed by slot, and tracks which slots may differ
 * from their reset state. The touched mask lets resets, counts, searches and table-to-table copies
 * skip the other slots, so code that writes a record must also call Touch. That call moves the
 * generation on as well, which tells users of the records that anything derived from them is
 * stale. The index is separate from both: it remembers where a walk over the active services
 * stands.
 */
#include "caption/708/CQRX8Caption708ServiceInfo.h"

#include <cstring>

// All touched bits start set so that Init visits every slot. The zeroed block gives each
// line21Field 0, so the resets then clear all the bits again.
CQRX8Caption708ServiceInfo::CQRX8Caption708ServiceInfo()
    : index(0), block{}, touched(~uint64_t{0}), generation(0) {
  SetDebugFlags(0);
  SetDebugPrintFunction(nullptr);
  SetDebugFlagShift(0);
  Init();
}

CQRX8Caption708ServiceInfo::~CQRX8Caption708ServiceInfo() {}

int CQRX8Caption708ServiceInfo::Init() {
  block.bChange = 1;
  // Untouched slots are at their reset record already.
  for (int slot = NextTouched(0); slot >= 0; slot = NextTouched(slot + 1)) ResetService(slot);
  return 1;
}


// Puts the slot back to an inactive English service numbered after the slot itself.
int CQRX8Caption708ServiceInfo::ResetService(int slot) {
  if (!InRange(slot)) return 0;
  ServiceRecord& r = block.services[slot];
  ++generation;
  r.active = 0;
  r.serviceNumber = slot;
  std::memcpy(r.language, "eng", 3);
  r.digitalCC = slot != 0;  // slot 0 is the line-21 service
  r.easyReader = 0;
  r.wideAspect = 0;
  // The reset keeps line21Field.
  if (r.line21Field == 0) {
    // A clear bit promises the complete reset record, including line21Field 0. A slot with a
    // nonzero field therefore has to stay touched, or a later copy between tables would skip it.
    touched &= ~(uint64_t{1} << slot);
  } else {
    Touch(slot);
  }
  return 1;
}

int CQRX8Caption708ServiceInfo::SetServiceInfo(const ServiceInfoBlock* other) {
  if (other == nullptr) return 0;
  // Compared before the copy, since afterwards both sides would be equal.
  const int changed = IsDifferent(other);
  if (other != &block) {
    block = *other;
    // A bare block doesn't tell which of its slots are at their defaults, so all count as touched.
    touched = ~uint64_t{0};
  }
  if (changed) {
    index = 0;
    block.bChange = 1;
    ++generation;
  }
  return changed;
}

int CQRX8Caption708ServiceInfo::SetServiceInfo(const CQRX8Caption708ServiceInfo& other) {
  if (&other == this) return SetServiceInfo(&block);
  // A slot neither table touched is the same reset record in both.
  const uint64_t either = touched | other.touched;
  int changed = 0;
  // m &= m - 1 clears the lowest set bit. If slots 0 and 3 are touched here and 3 and 5 in the
  // other table, slots 0, 3 and 5 are compared, up to the first difference.
  for (uint64_t m = either; m != 0 && !changed; m &= m - 1) {
    const int slot = __builtin_ctzll(m);
    changed = IsServiceDifferent(slot, &other.block.services[slot]);
  }
  // For equal tables the other's flag is taken over as it is; a difference sets it to 1 further
  // down.
  block.bChange = other.block.bChange;
  for (uint64_t m = either; m != 0; m &= m - 1) {
    const int slot = __builtin_ctzll(m);
    block.services[slot] = other.block.services[slot];
  }
  // Every slot now matches the other table, so its mask holds here too. Slots touched only on this
  // side have just received the other's reset record.
  touched = other.touched;
  if (changed) {
    index = 0;
    block.bChange = 1;
    ++generation;
  }
  return changed;
}

// Points into the live table, so later changes show through it.
const ServiceInfoBlock* CQRX8Caption708ServiceInfo::GetServiceInfoData() const { return &block; }

int CQRX8Caption708ServiceInfo::IsDifferent(const ServiceInfoBlock* other) const {
  if (other == nullptr) return 0;
  for (int slot = 0; slot < kServices; ++slot) {
    if (IsServiceDifferent(slot, &other->services[slot])) return 1;
  }
  return 0;
}

// Field by field: the padding around language and line21Field is not data.
int CQRX8Caption708ServiceInfo::IsServiceDifferent(int slot, const ServiceRecord* r) const {
  if (r == nullptr || !InRange(slot)) return 0;
  const ServiceRecord& s = block.services[slot];
  return s.active != r->active || s.serviceNumber != r->serviceNumber ||
         s.line21Field != r->line21Field || s.digitalCC != r->digitalCC ||
         s.easyReader != r->easyReader || s.language[0] != r->language[0] ||
         s.language[1] != r->language[1] || s.language[2] != r->language[2] ||
         s.wideAspect != r->wideAspect;
}

// The record is stored as given: its serviceNumber isn't checked against the slot. The slot counts
// as touched even when nothing changed.
int CQRX8Caption708ServiceInfo::SetServiceRecord(int slot, const ServiceRecord* record) {
  if (record == nullptr || !InRange(slot)) return 0;
  block.services[slot] = *record;
  Touch(slot);
  return 1;
}

const ServiceRecord* CQRX8Caption708ServiceInfo::GetServiceRecord(int slot) const {
  return InRange(slot) ? &block.services[slot] : nullptr;
}

// Counts from the given slot, itself included, up to 63. Untouched slots are inactive, so skipping
// them can't change the result.
int CQRX8Caption708ServiceInfo::CountActiveServices(int from) const {
  if (!InRange(from)) return 0;
  int n = 0;
  for (int slot = NextTouched(from); slot >= 0; slot = NextTouched(slot + 1)) {
    n += block.services[slot].active != 0;
  }
  return n;
}

int CQRX8Caption708ServiceInfo::ResetIndex() {
  index = 0;
  return 1;
}

int CQRX8Caption708ServiceInfo::GetIndex() const { return index; }

// With slots 2 and 7 active and the index at 0, true finds 2, then false finds 7, then false
// returns -1 and puts the index back to 0. Passing true while the index is at 7 gives 7 again, so
// a walk can resume at the slot where it stopped.
int CQRX8Caption708ServiceInfo::FindActiveService(bool fromCurrent) {
  for (int slot = NextTouched(fromCurrent ? index : index + 1); slot >= 0;
       slot = NextTouched(slot + 1)) {
    if (block.services[slot].active) {
      index = slot;
      return slot;
    }
  }
  index = 0;
  return -1;
}

// Setting the value already held succeeds without a new generation, so whatever was built from the
// records stays valid.
int CQRX8Caption708ServiceInfo::SetActive(int slot, int value) {
  if (!InRange(slot)) return 0;
  if (block.services[slot].active == value) return 1;
  block.services[slot].active = value;
  Touch(slot);
  return 1;
}

int CQRX8Caption708ServiceInfo::SetActiveServices(int slot0, uint64_t others) {
  // Slot 0 takes its value from slot0 alone, so bit 0 of the mask is dropped.
  others &= ~uint64_t{1};
  // An untouched slot is inactive already; only those touched or to be set
  // can change.
  const uint64_t slots = touched | others | (slot0 != 0 ? 1u : 0u);
  for (uint64_t m = slots; m != 0; m &= m - 1) {
    const int slot = __builtin_ctzll(m);
    // With slot0 1, others 0x0C and slot 5 active before, slots 0, 2 and 3 become active and slot
    // 5 inactive. Slots that already hold their value leave the generation alone.
    SetActive(slot, slot == 0 ? slot0 : static_cast<int>((others >> slot) & 1));
  }
  return 1;
}

// An out-of-range slot reads as 0, the same as an inactive one.
int CQRX8Caption708ServiceInfo::GetActive(int slot) const {
  return InRange(slot) ? block.services[slot].active : 0;
}

int CQRX8Caption708ServiceInfo::SetEasyReader(int slot, int value) {
  if (!InRange(slot)) return 0;
  if (block.services[slot].easyReader == value) return 1;
  block.services[slot].easyReader = value;
  Touch(slot);
  return 1;
}

int CQRX8Caption708ServiceInfo::GetEasyReader(int slot) const {
  return InRange(slot) ? block.services[slot].easyReader : 0;
}

int CQRX8Caption708ServiceInfo::SetWideAspect(int slot, int value) {
  if (!InRange(slot)) return 0;
  if (block.services[slot].wideAspect == value) return 1;
  block.services[slot].wideAspect = value;
  Touch(slot);
  return 1;
}

int CQRX8Caption708ServiceInfo::GetWideAspect(int slot) const {
  return InRange(slot) ? block.services[slot].wideAspect : 0;
}

int CQRX8Caption708ServiceInfo::SetDigitalCC(int slot, int value) {
  if (!InRange(slot)) return 0;
  if (block.services[slot].digitalCC == value) return 1;
  block.services[slot].digitalCC = value;
  Touch(slot);
  return 1;
}

int CQRX8Caption708ServiceInfo::GetDigitalCC(int slot) const {
  return InRange(slot) ? block.services[slot].digitalCC : 0;
}

// Gives the number stored in the record, which SetServiceRecord can make differ from the slot.
int CQRX8Caption708ServiceInfo::GetServiceNumber(int slot) const {
  return InRange(slot) ? block.services[slot].serviceNumber : 0;
}

int CQRX8Caption708ServiceInfo::SetLanguage(int slot, const uint8_t* language) {
  if (language == nullptr || !InRange(slot)) return 0;
  std::memcpy(block.services[slot].language, language, 3);
  Touch(slot);  // a new generation even for the same code
  return 1;
}

// Writes exactly three bytes and no terminator; on failure the output is left as it was.
int CQRX8Caption708ServiceInfo::GetLanguage(int slot, uint8_t* language) const {
  if (language == nullptr || !InRange(slot)) return 0;
  std::memcpy(language, block.services[slot].language, 3);
  return 1;
}

// Doesn't move the generation, because the flag is not part of any record.
int CQRX8Caption708ServiceInfo::SetChange(int change) {
  block.bChange = change;
  return 1;
}

int CQRX8Caption708ServiceInfo::GetChange() const { return block.bChange; }

int CQRX8Caption708ServiceInfo::SetDebugFlags(uint32_t flags) {
  debug.debugFlags = flags;
  return 1;
}

void CQRX8Caption708ServiceInfo::SetDebugPrintFunction(DebugPrintFunction function) {
  debug.debugPrintFunction = function;
}

void CQRX8Caption708ServiceInfo::SetDebugFlagShift(uint32_t shift) { debug.debugFlagShift = shift; }

void CQRX8Caption708ServiceInfo::DebugPrint() const {
  // Tested up front so that the walk over all the slots costs nothing while this output is off.
  if (!debug.IsOn(kDebugServiceInfo)) return;
  debug.Print(kDebugServiceInfo, "      bChange: %s\n", block.bChange ? "true" : "false");
  debug.Print(kDebugServiceInfo, "      Services:\n");
  for (int slot = 0; slot < kServices; ++slot) {
    const ServiceRecord& r = block.services[slot];
    if (!r.active) continue;
    // The language bytes are not NUL-terminated; a 0 byte shows as a space.
    const auto shown = [](uint8_t c) { return c == 0 ? ' ' : static_cast<char>(c); };
    debug.Print(kDebugServiceInfo, "         %02d: active  '%c%c%c'  %s %s %s\n", r.serviceNumber,
                shown(r.language[0]), shown(r.language[1]), shown(r.language[2]),
                r.digitalCC ? "digitalCC" : "", r.easyReader ? "EasyReader" : "",
                r.wideAspect ? "WideAspect" : "");
  }
}
