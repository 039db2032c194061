// Arbitrary message sequences on a client's queue, read as the client
// reads them: stream headers and bodies through the queue deserializer, and
// the per-frame change-event poll with its folding, length checks and
// clean-up of a filling queue. Input: records of a type byte, a 16-bit
// little-endian length and that many bytes, each sent as one message to a
// private queue of this process.
#include <semaphore.h>
#include <sys/ipc.h>
#include <sys/msg.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "classes/config/ConfigEvent.h"
#include "classes/config/MQClient.h"
#include "classes/config/serialization/IPCDeSerializer.h"
#include "classes/config/serialization/Serializable.h"
#include "classes/config/serialization/StreamHeader.h"

namespace {

// The types a client queue carries, and the low ones nobody reads.
const long kTypes[7] = {25, 26, 33, 34, 35, 10, 15};
constexpr size_t kMaxText = 8192;

int g_queue = -1;
sem_t g_semaphore;

void RemoveQueue() {
  if (g_queue >= 0) msgctl(g_queue, IPC_RMID, nullptr);
}

void Drain() {
  static std::vector<unsigned char> buffer(sizeof(long) + kMaxText);
  while (msgrcv(g_queue, buffer.data(), kMaxText, 0, IPC_NOWAIT | MSG_NOERROR) != -1) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_queue = msgget(IPC_PRIVATE, IPC_CREAT | 0600);
  if (g_queue < 0) abort();
  sem_init(&g_semaphore, 0, 1);
  atexit(RemoveQueue);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<unsigned char> message(sizeof(long) + kMaxText);
  size_t at = 0;
  while (at + 3 <= size) {
    const uint8_t kind = data[at];
    size_t length = static_cast<size_t>(data[at + 1]) | static_cast<size_t>(data[at + 2]) << 8;
    at += 3;
    if (length > size - at) length = size - at;
    if (length > kMaxText) length = kMaxText;
    const long type = kind % 8 < 7 ? kTypes[kind % 8] : (kind >> 3) + 1;
    memcpy(message.data(), &type, sizeof type);
    if (length != 0) memcpy(message.data() + sizeof(long), data + at, length);
    at += length;
    if (msgsnd(g_queue, message.data(), length, IPC_NOWAIT) == -1) break;  // full
  }

  // A string reply as the string Get takes it, without the wait.
  StreamHeader header;
  header.messageType = 25;
  IPCDeSerializer reader(kStreamFormat, g_queue);
  if (Serializable* object = reader.Read(&header, 1, 0)) object->GetClassID();

  // The converter's poll, long enough to reach the look at a filling queue.
  int counter = 0;
  MQClient client(-1, g_queue, g_queue, &g_semaphore, &counter, 0, 4);
  for (int i = 0; i <= MQClient::kFillCheckEvery; ++i) {
    ConfigEvent event;
    client.WaitForConfigEvent(&event, 0, 0);
  }
  Drain();
  return 0;
}
