// Reader over a buffer its owner provides. It never reads at or past `end`:
// a value that does not fit reads as 0 or empty, the cursor goes to `end` and
// a sticky error is set, so a damaged body yields no half-read object.
#pragma once

#include "classes/config/serialization/DeSerializer.h"

class MemoryDeSerializer : public DeSerializer {
 public:
  MemoryDeSerializer(int format, unsigned char* buffer, unsigned char* end, int networkOrder);
  ~MemoryDeSerializer() override;

  void ReadUInt8(const char* name, unsigned char* out) override;
  void ReadInt32(const char* name, int* out) override;
  void ReadBool(const char* name, bool* out) override;
  void ReadString(const char* name, std::string* out) override;
  void ReadUInt32(const char* name, unsigned* out) override;
  void ReadInt(const char* name, int* out) override;
  void ReadSerializable(const char* name, Serializable** out) override;
  void ReadBytes(const char* name, void* buffer, unsigned capacity, unsigned* length) override;
  void ReadAllocatedBytes(const char* name, unsigned char** data, unsigned* length) override;
  int Reserved10(int) override;
  int Reserved11() override;

  unsigned char* GetCursor() const { return cursor; }
  void SetCursor(unsigned char* c) { cursor = c; }
  bool IsAtEnd() const;
  unsigned char* GetStart() const { return start; }
  void SetStart(unsigned char* s) { start = s; }
  unsigned char* GetEnd() const { return end; }
  void SetEnd(unsigned char* e) { end = e; }
  long GetRemaining() const;
  void ReadClassID(int* out);

  bool HasFailed() const { return failed; }
  void ClearFailed() { failed = false; }

 protected:
  unsigned char* cursor;
  unsigned char* start;
  unsigned char* end;
  int32_t networkOrder;

 private:
  // Bytes that may still be read at the cursor (0 without a buffer).
  unsigned long Available() const;
  // Copies n bytes out when they are there; otherwise zero-fills and fails.
  bool Take(void* out, unsigned long n);
  void Fail();

  bool failed;
};
