/*
 * Stores values back to back at the cursor. Values end up in Put, which checks the room, copies
 * the bytes and calls Advance. Advance moves the cursor and the base class's byte count together,
 * even for bytes that were not stored, so one HasOverflowed test after the last write is enough.
 */
#include "classes/config/serialization/MemorySerializer.h"

#include <arpa/inet.h>

#include <cstdint>
#include <cstring>

#include "classes/config/serialization/Serializable.h"

MemorySerializer::MemorySerializer(int f, unsigned char* buffer, unsigned char* e, int netOrder)
    : Serializer(f), cursor(buffer), start(buffer), end(e), networkOrder(netOrder), overflow(false) {}

MemorySerializer::~MemorySerializer() {}

bool MemorySerializer::IsAtEnd() const {
  return reinterpret_cast<uintptr_t>(cursor) >= reinterpret_cast<uintptr_t>(end);
}

long MemorySerializer::GetRemaining() const {
  return static_cast<long>(reinterpret_cast<uintptr_t>(end) - reinterpret_cast<uintptr_t>(cursor));
}

// With 2 bytes left, a 4-byte value stores nothing, sets the flag and leaves the cursor 2 past the
// end. From then on the c <= e test refuses further values, where e - c alone would wrap and seem
// to offer room.
void MemorySerializer::Put(const void* bytes, unsigned n) {
  const uintptr_t c = reinterpret_cast<uintptr_t>(cursor);
  const uintptr_t e = reinterpret_cast<uintptr_t>(end);
  // Without an end the owner vouches for the room, as the sizer promised it.
  const bool fits = cursor != nullptr && (end == nullptr || (c <= e && e - c >= n));
  if (fits) {
    // An empty block may come with a null pointer, which memcpy must not be given even for 0
    // bytes.
    if (n != 0) memcpy(cursor, bytes, n);
  } else {
    overflow = true;
  }
  Advance(n);
}

void MemorySerializer::WriteUInt8(std::string, unsigned char value) { Put(&value, 1); }

void MemorySerializer::WriteInt32(std::string, int value) {
  uint32_t v = static_cast<uint32_t>(value);
  if (networkOrder) v = htonl(v);
  Put(&v, 4);
}

void MemorySerializer::WriteBool(std::string name, bool value) {
  WriteUInt32(std::move(name), value ? kTrue : kFalse);
}

void MemorySerializer::WriteString(std::string, std::string value) {
  const unsigned n = TextSize(value);  // c_str() supplies the NUL
  Put(value.c_str(), n);
}

void MemorySerializer::WriteUInt32(std::string, unsigned value) {
  uint32_t v = value;
  if (networkOrder) v = htonl(v);
  Put(&v, 4);
}

void MemorySerializer::WriteInt(std::string name, int value) {
  WriteUInt32(std::move(name), static_cast<unsigned>(value));
}

// The ID goes first because the reader needs it to create the object that then reads the remaining
// fields. The object must not be null.
void MemorySerializer::WriteSerializable(std::string, const Serializable* object) {
  WriteClassID(object->GetClassID());
  object->Serialize(*this);
}

void MemorySerializer::WriteBytes(std::string, const void* data, unsigned length) {
  WriteUInt32("Size", length);
  Put(data, length);
}

void MemorySerializer::WriteClassID(const int& classID) {
  WriteUInt32("ClassID", static_cast<unsigned>(classID));
}

// A null cursor stays null, so later writes keep failing the check in Put.
void MemorySerializer::Advance(unsigned n) {
  Serializer::Advance(n);
  if (cursor != nullptr) cursor += n;
}
