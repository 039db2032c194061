// Dry-run writer: counts the bytes a MemorySerializer would store.
#pragma once

#include "classes/config/serialization/Serializer.h"

class MemorySerializerSizer : public Serializer {
 public:
  explicit MemorySerializerSizer(int format);
  ~MemorySerializerSizer() override;

  void WriteUInt8(std::string name, unsigned char value) override;
  void WriteInt32(std::string name, int value) override;
  void WriteBool(std::string name, bool value) override;
  void WriteString(std::string name, std::string value) override;
  void WriteUInt32(std::string name, unsigned value) override;
  void WriteInt(std::string name, int value) override;
  void WriteSerializable(std::string name, const Serializable* object) override;
  void WriteBytes(std::string name, const void* data, unsigned length) override;
  void WriteClassID(const int& classID) override;

  // Exact bytes of the object's serialized form, class ID included.
  static unsigned GetSize(const Serializable* object, const Serializer& writer);
};
