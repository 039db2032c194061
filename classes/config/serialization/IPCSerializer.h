// Sends one serialized object as a header message and a body message.
#pragma once

#include "classes/config/serialization/MemorySerializer.h"
#include "classes/config/serialization/StreamHeader.h"

class IPCSerializer : public MemorySerializer {
 public:
  IPCSerializer(int format, int queueID);
  ~IPCSerializer() override;

  // Fills the header's totalLength and format and queues both messages
  // without waiting. 1 when both were queued, 0 otherwise. The body is built
  // first, so a failure to build it sends nothing.
  int Write(StreamHeader header, const Serializable* object);

 protected:
  int queueID;
};
