#include "classes/config/MQClient.h"

#include <sched.h>
#include <sys/ipc.h>
#include <sys/msg.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "classes/config/MQFactory.h"
#include "classes/config/params/DescriptorRegistry.h"
#include "classes/config/ReportError.h"
#include "classes/config/SemaphoreHelper.h"
#include "classes/config/StringValue.h"
#include "classes/config/serialization/IPCDeSerializer.h"
#include "classes/config/serialization/IPCSerializer.h"
#include "platform/kr9/CTimeVal.h"

namespace {

void Sleep(const timespec& pause) {
  timespec left = pause;
  while (nanosleep(&left, &left) == -1 && errno == EINTR) {
  }
}

int SendRequest(int queue, const ConfigRequest& request) {
  return msgsnd(queue, &request, kConfigRequestText, IPC_NOWAIT);
}

}  // namespace

MQClient::MQClient(int configMgrQ, int clientQ, int eventQ, sem_t* semaphore, int* requestCounter, int configID,
                   int clientID, std::shared_ptr<MQExchangeLock> keepAlive)
    : _ConfigMgrQ(configMgrQ),
      _ClientQ(clientQ),
      _EventQ(eventQ),
      _Semaphore(semaphore),
      _RequestCounter(requestCounter),
      _ConfigID(configID),
      _ClientID(clientID),
      _EventPending(0),
      _RepeatCount(0),
      _ThreadStarted(0),
      _Thread(),
      _StopRequested(false),
      _Alive(std::make_shared<std::atomic<bool>>(true)),
      _CreateThread(pthread_create),
      _KeepAlive(std::move(keepAlive)),
      _Factory(nullptr) {}

MQClient::~MQClient() {
  _StopRequested = true;
  if (_ThreadStarted) {
    if (pthread_equal(pthread_self(), _Thread)) {
      *_Alive = false;
      pthread_detach(_Thread);
    } else {
      pthread_join(_Thread, nullptr);
    }
  }
  if (_Factory != nullptr) _Factory->Forget(this);
}

ssize_t MQClient::ReceiveFixed(int queue, void* buffer, size_t text, long type, int flags) {
  // Room for one word more than the layout, so a longer message shows as
  // longer instead of being cut to fit.
  struct {
    long mtype;
    unsigned char text[kPopulateReplyText + 4];
  } message;
  if (text > kPopulateReplyText) text = kPopulateReplyText;
  for (int dropped = 0;;) {
    memset(&message, 0, sizeof message);
    const ssize_t got = msgrcv(queue, &message, text + 4, type, flags | MSG_NOERROR);
    if (got == -1) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (static_cast<size_t>(got) == text) {
      memcpy(buffer, &message, sizeof(long) + text);
      return got;
    }
    char line[112];
    snprintf(line, sizeof line, "MQClient - type %ld message of %zd bytes dropped, its layout has %zu",
             message.mtype, got, text);
    ReportError(line, 0, nullptr);
    if ((flags & IPC_NOWAIT) && ++dropped >= kMaxDroppedPerCall) {
      errno = ENOMSG;
      return -1;
    }
  }
}

void MQClient::Failed(const char* text) {
  const int error = errno;
  ReportError(text, 0, nullptr);
  LinkFailed(error);
}

void MQClient::LinkFailed(int error) {
  if (error != EIDRM && error != EINVAL) return;
  // EINVAL also stands for a message longer than a queue takes, and the
  // failed queue may be one another thread has re-opened meanwhile: the link
  // is lost only when a queue in use now is gone.
  const int kept = errno;
  const bool gone = QueueGone(_ConfigMgrQ) || QueueGone(_ClientQ);
  errno = kept;
  if (!gone) return;
  if (!_LinkLost.exchange(true)) {
    fprintf(stderr, "MQClient - configuration queue lost (errno %d), reopening\n", error);
  }
  TryReopen();
}

void MQClient::TryReopen() {
  if (!_CanReopen) return;
  std::unique_lock<std::mutex> lock(_LinkMutex, std::try_to_lock);
  if (!lock.owns_lock() || !_LinkLost) return;
  if (_ReopenTried && _LastReopen.get_elapsed_ms() < kReopenIntervalMs) return;
  _ReopenTried = true;
  _LastReopen.start();
  // By the key files again, not the old keys: a restarted manager may have
  // made them anew.
  const int managerQ = _Keys.OpenQueue(_ManagerKeyPath);
  const int clientQ = _Keys.OpenQueue(_ClientKeyPath);
  if (managerQ == -1 || clientQ == -1) return;
  _ConfigMgrQ = managerQ;
  _ClientQ = clientQ;
  _LinkLost = false;
  ++_LinkGeneration;
  fprintf(stderr, "MQClient - configuration queue reopened\n");
}

void MQClient::DropUnreadWhenFilling() {
  if (++_EmptyPolls < kFillCheckEvery) return;
  _EmptyPolls = 0;
  msqid_ds ds;
  memset(&ds, 0, sizeof ds);
  // A queue fills by its bytes or by its message count (the kernel allows
  // as many messages as bytes).
  if (msgctl(_ClientQ, IPC_STAT, &ds) == -1 ||
      (ds.msg_cbytes * 2 < ds.msg_qbytes && ds.msg_qnum * 2 < ds.msg_qbytes)) {
    return;
  }
  // Only while no exchange waits for its reply: replies left then are stale.
  if (_Semaphore != nullptr && sem_trywait(_Semaphore) != 0) return;
  struct {
    long mtype;
    unsigned char text[64];
  } scrap;
  int dropped = 0;
  ConfigReply kept[kAwaitedReplies];
  int keptCount = 0;
  // Everything the client never takes, in the order it came: replies and
  // polled values nobody took and messages of types no operation reads.
  // The change events are the poll's own: this pass has just found none,
  // so one met here came meanwhile, behind what is dropped, and the drop
  // ends there. A string change's body is passed over where it lies.
  for (;;) {
    if (dropped >= kMaxFoldedEvents) break;
    const ssize_t got = msgrcv(_ClientQ, &scrap, sizeof scrap.text, kMsgStringEvent + 1,
                               IPC_NOWAIT | MSG_NOERROR | MSG_EXCEPT);
    if (got == -1) break;
    if (scrap.mtype == kMsgIntEvent && got == static_cast<ssize_t>(kConfigReplyText)) {
      // The oldest change waiting: held, so it goes out ahead of any later one.
      memcpy(static_cast<void*>(&_HeldEvent), &scrap, sizeof(long) + kConfigReplyText);
      _EventPending = 1;
      break;
    }
    if (scrap.mtype == kMsgStringEvent && got == static_cast<ssize_t>(kStreamHeaderText)) {
      msgsnd(_ClientQ, &scrap, kStreamHeaderText, IPC_NOWAIT);  // back for the poll's stream read
      break;
    }
    if (scrap.mtype == kMsgGetReply && got == static_cast<ssize_t>(kConfigReplyText) && keptCount < kAwaitedReplies) {
      ConfigReply reply;
      memcpy(static_cast<void*>(&reply), &scrap, sizeof(long) + kConfigReplyText);
      bool awaited = false;
      for (int id : _Awaited) awaited = awaited || (id != -1 && id == reply.requestID);
      if (awaited) {
        kept[keptCount++] = reply;
        continue;
      }
    }
    ++dropped;
  }
  // The queue has room again for what was taken out.
  for (int i = 0; i < keptCount; ++i) msgsnd(_ClientQ, &kept[i], kConfigReplyText, IPC_NOWAIT);
  if (_Semaphore != nullptr) sem_post(_Semaphore);
  if (dropped > 0) fprintf(stderr, "MQClient - %d unread messages dropped from a filling queue\n", dropped);
}

// Requests that expect a reply carry the client's request number in word 4
// and its ID in word 5, so the reply can be matched to its exchange.
ConfigRequest MQClient::NumberedRequest(long type, int configID, int paramID, int value) {
  ConfigRequest request;
  request.mtype = type;
  request.w1 = configID;
  request.w2 = paramID;
  request.w3 = value;
  request.w4 = (*_RequestCounter)++;
  request.w5 = _ClientID;
  return request;
}

int MQClient::RequestConfigParam(int paramID) {
  SemaphoreHelper guard(_Semaphore);
  const ConfigRequest request = NumberedRequest(kMsgGetConfigParam, _ConfigID, paramID);
  if (SendRequest(_ConfigMgrQ, request) == -1) {
    Failed("MQClient::RequestConfigParam - msgsnd failed");
    return -1;
  }
  _Awaited[_AwaitedNext] = request.w4;
  _AwaitedNext = (_AwaitedNext + 1) % kAwaitedReplies;
  return request.w4;
}

int MQClient::TakeConfigParamReply(int* requestID, int* paramID, int* value) {
  SemaphoreHelper guard(_Semaphore);
  ConfigReply reply;
  if (ReceiveFixed(_ClientQ, &reply, kConfigReplyText, kMsgGetReply, IPC_NOWAIT) == -1) {
    if (errno == ENOMSG) return 0;
    Failed("MQClient::TakeConfigParamReply - msgrcv failed");
    return -1;
  }
  for (int& id : _Awaited) {
    if (id == reply.requestID) id = -1;
  }
  if (requestID != nullptr) *requestID = reply.requestID;
  if (paramID != nullptr) *paramID = reply.paramID;
  if (value != nullptr) *value = reply.value;
  SetStampValue(reply.stamp);
  return 1;
}

bool MQClient::CheckLink() {
  if (!QueueGone(_ConfigMgrQ) && !QueueGone(_ClientQ)) return true;
  LinkFailed(errno);  // what msgctl said of the queue that is gone
  return false;
}

void MQClient::SetStampValue(const ConfigStamp& stamp) {
  std::lock_guard<std::mutex> lock(_StampMutex);
  _Stamp = stamp;
}

bool MQClient::CheckReply(const ConfigRequest& request, const ConfigReply& reply) {
  const bool sameRequest = reply.requestID == request.w4;
  if (!sameRequest) ReportError("MQClient::CheckReply - requestID mismatch", 0, nullptr);
  if (reply.paramID != request.w2) ReportError("MQClient::CheckReply - paramID mismatch", 0, nullptr);
  return sameRequest;
}

bool MQClient::CheckPopulateReply(const ConfigRequest& request, const PopulateReply& reply) {
  const bool sameRequest = reply.requestID == request.w4;
  if (!sameRequest) ReportError("MQClient::CheckPopulateReply - requestID mismatch", 0, nullptr);
  if (request.mtype == kMsgPopulateParam && reply.record[1] != request.w2)
    ReportError("MQClient::CheckPopulateReply - paramID mismatch", 0, nullptr);
  return sameRequest;
}

int MQClient::Set(int paramID, int value) {
  SemaphoreHelper guard(_Semaphore);
  const ConfigRequest request = NumberedRequest(kMsgSetInt, _ConfigID, paramID, value);
  if (SendRequest(_ConfigMgrQ, request) == -1) {
    Failed("MQClient::Set - msgsnd failed");
    return 0;
  }
  return 1;
}

int MQClient::GetConfigParam(int paramID) {
  int value = 0;
  ReadConfigParam(paramID, &value);
  return value;
}

bool MQClient::ReadConfigParam(int paramID, int* value) {
  *value = 0;
  SemaphoreHelper guard(_Semaphore);
  const ConfigRequest request = NumberedRequest(kMsgGetConfigParam, _ConfigID, paramID);
  if (SendRequest(_ConfigMgrQ, request) == -1) {
    Failed("MQClient::GetConfigParam - msgsnd failed");
    return false;
  }
  // A stale reply of an earlier exchange is dropped, not taken for ours.
  ConfigReply reply;
  do {
    if (ReceiveFixed(_ClientQ, &reply, kConfigReplyText, kMsgGetReply, 0) == -1) {
      Failed("MQClient::GetConfigParam - msgrcv failed");
      return false;
    }
  } while (!CheckReply(request, reply));
  SetStampValue(reply.stamp);
  *value = reply.value;
  return true;
}

int MQClient::GetConfigID() { return _ConfigID; }

ConfigStamp MQClient::GetStamp() {
  std::lock_guard<std::mutex> lock(_StampMutex);
  return _Stamp;
}

ParamDescriptor* MQClient::GetDescriptor(eParamID paramID) { return ::GetDescriptor(paramID); }
ParamDescriptor* MQClient::GetDescriptorByName(std::string name) { return ::GetDescriptorByName(std::move(name)); }
std::vector<eParamID> MQClient::GetAllParamIDs() { return ::GetAllParamIDs(); }

int MQClient::Get(int paramID, int& value) {
  value = GetConfigParam(paramID);
  return value;
}

int MQClient::Set(int paramID, std::string value) {
  SemaphoreHelper guard(_Semaphore);
  StringValue object(_ConfigID, paramID, ConfigValue::kStringParamType, std::move(value));
  StreamHeader header;
  header.messageType = kMsgSetString;
  header.requestID = (*_RequestCounter)++;
  header.clientID = _ClientID;
  IPCSerializer writer(kStreamFormat, _ConfigMgrQ);
  if (!writer.Write(header, &object)) {
    Failed("MQClient::Set - IPCSerializer::Write failed");
    return 0;
  }
  return 1;
}

void MQClient::Get(int paramID, std::string& value) {
  SemaphoreHelper guard(_Semaphore);
  ConfigRequest request;
  request.mtype = kMsgGetString;
  request.w1 = (*_RequestCounter)++;
  request.w2 = _ClientID;
  request.w3 = _ConfigID;
  request.w4 = paramID;
  if (SendRequest(_ConfigMgrQ, request) == -1) {
    Failed("MQClient::Get - msgsnd failed");
    return;
  }
  CTimeVal watch;
  for (;;) {
    const int64_t left = IPCDeSerializer::kReadLimitMs - watch.get_elapsed_ms();
    if (left < 0) {
      ReportError("MQClient::Get - no stream response", 7, nullptr);
      return;
    }
    StreamHeader header;
    header.messageType = kMsgStringReply;
    IPCDeSerializer reader(kStreamFormat, _ClientQ);
    Serializable* object = reader.Read(&header, 1, left);
    if (object == nullptr) {
      ReportError("MQClient::Get - IPCDeSerializer::Read returned no object", 7, nullptr);
      return;
    }
    if (header.requestID != request.w1) {
      // A stale answer: drop it and wait for ours within the same limit.
      fprintf(stderr, "MQClient::Get - stream response requestID %d != request requestID %d\n", header.requestID,
              request.w1);
      continue;
    }
    const ConfigValue* configValue = dynamic_cast<const ConfigValue*>(object);
    if (configValue == nullptr) {
      fprintf(stderr,
              "MQClient::Get - expected ConfigValue*, but dynamic_cast from Serializable* failed. classID = %d\n",
              object->GetClassID());
      return;
    }
    if (configValue->GetConfigID() != _ConfigID) {
      fprintf(stderr, "MQClient::Get - Unexpected configID %d, needed %d\n", configValue->GetConfigID(), _ConfigID);
      return;
    }
    if (configValue->GetClassID() != StringValue::kClassID) {
      fprintf(stderr, "MQClient::Get - Unexpected classID %d, needed %d\n", configValue->GetClassID(),
              StringValue::kClassID);
      return;
    }
    const StringValue* stringValue = dynamic_cast<const StringValue*>(configValue);
    if (stringValue == nullptr) {
      fprintf(stderr,
              "MQClient::Get - expected StringValue*, but dynamic_cast from ConfigValue* failed. classID = %d\n",
              configValue->GetClassID());
      return;
    }
    stringValue->GetValue(&value);
    SetStampValue(header.stamp);
    return;
  }
}

int MQClient::ResetToFactory() {
  fprintf(stderr, "Bogus call to MQClient::ResetToFactory()\n");
  return 0;
}

int MQClient::InitToFactory(int argument) {
  SemaphoreHelper guard(_Semaphore);
  ConfigRequest request;
  request.mtype = kMsgInitToFactory;
  request.w1 = _ConfigID;
  request.w2 = argument;
  request.w5 = _ClientID;
  if (SendRequest(_ConfigMgrQ, request) == -1) {
    Failed("MQClient::InitToFactory - msgsnd failed");
    return 0;
  }
  return 1;
}

int MQClient::Reserved26(uint32_t, uint32_t) { return 0; }

ConfigParamRecord MQClient::PopulateConfigParam(int paramID, int configID) {
  SemaphoreHelper guard(_Semaphore);
  ConfigParamRecord record;
  const ConfigRequest request = NumberedRequest(kMsgPopulateParam, configID, paramID);
  if (SendRequest(_ConfigMgrQ, request) == -1) {
    Failed("MQClient::PopulateConfigParam - msgsnd failed");
    return record;
  }
  PopulateReply reply;
  do {
    if (ReceiveFixed(_ClientQ, &reply, kPopulateReplyText, kMsgPopulateReply, 0) == -1) {
      Failed("MQClient::PopulateConfigParam - msgrcv failed");
      return record;
    }
  } while (!CheckPopulateReply(request, reply));
  const int order[7] = {0, 1, 3, 2, 4, 5, 6};
  for (int i = 0; i < 7; ++i) record.words[i] = reply.record[order[i]];
  SetStampValue(reply.stamp);
  return record;
}

void MQClient::PopulateAllParams(ConfigParamRecord* records, int count, int configID) {
  SemaphoreHelper guard(_Semaphore);
  const ConfigRequest request = NumberedRequest(kMsgPopulateAll, configID, 0);
  if (SendRequest(_ConfigMgrQ, request) == -1) {
    Failed("MQClient::PopulateAllParams - msgsnd failed");
    return;
  }
  const unsigned generation = _LinkGeneration;
  for (int i = 0; i < count; ++i) {
    PopulateReply reply;
    bool got = false;
    for (;;) {
      if (ReceiveFixed(_ClientQ, &reply, kPopulateReplyText, kMsgPopulateReply, 0) == -1) {
        Failed("MQClient::PopulateAllParams - msgrcv failed");
        // The replies still to come went with a queue that is gone: none
        // reaches the re-opened one.
        if (_LinkLost || _LinkGeneration != generation) return;
        break;
      }
      if (CheckPopulateReply(request, reply)) {
        got = true;
        break;
      }
    }
    if (!got) continue;
    // Without records the replies are still taken, so the queue stays clean.
    if (records != nullptr) {
      records[i].words[0] = reply.record[0];
      records[i].words[1] = reply.record[1];
      records[i].words[2] = reply.record[3];
      records[i].words[3] = reply.record[2];
    }
    SetStampValue(reply.stamp);
  }
}

int MQClient::PollMessage(long type, int* value) {
  ConfigReply reply;
  if (ReceiveFixed(_ClientQ, &reply, kConfigReplyText, type, IPC_NOWAIT) == -1) {
    if (errno != ENOMSG) LinkFailed(errno);
    return 0;
  }
  if (value != nullptr) *value = reply.value;
  SetStampValue(reply.stamp);
  return 1;
}

int MQClient::PollMessage15(int* value) { return PollMessage(kMsgPoll15, value); }
int MQClient::PollMessage16(int* value) { return PollMessage(kMsgPoll16, value); }

timespec MQClient::MakePause(int pollMs) {
  timespec ts{0, 0};
  if (pollMs <= 0) return ts;
  ts.tv_sec = pollMs / 1000;
  ts.tv_nsec = static_cast<long>(pollMs % 1000) * 1000000L;
  return ts;
}

void MQClient::DeliverInteger(ConfigEvent* event, const ConfigReply& reply) {
  const ParamDescriptor* d = GetDescriptor(static_cast<eParamID>(reply.paramID));
  if (d != nullptr) event->SetParamType(d->GetDisplayType());
  event->SetParamID(reply.paramID);
  event->SetIntValue(reply.value);
  event->SetStamp(&reply.stamp);
}

bool MQClient::QueueGone(int queue) {
  struct msqid_ds state;
  return msgctl(queue, IPC_STAT, &state) == -1 && (errno == EINVAL || errno == EIDRM);
}

bool MQClient::ClientQueueEmpty() const {
  struct msqid_ds state;
  return msgctl(_ClientQ, IPC_STAT, &state) == 0 && state.msg_qnum == 0;
}

int MQClient::WaitForConfigEvent(ConfigEvent* event, int timeoutMs, int pollMs) {
  if (event == nullptr) return 0;
  // Only one waiter per client: while the listener thread waits, a caller
  // gets nothing at once instead of blocking its frame loop.
  std::unique_lock<std::mutex> lock(_EventMutex, std::try_to_lock);
  if (!lock.owns_lock()) return 0;
  return WaitLocked(event, timeoutMs, pollMs);
}

int MQClient::WaitLocked(ConfigEvent* event, int timeoutMs, int pollMs) {
  // A link lost on a send may leave this queue sound, so no receive here
  // fails again to retry the re-open: the poll does (once a second).
  if (_LinkLost) TryReopen();
  if (_EventPending) return DeliverHeld(event);
  // The frame loop polls every frame and the queue is nearly always empty:
  // one look at its message count then stands for the receives of both
  // kinds of change, which would find nothing.
  if (timeoutMs == 0 && ClientQueueEmpty()) {
    _RepeatCount = 0;
    return 0;
  }
  const timespec pause = MakePause(pollMs);
  CTimeVal watch;
  for (;;) {
    const int integer = FoldIntegerChanges(event, pollMs, pause);
    if (integer != 0) return integer > 0 ? 1 : 0;
    if (TakeStringChange(event)) return 1;
    _RepeatCount = 0;
    DropUnreadWhenFilling();
    if (_EventPending) return DeliverHeld(event);  // a change the drop met
    if (!PacePoll(timeoutMs, pollMs, pause, watch)) return 0;
  }
}

int MQClient::DeliverHeld(ConfigEvent* event) {
  DeliverInteger(event, _HeldEvent);
  _EventPending = 0;
  return 1;
}

int MQClient::FoldIntegerChanges(ConfigEvent* event, int pollMs, const timespec& pause) {
  ConfigReply change;
  if (ReceiveFixed(_ClientQ, &change, kConfigReplyText, kMsgIntEvent, IPC_NOWAIT) == -1) {
    if (errno == ENOMSG) return 0;
    // A queue that is gone is said once and re-opened, not said per frame.
    if (errno == EIDRM || errno == EINVAL) {
      LinkFailed(errno);
    } else {
      fprintf(stderr, "MQClient::WaitForConfigEvent - msgrcv errno %d\n", errno);
    }
    return -1;
  }
  for (int folded = 0;; ++folded) {
    if (++_RepeatCount > kPauseAfterRepeats) {
      if (pollMs > 0) Sleep(pause);
      _RepeatCount = 0;
    }
    if (folded >= kMaxFoldedEvents) break;
    if (ReceiveFixed(_ClientQ, &_HeldEvent, kConfigReplyText, kMsgIntEvent, IPC_NOWAIT) == -1) {
      // The change already taken is delivered whatever the failure.
      if (errno == EIDRM || errno == EINVAL) {
        LinkFailed(errno);
      } else if (errno != ENOMSG) {
        perror("MQClient::WaitForConfigEvent, msgrcv");
      }
      break;
    }
    if (_HeldEvent.paramID != change.paramID) {
      _EventPending = 1;
      break;
    }
    change = _HeldEvent;  // the newest value of one parameter wins
  }
  DeliverInteger(event, change);
  return 1;
}

bool MQClient::TakeStringChange(ConfigEvent* event) {
  StreamHeader header;
  header.messageType = kMsgStringEvent;
  IPCDeSerializer reader(kStreamFormat, _ClientQ);
  Serializable* object = reader.Read(&header, 0);
  if (object == nullptr) return false;
  const ConfigValue* configValue = dynamic_cast<const ConfigValue*>(object);
  const StringValue* stringValue = dynamic_cast<const StringValue*>(object);
  if (configValue == nullptr) {
    fprintf(stderr,
            "MQClient::WaitForConfigEvent - expected ConfigValue*, but dynamic_cast from Serializable* failed. "
            "classID = %d\n",
            object->GetClassID());
  } else if (configValue->GetConfigID() != _ConfigID) {
    fprintf(stderr, "MQClient::WaitForConfigEvent - Unexpected configID %d, needed %d\n", configValue->GetConfigID(),
            _ConfigID);
  } else if (configValue->GetClassID() != StringValue::kClassID) {
    fprintf(stderr, "MQClient::WaitForConfigEvent - Unexpected classID %d, needed %d\n", configValue->GetClassID(),
            StringValue::kClassID);
  } else if (stringValue == nullptr) {
    fprintf(stderr,
            "MQClient::WaitForConfigEvent - expected StringValue*, but dynamic_cast from ConfigValue* failed. "
            "classID = %d\n",
            configValue->GetClassID());
  } else {
    std::string text;
    stringValue->GetValue(&text);
    SetStampValue(header.stamp);
    // A stream-34 change always carries text, whatever the descriptor (or
    // its absence) says: listeners and the frame loop must never take it
    // for an integer change.
    GetDescriptor(static_cast<eParamID>(stringValue->GetParamID()));
    event->SetParamType(ConfigValue::kStringParamType);
    event->SetParamID(stringValue->GetParamID());
    event->SetStrValue(std::move(text));
    event->SetStamp(&header.stamp);
    return true;
  }
  return false;
}

bool MQClient::PacePoll(int timeoutMs, int pollMs, const timespec& pause, const CTimeVal& watch) {
  if (timeoutMs == 0 || _StopRequested) return false;
  if (timeoutMs != -1 && watch.get_elapsed_ms() > timeoutMs) return false;
  if (pollMs > 0) {
    Sleep(pause);
  } else {
    sched_yield();
  }
  return true;
}

int MQClient::AddConfigEventListener(ConfigEventListener* listener) {
  SemaphoreHelper guard(_Semaphore);
  _Listeners.push_back(listener);
  if (!_ThreadStarted) {
    const int rc = _CreateThread(&_Thread, nullptr, ThreadEntry, this);
    if (rc != 0) {
      errno = rc;
      perror("MQClient::AddConfigEventListener - Unable to create callback thread\n");
      return 0;
    }
    _ThreadStarted = 1;
  }
  return 1;
}

int MQClient::RemoveConfigEventListener(ConfigEventListener* listener) {
  bool removed = false;
  {
    SemaphoreHelper guard(_Semaphore);
    for (auto it = _Listeners.begin(); it != _Listeners.end(); ++it) {
      if (*it == listener) {
        _Listeners.erase(it);
        ++_Removals;
        removed = true;
        break;
      }
    }
  }
  // A removed listener is never called once this returns: wait for a
  // delivery in progress, unless it is the one calling us.
  if (removed && !(_ThreadStarted && pthread_equal(pthread_self(), _Thread))) {
    std::lock_guard<std::mutex> wait(_DeliveryMutex);
  }
  return removed ? 1 : 0;
}

void MQClient::EventLoop() {
  const std::shared_ptr<std::atomic<bool>> alive = _Alive;
  while (!_StopRequested) {
    ConfigEvent event;
    if (!WaitForConfigEvent(&event, kEventLoopTimeoutMs, kEventLoopPollMs)) continue;
    const int paramID = event.GetParamID();
    const int value = event.GetIntValue();
    std::string text;
    event.GetStrValue(text);
    const ConfigStamp stamp = event.GetStamp();
    SetStampValue(stamp);

    std::unique_lock<std::mutex> delivering(_DeliveryMutex);
    std::vector<ConfigEventListener*> listeners;
    unsigned removals;
    {
      SemaphoreHelper guard(_Semaphore);
      listeners = _Listeners;
      removals = _Removals;
    }
    for (ConfigEventListener* listener : listeners) {
      if (_StopRequested) break;
      // A callback before this one may have removed (and deleted) it.
      if (_Removals != removals) {
        SemaphoreHelper guard(_Semaphore);
        if (std::find(_Listeners.begin(), _Listeners.end(), listener) == _Listeners.end()) continue;
      }
      ConfigStamp copy = stamp;
      if (event.GetParamType() != ConfigValue::kStringParamType) {
        listener->OnIntegerChange(paramID, value, &copy);
      } else {
        listener->OnStringChange(paramID, text, &copy);
      }
      if (!*alive) {
        delivering.release();  // its mutex went with the client
        return;
      }
    }
  }
}

void MQClient::Run() { EventLoop(); }

void* MQClient::ThreadEntry(void* client) {
  if (client == nullptr) return nullptr;
  Runnable* runnable = static_cast<MQClient*>(client);
  runnable->Run();
  return nullptr;
}
