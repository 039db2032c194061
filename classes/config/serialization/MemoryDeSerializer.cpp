/*
 * Decodes values one after another between the cursor and the end, in the order they were written,
 * since nothing in the data names or types a field. Fixed-size values go through Take, while
 * strings and blocks check Available themselves; a value that runs past the end leads to Fail. A
 * failure does not stop the calling code: later reads find no bytes left and give zeros or empty
 * results, so the caller must ask HasFailed afterwards.
 */
#include "classes/config/serialization/MemoryDeSerializer.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

#include "classes/config/ClassFactory.h"
#include "classes/config/serialization/Serializable.h"

MemoryDeSerializer::MemoryDeSerializer(int f, unsigned char* buffer, unsigned char* e, int netOrder)
    : DeSerializer(f), cursor(buffer), start(buffer), end(e), networkOrder(netOrder), failed(false) {}

MemoryDeSerializer::~MemoryDeSerializer() {}

// Compared as integers because the language does not define an order for null or unrelated
// pointers. Without a buffer this is true.
bool MemoryDeSerializer::IsAtEnd() const {
  return reinterpret_cast<uintptr_t>(cursor) >= reinterpret_cast<uintptr_t>(end);
}

long MemoryDeSerializer::GetRemaining() const {
  return static_cast<long>(reinterpret_cast<uintptr_t>(end) - reinterpret_cast<uintptr_t>(cursor));
}

// The comparison comes before the subtraction: with the cursor past the end, the unsigned
// difference would wrap to a huge size.
unsigned long MemoryDeSerializer::Available() const {
  if (cursor == nullptr || end == nullptr) return 0;
  const uintptr_t c = reinterpret_cast<uintptr_t>(cursor);
  const uintptr_t e = reinterpret_cast<uintptr_t>(end);
  return c < e ? e - c : 0;
}

// A cursor already at or past the end stays where it is, and only the flag changes.
void MemoryDeSerializer::Fail() {
  failed = true;
  if (end != nullptr && reinterpret_cast<uintptr_t>(cursor) < reinterpret_cast<uintptr_t>(end)) cursor = end;
}

// All or nothing: with 3 bytes left, a 4-byte read gives 0, uses none of the 3 and moves the
// cursor to the end. Because out is filled either way, callers may pass an uninitialized variable.
bool MemoryDeSerializer::Take(void* out, unsigned long n) {
  if (n > Available()) {
    memset(out, 0, n);
    Fail();
    return false;
  }
  memcpy(out, cursor, n);
  cursor += n;
  return true;
}

void MemoryDeSerializer::ReadUInt8(const char*, unsigned char* out) {
  unsigned char v;
  Take(&v, 1);
  if (out != nullptr) *out = v;
}

void MemoryDeSerializer::ReadInt32(const char*, int* out) {
  uint32_t v;
  Take(&v, 4);
  if (networkOrder) v = ntohl(v);
  if (out != nullptr) *out = static_cast<int>(v);
}

// Any word other than 0xBEEF reads as false, and so does the 0 of a failed read.
void MemoryDeSerializer::ReadBool(const char* name, bool* out) {
  unsigned v = 0;
  ReadUInt32(name, &v);
  if (out != nullptr) *out = (v == 0xBEEF);
}

void MemoryDeSerializer::ReadString(const char*, std::string* out) {
  const unsigned long avail = Available();
  const void* nul = avail != 0 ? memchr(cursor, 0, avail) : nullptr;
  if (nul == nullptr) {
    // No NUL before the end: nothing beyond the buffer is looked at.
    if (out != nullptr) out->clear();
    Fail();
    return;
  }
  // For the bytes 'a', 'b', NUL the length is 2 and the cursor moves 3, past the NUL.
  const unsigned long len = static_cast<const unsigned char*>(nul) - cursor;
  if (out != nullptr) out->assign(reinterpret_cast<const char*>(cursor), len);
  cursor += len + 1;
}

void MemoryDeSerializer::ReadUInt32(const char*, unsigned* out) {
  uint32_t v;
  Take(&v, 4);
  if (networkOrder) v = ntohl(v);
  if (out != nullptr) *out = v;
}

void MemoryDeSerializer::ReadInt(const char* name, int* out) {
  unsigned v = 0;
  ReadUInt32(name, &v);
  if (out != nullptr) *out = static_cast<int>(v);
}

void MemoryDeSerializer::ReadClassID(int* out) { ReadInt("ClassID", out); }

void MemoryDeSerializer::ReadSerializable(const char*, Serializable** out) {
  int classID = 0;
  ReadClassID(&classID);
  // A failed read leaves the ID at 0, which is also a real class ID, so the flag has to be tested
  // before asking the factory.
  Serializable* object = failed ? nullptr : ClassFactory::Create(classID);
  if (object != nullptr) {
    object->Deserialize(*this);
  } else if (!failed) {
    fprintf(stderr, "pValue == NULL after ClassFactory::Create() for classID = %d\n", classID);
  }
  if (out != nullptr) *out = object;
}

void MemoryDeSerializer::ReadBytes(const char*, void* buffer, unsigned capacity, unsigned* length) {
  unsigned n = 0;
  ReadUInt32("Size", &n);
  unsigned got = 0;
  if (!failed && n <= capacity) {
    if (n > Available()) {
      Fail();
    } else if (n != 0) {
      if (buffer != nullptr) memcpy(buffer, cursor, n);
      cursor += n;
      got = n;
    }
  }
  // A block longer than the capacity is skipped over: the cursor stays
  // behind its length word.
  if (length != nullptr) *length = got;
}

// The caller owns the block and frees it with delete[]. On a zero length or a failure *data is not
// written, so it should be initialized beforehand. With a null data the bytes are still consumed
// and counted.
void MemoryDeSerializer::ReadAllocatedBytes(const char*, unsigned char** data, unsigned* length) {
  unsigned n = 0;
  ReadUInt32("Size", &n);
  unsigned got = 0;
  if (!failed && n != 0) {
    // Never allocate more than the message holds.
    if (n > Available()) {
      Fail();
    } else {
      unsigned char* block = new unsigned char[n];
      memcpy(block, cursor, n);
      cursor += n;
      if (data != nullptr) {
        *data = block;
      } else {
        delete[] block;
      }
      got = n;
    }
  }
  if (length != nullptr) *length = got;
}

int MemoryDeSerializer::Reserved10(int) { return 0; }
int MemoryDeSerializer::Reserved11() { return 1; }
