#include "classes/config/serialization/IPCDeSerializer.h"

#include <sys/msg.h>
#include <time.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "classes/config/ReportError.h"

namespace {

void ReportLength(long type, ssize_t got, size_t layout) {
  char line[112];
  snprintf(line, sizeof line, "IPCDeSerializer::Read - type %ld message of %zd bytes dropped, %zu expected", type, got,
           layout);
  ReportError(line, 0, nullptr);
}

int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void PauseNs(long ns) {
  timespec ts{0, ns};
  while (nanosleep(&ts, &ts) == -1 && errno == EINTR) {
  }
}

}  // namespace

IPCDeSerializer::IPCDeSerializer(int f, int q) : MemoryDeSerializer(f, nullptr, nullptr, 0), queueID(q) {}
IPCDeSerializer::~IPCDeSerializer() {}

int IPCDeSerializer::Reserved10(int) { return 0; }
int IPCDeSerializer::Reserved11() { return 1; }

long IPCDeSerializer::ReadPauseNs(int k) {
  if (k < 1) k = 1;
  if (k > 11) k = 11;
  long ns = 10;
  for (int i = 2; i <= k; ++i) ns *= i;
  return ns;
}

unsigned long IPCDeSerializer::MaxMessageText() {
  static const unsigned long max = [] {
    msginfo info;
    memset(&info, 0, sizeof info);
    if (msgctl(0, IPC_INFO, reinterpret_cast<msqid_ds*>(&info)) == -1 || info.msgmax <= 0) return 8192UL;
    return static_cast<unsigned long>(info.msgmax);
  }();
  return max;
}

Serializable* IPCDeSerializer::Read(StreamHeader* header, int wait, int64_t limitMs) {
  if (header == nullptr) return nullptr;
  const long type = header->messageType;
  const int64_t limitUs = limitMs * 1000;

  // Header loop.
  StreamHeader got;
  int64_t t0 = NowUs();
  // One word of room past the header, so a longer message shows as longer.
  struct Incoming {
    StreamHeader header;
    int32_t extra = 0;
  };
  Incoming in;
  for (int k = 1;; ++k) {
    in = Incoming();
    const ssize_t n = msgrcv(queueID, &in, kStreamHeaderText + 4, type, IPC_NOWAIT | MSG_NOERROR);
    if (n == static_cast<ssize_t>(kStreamHeaderText)) {
      got = in.header;
      break;
    }
    if (n != -1) ReportLength(type, n, kStreamHeaderText);  // no header: dropped, never taken cut
    if (wait == 0 || NowUs() - t0 > limitUs) return nullptr;
    PauseNs(ReadPauseNs(k));
  }
  *header = got;

  // totalLength comes from the peer: it must cover the body's type and
  // request words and fit one queue message.
  const unsigned long total = header->totalLength;
  if (total < 8 || total > MaxMessageText() + 4) return nullptr;

  const size_t text = total - 4;
  std::vector<unsigned char> body(sizeof(long) + text + 4);
  // A header read without waiting must not hold the frame loop: its body
  // gets a couple of milliseconds, not the full limit.
  const int64_t bodyLimitUs = wait == 0 ? kNoWaitBodyLimitUs : limitUs;
  t0 = NowUs();
  for (int k = 1;; ++k) {
    memset(body.data(), 0, body.size());
    const ssize_t n = msgrcv(queueID, body.data(), text + 4, type + 1, IPC_NOWAIT | MSG_NOERROR);
    if (n != -1) {
      int32_t bodyRequest;
      memcpy(&bodyRequest, body.data() + sizeof(long), 4);
      if (bodyRequest == header->requestID) {
        if (n == static_cast<ssize_t>(text)) break;
        ReportLength(type + 1, n, text);
        return nullptr;  // not the body its header announced
      }
      // An orphan of another request: never paired with this header.
      if (NowUs() - t0 > bodyLimitUs) return nullptr;
      continue;
    }
    const int64_t elapsed = NowUs() - t0;
    if (elapsed > bodyLimitUs) return nullptr;
    long pause = ReadPauseNs(k);
    if (wait == 0 && pause > 500000) pause = 500000;
    PauseNs(pause);
  }

  SetStart(body.data());
  SetEnd(body.data() + sizeof(long) + text);
  SetCursor(body.data() + sizeof(long) + 4);
  ClearFailed();
  Serializable* object = nullptr;
  ReadSerializable("Serializable", &object);
  const bool damaged = HasFailed();
  SetStart(nullptr);
  SetEnd(nullptr);
  SetCursor(nullptr);
  return damaged ? nullptr : object;
}
