/*
 * Runs an object's own Serialize against a writer that stores nothing and adds up lengths. The
 * counts must match MemorySerializer value by value, because the IPC sender allocates exactly this
 * size and rejects a body that ends elsewhere. A change to how a value is stored therefore has to
 * be made in both classes.
 */
#include "classes/config/serialization/MemorySerializerSizer.h"

#include "classes/config/serialization/Serializable.h"

MemorySerializerSizer::MemorySerializerSizer(int f) : Serializer(f) {}
MemorySerializerSizer::~MemorySerializerSizer() {}

void MemorySerializerSizer::WriteUInt8(std::string, unsigned char) { Advance(1); }
void MemorySerializerSizer::WriteInt32(std::string, int) { Advance(4); }
void MemorySerializerSizer::WriteBool(std::string name, bool) { WriteUInt32(std::move(name), 0); }
void MemorySerializerSizer::WriteString(std::string, std::string value) { Advance(TextSize(value)); }
void MemorySerializerSizer::WriteUInt32(std::string, unsigned) { Advance(4); }
void MemorySerializerSizer::WriteInt(std::string, int) { Advance(4); }

void MemorySerializerSizer::WriteSerializable(std::string, const Serializable* object) {
  WriteClassID(0);  // the count does not depend on the ID
  object->Serialize(*this);
}

// The length word comes first, so a 10-byte block counts 14.
void MemorySerializerSizer::WriteBytes(std::string, const void*, unsigned length) {
  Advance(4);
  Advance(length);
}

void MemorySerializerSizer::WriteClassID(const int&) { Advance(4); }

// Only the format is taken from the writer; its cursor and count stay untouched.
unsigned MemorySerializerSizer::GetSize(const Serializable* object, const Serializer& writer) {
  MemorySerializerSizer sizer(writer.GetFormat());
  sizer.WriteSerializable("Serializable", object);
  return sizer.GetByteCount();
}
