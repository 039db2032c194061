// Abstract reader of the serialized value format.
#pragma once

#include <cstdint>
#include <string>

class Serializable;

// Since names are ignored, the order of the calls alone decides which field is read, so it must
// match the order in which the values were written.
class DeSerializer {
 public:
  explicit DeSerializer(int format);
  virtual ~DeSerializer();

  // The field name is ignored.
  virtual void ReadUInt8(const char* name, unsigned char* out) = 0;
  virtual void ReadInt32(const char* name, int* out) = 0;
  virtual void ReadBool(const char* name, bool* out) = 0;
  virtual void ReadString(const char* name, std::string* out) = 0;
  virtual void ReadUInt32(const char* name, unsigned* out) = 0;
  virtual void ReadInt(const char* name, int* out) = 0;
  // Hands the object back through out; IPCDeSerializer::Read presets it to null and checks for
  // failure before returning it.
  virtual void ReadSerializable(const char* name, Serializable** out) = 0;
  virtual void ReadBytes(const char* name, void* buffer, unsigned capacity, unsigned* length) = 0;
  virtual void ReadAllocatedBytes(const char* name, unsigned char** data, unsigned* length) = 0;
  virtual int Reserved10(int) = 0;
  virtual int Reserved11() = 0;

  int GetFormat() const { return format; }

 protected:
  // Set at construction and exposed read-only through GetFormat.
  int32_t format;
};
