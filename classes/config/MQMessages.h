// Fixed-size messages between a client and the configuration manager. On the
// wire: 32-bit words in host order after the System V type word. In memory
// the type word is a `long`, so the sizes handed to msgsnd/msgrcv are the
// word counts times 4, never sizeof arithmetic.
#pragma once

#include <cstddef>
#include <cstdint>

#include "classes/config/ConfigStamp.h"

// Request: words 1 to 5; their meaning depends on the type (1, 2, 7, 8, 24, 32).
struct ConfigRequest {
  long mtype = 0;
  int32_t w1 = 0, w2 = 0, w3 = 0, w4 = 0, w5 = 0;
};
constexpr size_t kConfigRequestText = 20;

// Reply 10, polled values 15 and 16, integer change event 33.
struct ConfigReply {
  long mtype = 0;
  int32_t word1 = 0;  // not read by the client
  int32_t paramID = 0;
  int32_t value = 0;
  int32_t requestID = 0;
  ConfigStamp stamp;
};
constexpr size_t kConfigReplyText = 24;

// Reply 14: a parameter record in words 1 to 7.
struct PopulateReply {
  long mtype = 0;
  int32_t record[7] = {};  // record[1] is the paramID
  int32_t requestID = 0;
  ConfigStamp stamp;
};
constexpr size_t kPopulateReplyText = 40;

// Reply words 1, 2, 4, 3, 5, 6, 7 (words 3 and 4 change places).
struct ConfigParamRecord {
  int32_t words[7] = {};
};

enum MQMessageType : long {
  kMsgGetConfigParam = 1,
  kMsgSetInt = 2,
  kMsgPopulateParam = 7,
  kMsgPopulateAll = 8,
  kMsgGetReply = 10,
  kMsgPopulateReply = 14,
  kMsgPoll15 = 15,
  kMsgPoll16 = 16,
  kMsgGetString = 24,
  kMsgStringReply = 25,
  kMsgSetString = 27,
  kMsgInitToFactory = 32,
  kMsgIntEvent = 33,
  kMsgStringEvent = 34,
};

static_assert(offsetof(ConfigRequest, w1) == sizeof(long), "request text follows the type word");
static_assert(sizeof(ConfigRequest) - sizeof(long) >= kConfigRequestText, "request text");
static_assert(offsetof(ConfigReply, word1) == sizeof(long) && sizeof(ConfigReply) - sizeof(long) >= kConfigReplyText,
              "reply text");
static_assert(offsetof(PopulateReply, record) == sizeof(long) &&
                  sizeof(PopulateReply) - sizeof(long) >= kPopulateReplyText,
              "populate reply text");
