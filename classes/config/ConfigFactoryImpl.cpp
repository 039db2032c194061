#include "classes/config/ConfigFactoryImpl.h"

#include <cstdio>

#include "classes/config/MQClient.h"
#include "classes/config/MQFactory.h"

ConfigFactoryImpl::ConfigFactoryImpl(Config* local) : _LocalConfig(local), _MQFactory(new MQFactory()) {}

ConfigFactoryImpl::ConfigFactoryImpl(Config* local, const MQKeyScheme& keys)
    : _LocalConfig(local), _MQFactory(new MQFactory(keys)) {}

ConfigFactoryImpl::~ConfigFactoryImpl() {
  _Connections.clear();
  delete _MQFactory;
}

void ConfigFactoryImpl::Run() {}

Config* ConfigFactoryImpl::Connect(std::string connection) {
  if (connection == "local") return _LocalConfig;
  auto it = _Connections.find(connection);
  if (it != _Connections.end()) return it->second;
  const bool messageQueue = connection == "mq" || connection == "sysvmq" ||
                            connection.find("sysvmq://current_config") != std::string::npos;
  if (!messageQueue) return nullptr;

  // "caching=true" asks for the caching wrapper over the client. Until that
  // wrapper is part of this library the caller gets the client itself: the
  // same interface and values, each read going to the manager. The string
  // differs from the uncached one, so the client is one of its own.
  Config* result = _MQFactory->Connect(connection);
  if (result == nullptr) {
    fprintf(stderr, "mqFactory->Connect() failed\n");
    return nullptr;
  }
  _Connections[connection] = result;
  return result;
}

void ConfigFactoryImpl::Disconnect(Config* config) {
  if (config == nullptr) return;
  for (auto it = _Connections.begin(); it != _Connections.end();) {
    if (it->second == config) {
      it = _Connections.erase(it);
    } else {
      ++it;
    }
  }
  if (MQClient* client = dynamic_cast<MQClient*>(config)) _MQFactory->Release(client);
}
