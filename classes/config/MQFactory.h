// Maker of the message-queue clients: one per connection string. Owns the
// semaphore that serialises every exchange of its clients and the request
// counter they share.
#pragma once

#include <semaphore.h>

#include <map>
#include <memory>
#include <string>

#include "classes/config/MQKeyScheme.h"

class MQClient;

// The semaphore and the counter live in a block that each client also holds,
// so a client never outlives what it points at.
struct MQExchangeLock {
  MQExchangeLock();
  ~MQExchangeLock();
  MQExchangeLock(const MQExchangeLock&) = delete;
  MQExchangeLock& operator=(const MQExchangeLock&) = delete;

  sem_t semaphore;
  int requestCounter = 0;
};

class MQFactory {
 public:
  MQFactory();
  explicit MQFactory(const MQKeyScheme& keys);  // tests: key files of their own
  virtual ~MQFactory();

  MQFactory(const MQFactory&) = delete;
  MQFactory& operator=(const MQFactory&) = delete;

  void Init();
  int Init(std::string connection);
  // Throws the C string "Invalid clientID" when "clientID=" is absent; -1
  // when no number (or one outside the int range) follows it.
  int GetClientID(std::string connection);
  const char* GetKeyPath(std::string connection);
  int GetConfigMgrQ(std::string connection);
  int GetClientQ(std::string connection);
  int GetEventQ(std::string connection);
  MQClient* Connect(std::string connection);
  void Release(MQClient* client);
  void DrainMessageQueue(int queue, long type, int size);
  void DrainStreamMessages(int queue);
  void DrainClientQueue(int queue);

  // Drops every entry that names the client; its destructor calls this.
  void Forget(const MQClient* client);
  // Forgets a client that lives on under another owner (a caching wrapper
  // that was disconnected): a later Connect makes a new one, and the client
  // no longer reports back here.
  void Drop(MQClient* client);

  static constexpr int kMaxStreamDrains = 1000;

 private:
  MQKeyScheme _Keys;
  std::string _ManagerPath;
  std::string _ClientPaths[9];  // by client ID; "" where there is no key file
  int _ConfigMgrQ;
  // Queues found but not trusted: the manager's at construction, a client's
  // at the last Init of a connection.
  bool _ManagerRefused = false;
  bool _ClientRefused = false;
  std::map<std::string, MQClient*> _Clients;
  std::shared_ptr<MQExchangeLock> _Shared;
  sem_t* _Semaphore;
  int* _RequestCounter;
};
