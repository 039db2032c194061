/*
 * Turns one object into two queue messages. A sizing pass fixes the body length, the inherited
 * memory writer fills a buffer of exactly that size, and then the header and the body are queued
 * in that order. The buffer lives for one Write call, so the inherited pointers are null again
 * before anything is sent.
 */
#include "classes/config/serialization/IPCSerializer.h"

#include <sys/msg.h>

#include <cstring>
#include <vector>

#include "classes/config/ReportError.h"
#include "classes/config/serialization/MemorySerializerSizer.h"

IPCSerializer::IPCSerializer(int f, int q) : MemorySerializer(f, nullptr, nullptr, 0), queueID(q) {}
IPCSerializer::~IPCSerializer() {}

int IPCSerializer::Write(StreamHeader header, const Serializable* object) {
  const unsigned size = object != nullptr ? MemorySerializerSizer::GetSize(object, *this) : 0;
  if (size == 0) {
    ReportError("Invalid length returned from MemorySerializerSizer::GetSize", 7, nullptr);
    return 0;
  }
  // The 8 covers the type word, counted as 4 bytes, and the 4-byte request ID. A 12-byte object
  // gives totalLength 20 and text 16; with an 8-byte long the buffer is 24 bytes.
  header.totalLength = 8 + size;
  header.format = kStreamFormat;

  // Body in memory: the long type word, the request ID, then the object.
  const size_t text = header.totalLength - 4;
  std::vector<unsigned char> body(sizeof(long) + text, 0);
  const long bodyType = header.messageType + 1;
  memcpy(body.data(), &bodyType, sizeof(long));
  memcpy(body.data() + sizeof(long), &header.requestID, 4);
  SetStart(body.data());
  SetEnd(body.data() + body.size());
  SetCursor(body.data() + sizeof(long) + 4);
  WriteSerializable("Serializable", object);
  // An object that grew overflows, and one that shrank leaves the cursor short of the end.
  const bool built = !HasOverflowed() && GetCursor() == GetEnd();
  SetStart(nullptr);
  SetEnd(nullptr);
  SetCursor(nullptr);
  if (!built) {
    // The object changed between sizing and writing.
    ReportError("Invalid length returned from MemorySerializerSizer::GetSize", 7, nullptr);
    return 0;
  }

  if (msgsnd(queueID, &header, kStreamHeaderText, IPC_NOWAIT) == -1) {
    ReportError("msgsnd() failed", 0, "classes/config/serialization/serializer_ipc:55");
    return 0;
  }
  if (msgsnd(queueID, body.data(), text, IPC_NOWAIT) == -1) {
    // The header is queued already; a reader gives up on it.
    ReportError("msgsnd() failed", 0, "classes/config/serialization/serializer_ipc:108");
    return 0;
  }
  return 1;
}
