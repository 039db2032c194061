// Receives one serialized object sent as a header and a body message and
// rebuilds it through the class factory.
#pragma once

#include <cstdint>

#include "classes/config/serialization/MemoryDeSerializer.h"
#include "classes/config/serialization/StreamHeader.h"

class IPCDeSerializer : public MemoryDeSerializer {
 public:
  IPCDeSerializer(int format, int queueID);
  ~IPCDeSerializer() override;

  int Reserved10(int) override;
  int Reserved11() override;

  // header->messageType names the header type to take. wait 0: take a
  // waiting header only, and give its body about 2 ms; otherwise each of the
  // two receives waits up to limitMs. Returns the class factory's shared
  // object, or null. A header once taken is left in *header and consumed.
  Serializable* Read(StreamHeader* header, int wait, int64_t limitMs = kReadLimitMs);

  static constexpr int64_t kReadLimitMs = 10000;
  static constexpr int64_t kNoWaitBodyLimitUs = 2000;

  // Pause before the k-th retry (k from 1): 10 * k! ns, held at the 11th.
  static long ReadPauseNs(int k);

  // Largest body text one queue message can carry (msgmax).
  static unsigned long MaxMessageText();

 protected:
  int queueID;
};
