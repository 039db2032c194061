// Header message that precedes one serialized object on a System V queue.
// Seven 32-bit words on the wire in host order; in memory the type word is a
// `long`, so the message text (what msgsnd/msgrcv count) is always 24 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "classes/config/ConfigStamp.h"

struct StreamHeader {
  long messageType = 0;      // 25 string reply, 27 string set, 34 string event
  int32_t requestID = 0;     // the body repeats it
  int32_t clientID = 0;      // filled by the sender, ignored on receipt
  uint32_t totalLength = 0;  // body size including its type word: 8 + object size
  int32_t format = 0;        // 1024
  ConfigStamp stamp;         // the manager's stamp; 0 in headers a client sends
};

constexpr size_t kStreamHeaderText = 24;
constexpr int kStreamFormat = 1024;
static_assert(offsetof(StreamHeader, requestID) == sizeof(long), "header text follows the type word");
static_assert(sizeof(StreamHeader) - sizeof(long) >= kStreamHeaderText, "header text is 24 bytes");
