// Arbitrary bytes as the body of a stream message: the reader must never
// read past them, never allocate more than they hold, and hand out either a
// whole object or none.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "classes/config/serialization/MemoryDeSerializer.h"
#include "classes/config/serialization/Serializable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact heap copy, so a read past the end is an ASan report.
  std::unique_ptr<unsigned char[]> body(new unsigned char[size ? size : 1]);
  if (size != 0) memcpy(body.get(), data, size);

  MemoryDeSerializer reader(1024, body.get(), body.get() + size, 0);
  Serializable* object = nullptr;
  reader.ReadSerializable("Serializable", &object);
  if (object != nullptr && !reader.HasFailed()) object->GetClassID();

  // The same bytes through the other readers.
  MemoryDeSerializer raw(1024, body.get(), body.get() + size, size & 1);
  std::string text;
  raw.ReadString("s", &text);
  unsigned char block[16];
  unsigned length = 0;
  raw.ReadBytes("b", block, sizeof block, &length);
  unsigned char* allocated = nullptr;
  raw.ReadAllocatedBytes("a", &allocated, &length);
  delete[] allocated;
  bool flag = false;
  raw.ReadBool("f", &flag);
  return 0;
}
