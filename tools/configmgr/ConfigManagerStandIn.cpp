/*
 * Plays the configuration manager's side of a System V queue protocol. Start opens the manager's
 * queue and a thread receives from it; Handle decodes each message, updates the stored values,
 * answers on the sending client's own queue and records the request for tests to read. A change
 * raises the stamp and goes out as an event to the known clients. Seeds, settings, faults and
 * injected messages come from the test's thread, so one mutex guards the values, targets, queue
 * cache, faults and request list. The private helpers expect that mutex to be held already, while
 * the public calls take it themselves.
 */
#include "tools/configmgr/ConfigManagerStandIn.h"

#include <sys/ipc.h>
#include <sys/msg.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "classes/config/IntegerValue.h"
#include "classes/config/MQMessages.h"
#include "classes/config/StringValue.h"
#include "classes/config/params/ParamID.h"
#include "tools/configmgr/ParamNames.h"
#include "classes/config/serialization/IPCSerializer.h"
#include "classes/config/serialization/MemoryDeSerializer.h"
#include "classes/config/serialization/MemorySerializer.h"
#include "classes/config/serialization/MemorySerializerSizer.h"
#include "classes/config/serialization/StreamHeader.h"

namespace {

// Largest message text, in bytes, taken in one receive; the loop's buffer adds room for the
// leading long that holds the type.
constexpr size_t kMaxText = 8192;
constexpr size_t kMaxPendingHeaders = 64;

// Copies with memcpy because the text need not be aligned for int32_t. Bytes beyond the last whole
// word are dropped: 10 bytes give 2 words.
std::vector<int32_t> Words(const unsigned char* text, size_t size) {
  std::vector<int32_t> w(size / 4);
  if (!w.empty()) memcpy(w.data(), text, w.size() * 4);
  return w;
}

// The cast shows negative IDs as their bit pattern, so -1 becomes 0xFFFFFFFF.
std::string Hex(int v) {
  char b[16];
  snprintf(b, sizeof b, "0x%08X", static_cast<unsigned>(v));
  return b;
}

}  // namespace

ConfigManagerStandIn::ConfigManagerStandIn(const MQKeyScheme& keys) : keys_(keys) {
  // These two values exist from construction on, so a test that seeds nothing still gets them
  // answered.
  SeedInt(eParamID_Virtual_UpDownCross, eUpDownCross_Upconverting);
  SeedInt(eParamID_ClosedCaptionEnable, eCaptionTranslatorEnable_On);
}

// Joins the thread before the members it uses go away; destroying a std::thread that is still
// joinable would end the program.
ConfigManagerStandIn::~ConfigManagerStandIn() { Stop(); }

std::string ConfigManagerStandIn::Escape(const std::string& text) {
  std::string out;
  // Taking the bytes as unsigned keeps those from 0x80 up from turning negative and printing as
  // long hex. A newline becomes \x0A and a quote \x22, so a logged value stays on one line and its
  // closing quote is unambiguous.
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
      out += static_cast<char>(c);
    } else {
      char b[8];
      snprintf(b, sizeof b, "\\x%02X", c);
      out += b;
    }
  }
  return out;
}

std::string ConfigManagerStandIn::ShowText(int paramID, const std::string& text) const {
  // The fixed mask hides the length as well as the text. Only the log is masked: the store and the
  // recorded requests keep the real value.
  if (paramID == eParamID_SystemPassword) return "\"********\"";
  return "\"" + Escape(text) + "\"";
}

// Writes both maps: store_ is what clients are answered from, seed_ is what a kMsgInitToFactory
// request restores. Seeding neither raises the stamp nor sends events, unlike SetInt, which
// changes store_ alone.
void ConfigManagerStandIn::SeedInt(int paramID, int value, int configID) {
  std::lock_guard<std::mutex> lock(mutex_);
  Value v;
  v.number = value;
  seed_[configID][paramID] = v;
  store_[configID][paramID] = v;
}

// Takes no lock itself, since SeedInt and SeedString each lock the mutex and a second lock on the
// same thread would deadlock. A row with neither kind of default is left unseeded.
void ConfigManagerStandIn::SeedTableDefaults() {
  const ParamTableRow* rows = GetParamTable();
  for (int i = 0; i < kParamCount; ++i) {
    if (rows[i].valueType == kValueString && rows[i].stringInfo != nullptr) {
      SeedString(rows[i].paramID, rows[i].stringInfo->defaultValue);
    } else if (rows[i].integerInfo != nullptr) {
      SeedInt(rows[i].paramID, rows[i].integerInfo->defaultValue);
    }
  }
  // Repeated after the loop because the table's own defaults may just have replaced the
  // constructor's two values.
  SeedInt(eParamID_Virtual_UpDownCross, eUpDownCross_Upconverting);
  SeedInt(eParamID_ClosedCaptionEnable, eCaptionTranslatorEnable_On);
}

void ConfigManagerStandIn::SeedString(int paramID, const std::string& text, int configID) {
  std::lock_guard<std::mutex> lock(mutex_);
  Value v;
  v.isString = true;
  v.text = text;
  seed_[configID][paramID] = v;
  store_[configID][paramID] = v;
}

// Runs the callback with mutex_ held, so a log function must not call back into any method that
// locks it, such as GetInt or Requests.
void ConfigManagerStandIn::Log(const std::string& line) {
  if (log_) log_(line);
}

void ConfigManagerStandIn::SetLog(std::function<void(const std::string&)> log) {
  std::lock_guard<std::mutex> lock(mutex_);
  log_ = std::move(log);
}

// The callback is taken when a message arrives while no request has been recorded yet. Set after
// that, it stays unused, so set it before the client's first message.
void ConfigManagerStandIn::SetOnFirstRequest(std::function<void()> callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  onFirst_ = std::move(callback);
}

// Replaces the whole set. dropReplies is counted down in this stored copy, so setting the faults
// again also restarts that count.
void ConfigManagerStandIn::SetFaults(const Faults& faults) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_ = faults;
}

ConfigStamp ConfigManagerStandIn::Stamp() {
  std::lock_guard<std::mutex> lock(mutex_);
  return stamp_;
}

void ConfigManagerStandIn::AddEventTarget(int clientID) {
  std::lock_guard<std::mutex> lock(mutex_);
  targets_.insert(clientID);
}

// Call with mutex_ held. Sending a recognised request is enough to make a client an event target;
// repeats do nothing, as targets_ is a set.
void ConfigManagerStandIn::NoteClient(int clientID) { targets_.insert(clientID); }

// Finds or creates the client's queue, with mutex_ held by the caller. On failure the result is
// negative, and msgsnd on it then fails, which the senders log as TXFAIL.
int ConfigManagerStandIn::ClientQueue(int clientID) {
  auto it = clientQueues_.find(clientID);
  if (it != clientQueues_.end()) {
    // A queue removed under us (ipcrm, a client's restart) is opened anew.
    msqid_ds ds;
    if (msgctl(it->second, IPC_STAT, &ds) == 0) return it->second;
    clientQueues_.erase(it);
  }
  const key_t key = keys_.KeyOf(keys_.PathOf(MQKeyScheme::ClientKeyFile(clientID)));
  const int q = msgget(key, IPC_CREAT | MQKeyScheme::kQueueMode);
  if (q < 0) return q;
  // The clients' rule: a queue someone else made is never sent to.
  int owner = 0, mode = 0;
  if (!MQKeyScheme::QueueTrusted(q, &owner, &mode)) {
    // The insert succeeds only the first time, so each queue ID is reported once. The queue is not
    // cached, so the next send checks it afresh.
    if (untrusted_.insert(q).second) {
      char line[96];
      snprintf(line, sizeof line, "UNTRUSTED cid=%d queue=%d owner=%d mode=%o", clientID, q, owner, mode);
      Log(line);
    }
    return -1;
  }
  clientQueues_[clientID] = q;
  return q;
}

// Returns true at once when already running. If the loop ended by itself, call Stop before
// starting again: the old thread must be joined, because assigning to a joinable std::thread ends
// the program.
bool ConfigManagerStandIn::Start() {
  if (running_) return true;
  const key_t mine = keys_.KeyOf(keys_.PathOf(MQKeyScheme::ManagerKeyFile()));
  // With a shared key a type-0 receive would take the clients' replies.
  bool shared = mine == keys_.fallbackKey;
  for (int id = 1; id <= 8; ++id) {
    const char* f = MQKeyScheme::ClientKeyFile(id);
    if (f != nullptr && keys_.KeyOf(keys_.PathOf(f)) == mine) shared = true;
  }
  if (shared) {
    fprintf(stderr, "configmgr: the manager's key is shared with a client; not starting\n");
    return false;
  }
  managerQ_ = msgget(mine, IPC_CREAT | MQKeyScheme::kQueueMode);
  if (managerQ_ == -1) {
    perror("configmgr: msgget");
    return false;
  }
  int owner = 0, mode = 0;
  if (!MQKeyScheme::QueueTrusted(managerQ_, &owner, &mode)) {
    fprintf(stderr, "configmgr: the queue %d is not trusted (owner %d, mode %o); not starting\n", managerQ_, owner,
            mode);
    managerQ_ = -1;
    return false;
  }
  // Set before the thread exists: a loop that ends at once clears the flag, and setting it
  // afterwards would overwrite that and leave it true with no loop running.
  running_ = true;
  thread_ = std::thread([this] { Loop(); });
  return true;
}

void ConfigManagerStandIn::Stop() {
  // The exchange lets just one caller see true and send the stop message, even if the loop is
  // ending at the same moment.
  if (!running_.exchange(false)) {
    // The loop ended by itself (its queue was removed): only join it.
    if (thread_.joinable()) thread_.join();
    return;
  }
  struct {
    long mtype;
    int32_t w;
  } stop{kControlStop, 0};
  // Wakes the loop out of its blocking receive. The loop takes messages in queue order, so
  // requests queued before this one are still handled first. The length 4 counts only the text,
  // not the type.
  msgsnd(managerQ_, &stop, 4, IPC_NOWAIT);
  if (thread_.joinable()) thread_.join();
}

void ConfigManagerStandIn::Loop() {
  std::vector<unsigned char> buf(sizeof(long) + kMaxText);
  for (;;) {
    memset(buf.data(), 0, buf.size());
    // Type 0 takes the oldest message of any type. MSG_NOERROR cuts a text longer than kMaxText;
    // without it msgrcv would fail with E2BIG, leave the message queued, and the branch below
    // would end the loop.
    const ssize_t got = msgrcv(managerQ_, buf.data(), kMaxText, 0, MSG_NOERROR);
    if (got == -1) {
      if (errno == EINTR) continue;
      break;  // the queue was removed
    }
    long mtype;
    memcpy(&mtype, buf.data(), sizeof mtype);
    if (mtype == kControlStop) break;
    Handle(mtype, buf.data() + sizeof(long), static_cast<size_t>(got));
  }
  running_ = false;
}

std::vector<ConfigManagerStandIn::Request> ConfigManagerStandIn::Requests() {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

// Here n is the total recorded since construction, not the number still to come, so requests
// already listed count. Returns false if the time runs out first. A string set counts once its
// body has arrived, not at its header.
bool ConfigManagerStandIn::WaitForRequests(size_t n, int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  return arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return requests_.size() >= n; });
}

void ConfigManagerStandIn::Handle(long mtype, const unsigned char* text, size_t size) {
  std::function<void()> first;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapping empties onFirst_, so the callback runs at most once. It is called at the end, after
    // the mutex is released, which lets it use the locking methods, for example to change a value
    // right after the first request was handled.
    if (requests_.empty()) first.swap(onFirst_);
  }
  // A string set arrives as two messages: a header of type kMsgSetString and a body of the next
  // type up.
  if (mtype == kMsgSetString + 1) {
    HandleStreamBody(text, size);
  } else {
    std::lock_guard<std::mutex> lock(mutex_);
    Request r;
    r.mtype = mtype;
    r.words = Words(text, size);
    // Pads short messages with zeros so that the cases below can index up to w[4] without
    // checking. A 12-byte text gives three words, and w[4] then reads 0. The recorded request
    // includes the padding.
    r.words.resize(std::max<size_t>(r.words.size(), 6), 0);
    const std::vector<int32_t>& w = r.words;
    bool listed = true;
    char line[160];
    switch (mtype) {
      case kMsgGetConfigParam: {
        // The integer messages share one layout: w[0] configuration, w[1] parameter, w[2] value,
        // w[3] request ID, w[4] client.
        NoteClient(w[4]);
        snprintf(line, sizeof line, "RX 1 cid=%d cfg=%d pid=%s req=%d", w[4], w[0], Hex(w[1]).c_str(), w[3]);
        Log(line);
        // With noReply set the request is still logged and recorded, so a test can see that it
        // came while the client waits in vain.
        if (!faults_.noReply) SendReply10(w[4], w[1], w[3]);
        break;
      }
      case kMsgSetInt: {
        NoteClient(w[4]);
        snprintf(line, sizeof line, "RX 2 cid=%d cfg=%d pid=%s val=%d req=%d", w[4], w[0], Hex(w[1]).c_str(), w[2],
                 w[3]);
        Log(line);
        Value& v = store_[w[0]][w[1]];
        // A type change counts as a change even if the number matches. Setting the value already
        // held raises no stamp and sends no event.
        if (v.isString || v.number != w[2]) {
          v.isString = false;
          v.number = w[2];
          // Raised before SendEvents, so that the events carry the new stamp.
          ++stamp_.low;
          SendEvents(w[0], w[1], v, w[4]);
        }
        break;
      }
      case kMsgPopulateParam: {
        NoteClient(w[4]);
        snprintf(line, sizeof line, "RX 7 cid=%d cfg=%d pid=%s req=%d", w[4], w[0], Hex(w[1]).c_str(), w[3]);
        Log(line);
        if (!faults_.noReply) SendPopulate(w[4], w[0], w[1], w[3], store_[w[0]][w[1]].number);
        break;
      }
      case kMsgPopulateAll: {
        NoteClient(w[4]);
        snprintf(line, sizeof line, "RX 8 cid=%d cfg=%d req=%d", w[4], w[0], w[3]);
        Log(line);
        if (faults_.noReply) break;
        for (const auto& entry : store_[w[0]])
          if (!entry.second.isString) SendPopulate(w[4], w[0], entry.first, w[3], entry.second.number);
        break;
      }
      case kMsgGetString: {
        // The string messages order their words differently: w[0] request ID, w[1] client, and for
        // this one w[2] configuration and w[3] parameter.
        NoteClient(w[1]);
        snprintf(line, sizeof line, "RX 24 cid=%d cfg=%d pid=%s req=%d", w[1], w[2], Hex(w[3]).c_str(), w[0]);
        Log(line);
        if (!faults_.noReply) SendStringReply(w[1], w[2], w[3], w[0]);
        break;
      }
      case kMsgSetString: {
        NoteClient(w[1]);
        snprintf(line, sizeof line, "RXH 27 cid=%d req=%d len=%u", w[1], w[0], static_cast<unsigned>(w[2]));
        Log(line);
        // A client whose body sends fail leaves headers behind: keep a few.
        if (pendingHeaders_.size() >= kMaxPendingHeaders) {
          snprintf(line, sizeof line, "ORPHAN 27 req=%d", pendingHeaders_.begin()->first);
          Log(line);
          pendingHeaders_.erase(pendingHeaders_.begin());
        }
        // Kept under the request ID, by which HandleStreamBody pairs it with its body. A second
        // header with the same ID replaces the first.
        pendingHeaders_[w[0]] = std::vector<unsigned char>(text, text + std::min<size_t>(size, 24));
        listed = false;  // listed once its body has come
        break;
      }
      case kMsgInitToFactory: {
        NoteClient(w[4]);
        snprintf(line, sizeof line, "RX 32 cid=%d cfg=%d arg=%d", w[4], w[0], w[1]);
        Log(line);
        // The old values are copied first so that only real differences are announced. Each
        // changed parameter raises the stamp by one: three changes move it by 3, and each event
        // carries the stamp reached at that point.
        std::map<int, Value> before = store_[w[0]];
        store_[w[0]] = seed_[w[0]];
        for (const auto& entry : store_[w[0]]) {
          auto old = before.find(entry.first);
          const bool changed = old == before.end() || old->second.isString != entry.second.isString ||
                               old->second.number != entry.second.number || old->second.text != entry.second.text;
          if (changed) {
            ++stamp_.low;
            SendEvents(w[0], entry.first, entry.second, w[4]);
          }
        }
        break;
      }
      default:
        snprintf(line, sizeof line, "RX %ld unknown, %zu bytes", mtype, size);
        Log(line);
        break;
    }
    // Recorded after the reply and events were sent, under the same lock, so once WaitForRequests
    // returns true those sends have already been tried.
    if (listed) requests_.push_back(std::move(r));
  }
  arrived_.notify_all();
  if (first) first();
}

// Completes a string set: matches the body to its header, reads the object, stores the text and
// notifies the targets. A body without a header is logged and dropped, and is not recorded as a
// request.
void ConfigManagerStandIn::HandleStreamBody(const unsigned char* text, size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  Request r;
  r.mtype = kMsgSetString;
  int32_t requestID = 0;
  if (size >= 4) memcpy(&requestID, text, 4);
  auto header = pendingHeaders_.find(requestID);
  if (header == pendingHeaders_.end()) {
    char line[96];
    snprintf(line, sizeof line, "ORPHAN 28 req=%d, %zu bytes", requestID, size);
    Log(line);
    return;
  }
  r.words = Words(header->second.data(), header->second.size());
  pendingHeaders_.erase(header);
  // Read into an object of our own, not the class factory's shared one the
  // clients in this process fill.
  std::vector<unsigned char> copy(text, text + size);
  MemoryDeSerializer reader(kStreamFormat, copy.data(), copy.data() + copy.size(), 0);
  // Skips the request ID in the first four bytes; the class ID of the serialized object follows
  // it.
  reader.SetCursor(copy.data() + 4);
  reader.ReadClassID(&r.classID);
  StringValue value;
  if (r.classID == StringValue::kClassID) value.Deserialize(reader);
  r.paramID = value.GetParamID();
  value.GetValue(&r.text);
  char line[128];
  // These words come from the header unpadded, so the client ID is read only if the header was
  // long enough to hold it.
  snprintf(line, sizeof line, "RXS 27 cid=%d req=%d cls=%d cfg=%d pid=%s ptype=%d text=", r.words.size() > 1 ? r.words[1] : 0,
           requestID, r.classID, value.GetConfigID(), Hex(value.GetParamID()).c_str(), value.GetParamType());
  Log(line + ShowText(value.GetParamID(), r.text));
  // An object of another class, or one that failed to read, leaves the store alone but is still
  // recorded below, so a test can inspect what was sent.
  if (r.classID == StringValue::kClassID && !reader.HasFailed()) {
    Value& v = store_[value.GetConfigID()][value.GetParamID()];
    if (!v.isString || v.text != r.text) {
      v.isString = true;
      v.text = r.text;
      ++stamp_.low;
      SendEvents(value.GetConfigID(), value.GetParamID(), v, r.words.size() > 1 ? r.words[1] : 0);
    }
  }
  requests_.push_back(std::move(r));
  arrived_.notify_all();
}

void ConfigManagerStandIn::SendReply10(int clientID, int paramID, int requestID) {
  // Swallows the next dropReplies answers: with 2, the first two requests get nothing and the
  // third is answered.
  if (faults_.dropReplies > 0) {
    --faults_.dropReplies;
    char line[96];
    snprintf(line, sizeof line, "DROP 10 cid=%d pid=%s req=%d", clientID, Hex(paramID).c_str(), requestID);
    Log(line);
    return;
  }
  const int q = ClientQueue(clientID);
  ConfigReply reply;
  reply.mtype = kMsgGetReply;
  reply.word1 = 0;
  // The delta alters only the ID in the reply; the value is still that of the parameter asked for,
  // and the log shows the requested ID.
  reply.paramID = paramID + faults_.replyParamIdDelta;
  reply.value = store_[0][paramID].number;
  reply.requestID = requestID;
  reply.stamp = stamp_;
  // Sends a reply to some other request ahead of the real one. For request 7 with value 5, the
  // client first gets request 1007 with value 1005 and has to pass over it.
  if (faults_.staleReplyFirst) {
    ConfigReply stale = reply;
    stale.requestID = requestID + 1000;
    stale.value = reply.value + 1000;
    msgsnd(q, &stale, kConfigReplyText, IPC_NOWAIT);
  }
  char line[128];
  snprintf(line, sizeof line, "TX 10 cid=%d pid=%s val=%d req=%d stamp=%u:%u", clientID, Hex(paramID).c_str(),
           reply.value, requestID, stamp_.high, stamp_.low);
  Log(msgsnd(q, &reply, kConfigReplyText, IPC_NOWAIT) == -1 ? std::string("TXFAIL ") + line : std::string(line));
}

void ConfigManagerStandIn::SendPopulate(int clientID, int configID, int paramID, int requestID, int value) {
  PopulateReply reply;
  reply.mtype = kMsgPopulateReply;
  reply.record[0] = configID;
  reply.record[1] = paramID;
  reply.record[2] = value;
  // The rest of the record from the table: display type, limits, default.
  if (const ParamTableRow* row = FindParamRow(paramID)) {
    reply.record[3] = row->displayType;
    if (row->integerInfo != nullptr) {
      reply.record[4] = row->integerInfo->minValue;
      reply.record[5] = row->integerInfo->maxValue;
      reply.record[6] = row->integerInfo->defaultValue;
    }
  }
  reply.requestID = requestID;
  reply.stamp = stamp_;
  char line[128];
  snprintf(line, sizeof line, "TX 14 cid=%d pid=%s val=%d req=%d", clientID, Hex(paramID).c_str(), value, requestID);
  const int q = ClientQueue(clientID);
  Log(msgsnd(q, &reply, kPopulateReplyText, IPC_NOWAIT) == -1 ? std::string("TXFAIL ") + line : std::string(line));
}

// Sends an object as a header message and a body message. With no overrides IPCSerializer writes
// both; otherwise they are built by hand here, so a test can leave out the body, announce a false
// length or give the body another request ID. A totalLength of 0 and a negative bodyRequestID mean
// no override.
bool ConfigManagerStandIn::SendStream(int clientID, long headerType, int requestID, const Serializable& object,
                                      bool headerOnly, uint32_t totalLength, int bodyRequestID) {
  const int q = ClientQueue(clientID);
  StreamHeader header;
  header.messageType = headerType;
  header.requestID = requestID;
  header.clientID = clientID;
  header.stamp = stamp_;
  if (!headerOnly && totalLength == 0 && bodyRequestID < 0) {
    IPCSerializer writer(kStreamFormat, q);
    return writer.Write(header, &object) == 1;
  }
  MemorySerializerSizer sizer(kStreamFormat);
  // Measured first, because both the announced length and the body buffer depend on the serialized
  // size.
  const unsigned size = MemorySerializerSizer::GetSize(&object, sizer);
  header.totalLength = totalLength != 0 ? totalLength : 8 + size;
  header.format = kStreamFormat;
  if (msgsnd(q, &header, kStreamHeaderText, IPC_NOWAIT) == -1) return false;
  if (headerOnly) return true;
  // Layout: the long type, the 4-byte request ID, then the object. For an object of 40 bytes
  // msgsnd is given 44, since its length leaves out the type.
  std::vector<unsigned char> body(sizeof(long) + 4 + size);
  const long bodyType = headerType + 1;
  const int32_t bodyID = bodyRequestID >= 0 ? bodyRequestID : requestID;
  memcpy(body.data(), &bodyType, sizeof bodyType);
  memcpy(body.data() + sizeof(long), &bodyID, 4);
  MemorySerializer writer(kStreamFormat, body.data() + sizeof(long) + 4, body.data() + body.size(), 0);
  writer.WriteSerializable("Serializable", &object);
  return msgsnd(q, body.data(), 4 + size, IPC_NOWAIT) != -1;
}

void ConfigManagerStandIn::SendStringReply(int clientID, int configID, int paramID, int requestID) {
  const Value& v = store_[configID][paramID];
  // A streamConfigID of 0 or more changes only the configuration named in the reply; the text
  // still comes from the one requested.
  const int cfg = faults_.streamConfigID >= 0 ? faults_.streamConfigID : configID;
  bool ok;
  if (faults_.streamIntegerValue) {
    // Answers a string request with an integer object, to show how a client takes a class it did
    // not ask for.
    IntegerValue object(cfg, paramID, 0, v.number);
    ok = SendStream(clientID, kMsgStringReply, requestID, object, faults_.headerOnly, 0, -1);
  } else {
    StringValue object(cfg, paramID, ConfigValue::kStringParamType, v.text);
    ok = SendStream(clientID, kMsgStringReply, requestID, object, faults_.headerOnly, 0, -1);
  }
  char line[128];
  snprintf(line, sizeof line, "TXS 25 cid=%d cfg=%d pid=%s req=%d stamp=%u:%u text=", clientID, cfg,
           Hex(paramID).c_str(), requestID, stamp_.high, stamp_.low);
  Log((ok ? std::string() : std::string("TXFAIL ")) + line + ShowText(paramID, v.text));
}

// Announces one change to each target, with mutex_ held and the stamp already raised by the
// caller. All targets get the same sequence number in the request ID field. A failed send is
// logged and the remaining targets are still served.
void ConfigManagerStandIn::SendEvents(int configID, int paramID, const Value& value, int setter) {
  (void)setter;  // the setter is one of the targets: it hears its own change
  const uint32_t seq = eventSeq_++;
  for (int clientID : targets_) {
    char line[128];
    bool ok;
    if (value.isString) {
      StringValue object(configID, paramID, ConfigValue::kStringParamType, value.text);
      ok = SendStream(clientID, kMsgStringEvent, static_cast<int>(seq), object, faults_.headerOnly, 0, -1);
      snprintf(line, sizeof line, "EVS 34 cid=%d cfg=%d pid=%s stamp=%u:%u text=", clientID, configID,
               Hex(paramID).c_str(), stamp_.high, stamp_.low);
      Log((ok ? std::string() : std::string("TXFAIL ")) + line + ShowText(paramID, value.text));
    } else {
      ConfigReply event;
      event.mtype = kMsgIntEvent;
      event.word1 = configID;
      event.paramID = paramID;
      event.value = value.number;
      event.requestID = static_cast<int32_t>(seq);
      event.stamp = stamp_;
      ok = msgsnd(ClientQueue(clientID), &event, kConfigReplyText, IPC_NOWAIT) != -1;
      snprintf(line, sizeof line, "EV 33 cid=%d cfg=%d pid=%s val=%d stamp=%u:%u", clientID, configID,
               Hex(paramID).c_str(), value.number, stamp_.high, stamp_.low);
      Log((ok ? std::string() : std::string("TXFAIL ")) + line);
    }
  }
}

void ConfigManagerStandIn::SetInt(int paramID, int value, Notify notify, int configID) {
  std::lock_guard<std::mutex> lock(mutex_);
  Value& v = store_[configID][paramID];
  const bool changed = v.isString || v.number != value;
  v.isString = false;
  v.number = value;
  if (changed) ++stamp_.low;
  // With Notify::Always an unchanged value is announced too, under the stamp it already had:
  // setting 3 over 3 sends an event but does not move the stamp.
  if (notify == Notify::Always || (notify == Notify::IfChanged && changed)) SendEvents(configID, paramID, v, 0);
}

void ConfigManagerStandIn::SetString(int paramID, const std::string& text, Notify notify, int configID) {
  std::lock_guard<std::mutex> lock(mutex_);
  Value& v = store_[configID][paramID];
  const bool changed = !v.isString || v.text != text;
  // The number is left as it was, so GetInt still returns the last integer after a string has been
  // stored.
  v.isString = true;
  v.text = text;
  if (changed) ++stamp_.low;
  if (notify == Notify::Always || (notify == Notify::IfChanged && changed)) SendEvents(configID, paramID, v, 0);
}

int ConfigManagerStandIn::GetInt(int paramID, int configID) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Looking up with operator[] adds an entry for a parameter not stored before, so even this read
  // changes the map and needs the lock.
  return store_[configID][paramID].number;
}

std::string ConfigManagerStandIn::GetString(int paramID, int configID) {
  std::lock_guard<std::mutex> lock(mutex_);
  return store_[configID][paramID].text;
}

// Sends the given words as they are, bypassing store, stamp and log, for messages the normal paths
// would not produce. The type must be positive, or msgsnd refuses it and the result is false.
bool ConfigManagerStandIn::InjectRaw(int clientID, long mtype, const std::vector<int32_t>& words) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<unsigned char> buf(sizeof(long) + words.size() * 4);
  memcpy(buf.data(), &mtype, sizeof mtype);
  if (!words.empty()) memcpy(buf.data() + sizeof(long), words.data(), words.size() * 4);
  return msgsnd(ClientQueue(clientID), buf.data(), words.size() * 4, IPC_NOWAIT) != -1;
}

// Sends an integer event without changing the store, so a later get still returns the old value.
// The event carries the current stamp, not a raised one.
bool ConfigManagerStandIn::InjectIntEvent(int clientID, int paramID, int value) {
  std::lock_guard<std::mutex> lock(mutex_);
  ConfigReply event;
  event.mtype = kMsgIntEvent;
  event.paramID = paramID;
  event.value = value;
  event.stamp = stamp_;
  return msgsnd(ClientQueue(clientID), &event, kConfigReplyText, IPC_NOWAIT) != -1;
}

// Gives tests SendStream with all its overrides. The lock is needed because it reads stamp_ and
// may update the queue cache while the manager's thread is running.
bool ConfigManagerStandIn::InjectStream(int clientID, long headerType, int requestID, const Serializable& object,
                                        bool headerOnly, uint32_t totalLength, int bodyRequestID) {
  std::lock_guard<std::mutex> lock(mutex_);
  return SendStream(clientID, headerType, requestID, object, headerOnly, totalLength, bodyRequestID);
}
