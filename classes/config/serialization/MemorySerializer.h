// Writer into a buffer its owner provides.
#pragma once

#include "classes/config/serialization/Serializer.h"

class MemorySerializer : public Serializer {
 public:
  MemorySerializer(int format, unsigned char* buffer, unsigned char* end, int networkOrder);
  ~MemorySerializer() override;

  void WriteUInt8(std::string name, unsigned char value) override;
  void WriteInt32(std::string name, int value) override;
  void WriteBool(std::string name, bool value) override;
  void WriteString(std::string name, std::string value) override;
  void WriteUInt32(std::string name, unsigned value) override;
  void WriteInt(std::string name, int value) override;
  void WriteSerializable(std::string name, const Serializable* object) override;
  void WriteBytes(std::string name, const void* data, unsigned length) override;
  void WriteClassID(const int& classID) override;
  void Advance(unsigned n) override;

  unsigned char* GetCursor() const { return cursor; }
  void SetCursor(unsigned char* c) { cursor = c; }
  bool IsAtEnd() const;
  unsigned char* GetStart() const { return start; }
  void SetStart(unsigned char* s) { start = s; }
  unsigned char* GetEnd() const { return end; }
  void SetEnd(unsigned char* e) { end = e; }
  long GetRemaining() const;

  // Set once a value did not fit before the end; the value was not stored,
  // but the cursor and byte count moved on as if it had been.
  bool HasOverflowed() const { return overflow; }

 protected:
  unsigned char* cursor;
  unsigned char* start;
  unsigned char* end;
  int32_t networkOrder;

 private:
  // Stores n bytes at the cursor when they fit, then advances.
  void Put(const void* bytes, unsigned n);

  bool overflow;
};
