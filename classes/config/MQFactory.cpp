/*
 * Opens the System V queues named by the key files and hands out clients tied to them.
 * Construction works out the key paths and opens the manager's queue. Connect then looks up the
 * connection string and, for a new one, opens the client's queue, empties it of old replies and
 * builds a client around the shared semaphore and counter. The client table and the client's
 * pointer back to the factory must change together, which Forget, Drop and the destructor see to.
 */
#include "classes/config/MQFactory.h"

#include <sys/ipc.h>
#include <sys/msg.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "classes/config/MQClient.h"
#include "classes/config/MQMessages.h"
#include "classes/config/SemaphoreHelper.h"
#include "classes/config/serialization/IPCDeSerializer.h"
#include "classes/config/serialization/Serializable.h"

MQExchangeLock::MQExchangeLock() { SemaphoreHelper::Init(&semaphore); }
MQExchangeLock::~MQExchangeLock() { sem_destroy(&semaphore); }

MQFactory::MQFactory() : MQFactory(MQKeyScheme::Default()) {}

// The two raw pointers are taken from _Shared, so it must stay declared before them in the class:
// members are initialised in declaration order.
MQFactory::MQFactory(const MQKeyScheme& keys)
    : _Keys(keys),
      _ConfigMgrQ(-1),
      _Shared(std::make_shared<MQExchangeLock>()),
      _Semaphore(&_Shared->semaphore),
      _RequestCounter(&_Shared->requestCounter) {
  _ManagerPath = _Keys.PathOf(MQKeyScheme::ManagerKeyFile());
  // IDs 0 and 7 have no key file name, so their paths become "".
  for (int id = 0; id < 9; ++id) _ClientPaths[id] = _Keys.PathOf(MQKeyScheme::ClientKeyFile(id));
  Init();
}

MQFactory::~MQFactory() {
  // The clients stay alive (their owners delete them); they just no longer
  // report back here.
  for (auto& entry : _Clients) entry.second->_Factory = nullptr;
  _Clients.clear();
}

void MQFactory::Init() {
  key_t key = ftok(_ManagerPath.c_str(), 0);
  if (key == static_cast<key_t>(-1)) {
    perror("ConfigAccess_KR9::Init() ftok (ConfigMgrQ_string, 0): failed");
    if (MQKeyScheme::KeyFileMissing(_ManagerPath)) {
      // Not the fallback queue: requests of unrelated processes meet there.
      fprintf(stderr, "MQFactory - no key file %s\n", _ManagerPath.c_str());
      _ConfigMgrQ = -1;
      return;
    }
    key = _Keys.fallbackKey;
  } else if (key == 0) {
    key = _Keys.fallbackKey;
  }
  _ConfigMgrQ = msgget(key, IPC_CREAT | MQKeyScheme::kQueueMode);
  if (_ConfigMgrQ == -1) {
    perror("MQFactory::Init(): _ConfigMgrQ initialization failed");
  } else if (!MQKeyScheme::TrustedOrSaid(_ConfigMgrQ)) {
    _ConfigMgrQ = -1;
    // Tells a refused queue from one that failed to open, since both leave -1 behind; Connect
    // marks the link lost only for the refusal.
    _ManagerRefused = true;
  }
}

// An ID outside 1 to 8, or 7, has an empty path, which does not count as missing, so it opens the
// fallback key's queue.
int MQFactory::Init(std::string connection) {
  const char* path = GetKeyPath(connection);
  if (MQKeyScheme::KeyFileMissing(path)) return -1;  // Connect says so
  const key_t key = _Keys.KeyOf(path);
  const int id = msgget(key, IPC_CREAT | MQKeyScheme::kQueueMode);
  _ClientRefused = id != -1 && !MQKeyScheme::TrustedOrSaid(id);
  if (id == -1) fprintf(stderr, "MQFactory::Init() %s initialization failed\n", path);
  return _ClientRefused ? -1 : id;
}

int MQFactory::GetClientID(std::string connection) {
  // An array, so sizeof gives 10 with the terminator. For "clientID=5x" the text starts at 0 + 10
  // - 1 = 9, strtol stops at the x, and the result is 5.
  static const char kKey[] = "clientID=";
  const size_t at = connection.find(kKey);
  if (at == std::string::npos) throw "Invalid clientID";
  // What "%d" accepts: blanks, an optional sign, digits; anything after is
  // ignored. A number outside the int range counts as none.
  const char* text = connection.c_str() + at + sizeof kKey - 1;
  char* stop = nullptr;
  // strtol leaves errno alone on success, so an old ERANGE would turn a good number into -1.
  errno = 0;
  const long v = strtol(text, &stop, 10);
  if (stop == text || errno == ERANGE || v < INT_MIN || v > INT_MAX) return -1;
  return static_cast<int>(v);
}

// The pointer belongs to _ClientPaths and is good only while this factory lives.
const char* MQFactory::GetKeyPath(std::string connection) {
  const int id = GetClientID(connection);
  if (id < 1 || id > 8) return "";
  return _ClientPaths[id].c_str();
}

int MQFactory::GetConfigMgrQ(std::string) { return _ConfigMgrQ; }
int MQFactory::GetClientQ(std::string connection) { return Init(connection); }
int MQFactory::GetEventQ(std::string connection) { return Init(connection); }

MQClient* MQFactory::Connect(std::string connection) {
  // The whole string is the key, not the client ID: two spellings with the same ID give two
  // clients on one queue.
  auto it = _Clients.find(connection);
  if (it != _Clients.end()) return it->second;
  const int managerQ = GetConfigMgrQ(connection);
  const int clientQ = GetClientQ(connection);
  // Must follow GetClientQ, whose Init call sets _ClientRefused.
  const bool refused = _ManagerRefused || _ClientRefused;
  const int clientID = GetClientID(connection);
  const std::string keyPath = GetKeyPath(connection);
  if (MQKeyScheme::KeyFileMissing(keyPath)) fprintf(stderr, "MQFactory - no key file %s\n", keyPath.c_str());
  const int eventQ = GetEventQ(connection);
  // System V queues outlive their processes, so replies meant for an earlier run may still wait
  // here. They go before the new client can read them.
  DrainClientQueue(clientQ);
  MQClient* client = new MQClient(managerQ, clientQ, eventQ, _Semaphore, _RequestCounter, 0, clientID, _Shared);
  client->_Factory = this;
  client->_Keys = _Keys;
  client->_ManagerKeyPath = _ManagerPath;
  client->_ClientKeyPath = keyPath;
  client->_CanReopen = true;
  // A queue refused for who made it: no link yet, as before the manager
  // comes, and the client keeps trying to open trusted ones.
  if (refused) client->_LinkLost = true;
  _Clients[connection] = client;
  return client;
}

void MQFactory::Release(MQClient* client) {
  if (client == nullptr) return;
  // The entry goes first, so the table never names a deleted client.
  Forget(client);
  delete client;
}

// Compares pointers without following them, so it can run while the client is being destroyed. A
// client that is not listed changes nothing.
void MQFactory::Forget(const MQClient* client) {
  for (auto it = _Clients.begin(); it != _Clients.end();) {
    if (it->second == client) {
      it = _Clients.erase(it);
    } else {
      ++it;
    }
  }
}

void MQFactory::Drop(MQClient* client) {
  if (client == nullptr) return;
  Forget(client);
  if (client->_Factory == this) client->_Factory = nullptr;
}

// The size counts a 4-byte type word, so 28 leaves 24 bytes of text. Sizes up to 3 are turned away
// because the unsigned subtraction would wrap to a huge length.
void MQFactory::DrainMessageQueue(int queue, long type, int size) {
  if (size <= 3) return;
  const size_t text = static_cast<size_t>(size) - 4;
  std::vector<unsigned char> buffer(sizeof(long) + text);
  // MSG_NOERROR cuts an overlong message and removes it; without it msgrcv would fail, leave the
  // message queued and end the loop. IPC_NOWAIT makes an empty queue end it too.
  while (msgrcv(queue, buffer.data(), text, type, IPC_NOWAIT | MSG_NOERROR) != -1) {
    fprintf(stderr, "DrainMessageQueue: found stale message - queue id: %d, msg type: %ld, msg size: %d\n", queue,
            type, size);
  }
}

void MQFactory::DrainStreamMessages(int queue) {
  // A null Read also stands for a damaged body; go on while headers come.
  for (int i = 0; i < kMaxStreamDrains; ++i) {
    StreamHeader header;
    header.messageType = kMsgStringReply;
    header.totalLength = 0xFFFFFFFFu;  // changes only when a header was taken
    IPCDeSerializer reader(kStreamFormat, queue);
    Serializable* object = reader.Read(&header, 0);
    if (object != nullptr) {
      // No object and an untouched length mean that no header was taken, so the loop stops; a
      // changed length means that one was used up and more may follow.
      fprintf(stderr, "DrainMessageQueue: found stale stream message - %d\n", object->GetClassID());
    } else if (header.totalLength == 0xFFFFFFFFu) {
      break;
    }
  }
}

// The text lengths come to 24, 40 and 20 bytes. Change events, types 33 and 34, are not asked for
// here.
void MQFactory::DrainClientQueue(int queue) {
  DrainMessageQueue(queue, kMsgGetReply, 28);
  DrainMessageQueue(queue, kMsgPopulateReply, 44);
  DrainMessageQueue(queue, kMsgGetString, 24);
  DrainStreamMessages(queue);
}
