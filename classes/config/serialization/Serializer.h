// Abstract writer of the serialized value format: 32-bit values in the host's
// byte order, texts NUL-terminated, no tags or padding.
#pragma once

#include <cstdint>
#include <string>

class Serializable;

class Serializer {
 public:
  explicit Serializer(int format);
  virtual ~Serializer();

  // The field name is never written.
  virtual void WriteUInt8(std::string name, unsigned char value) = 0;
  virtual void WriteInt32(std::string name, int value) = 0;
  virtual void WriteBool(std::string name, bool value) = 0;
  virtual void WriteString(std::string name, std::string value) = 0;
  virtual void WriteUInt32(std::string name, unsigned value) = 0;
  virtual void WriteInt(std::string name, int value) = 0;
  virtual void WriteSerializable(std::string name, const Serializable* object) = 0;
  virtual void WriteBytes(std::string name, const void* data, unsigned length) = 0;
  virtual void WriteClassID(const int& classID);
  virtual void Advance(unsigned n);

  int GetFormat() const { return format; }
  unsigned GetByteCount() const { return byteCount; }

  static constexpr unsigned kTrue = 0xBEEF;
  static constexpr unsigned kFalse = 0xDEAD;

  // Bytes a text takes: its characters up to the first NUL, plus one NUL.
  // Writer and sizer share this rule so they never disagree.
  static unsigned TextSize(const std::string& text);

 protected:
  int32_t format;
  uint32_t byteCount;
};
