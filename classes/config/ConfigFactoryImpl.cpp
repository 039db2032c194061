/*
 * Keeps one queue connection for each exact connection string: the first Connect builds and
 * records it, and later calls get the recorded object until Disconnect forgets it. A caching
 * wrapper also points back to its factory, so that link is cut when either the factory or the
 * connection goes.
 */
#include "classes/config/ConfigFactoryImpl.h"

#include <cstdio>

#include "classes/config/ConfigCache.h"
#include "classes/config/MQClient.h"
#include "classes/config/MQFactory.h"

ConfigFactoryImpl::ConfigFactoryImpl(Config* local) : _LocalConfig(local), _MQFactory(new MQFactory()) {}

ConfigFactoryImpl::ConfigFactoryImpl(Config* local, const MQKeyScheme& keys)
    : _LocalConfig(local), _MQFactory(new MQFactory(keys)) {}

ConfigFactoryImpl::~ConfigFactoryImpl() {
  // The caches live on (their owners delete them); they just no longer
  // report back here.
  for (auto& entry : _Connections) {
    ConfigCache* cache = dynamic_cast<ConfigCache*>(entry.second);
    // A cache that has since been given another owner keeps it.
    if (cache != nullptr && cache->GetOwner() == this) cache->SetOwner(nullptr);
  }
  _Connections.clear();
  delete _MQFactory;
}

void ConfigFactoryImpl::Run() {}

Config* ConfigFactoryImpl::Connect(std::string connection) {
  // Null when the factory was built without a local configuration, as GetInstance does.
  if (connection == "local") return _LocalConfig;
  auto it = _Connections.find(connection);
  if (it != _Connections.end()) return it->second;
  const bool messageQueue = connection == "mq" || connection == "sysvmq" ||
                            connection.find("sysvmq://current_config") != std::string::npos;
  if (!messageQueue) return nullptr;

  MQClient* client = _MQFactory->Connect(connection);
  if (client == nullptr) {
    fprintf(stderr, "mqFactory->Connect() failed\n");
    return nullptr;
  }
  Config* result = client;
  if (connection.find("caching=true") != std::string::npos) {
    ConfigCache* cache = new ConfigCache(client);
    cache->SetOwner(this);
    result = cache;
  }
  // The wrapper is recorded rather than its bare client, so later calls share one cache.
  _Connections[connection] = result;
  return result;
}

void ConfigFactoryImpl::Disconnect(Config* config) {
  if (config == nullptr) return;
  // Comes before the release, so no later Connect can find this pointer.
  Forget(config);
  if (MQClient* client = dynamic_cast<MQClient*>(config)) {
    _MQFactory->Release(client);
  } else if (ConfigCache* cache = dynamic_cast<ConfigCache*>(config)) {
    // Nothing is deleted; the cache keeps its client, which a later Connect
    // of the same string must not wrap a second time.
    if (cache->GetOwner() == this) cache->SetOwner(nullptr);
    if (MQClient* client = dynamic_cast<MQClient*>(cache->GetWrappedConfig())) _MQFactory->Drop(client);
  }
}

void ConfigFactoryImpl::Forget(const Config* connection) {
  for (auto it = _Connections.begin(); it != _Connections.end();) {
    if (it->second == connection) {
      // The erased iterator is invalid, so the scan goes on from the one returned; several strings
      // may name one connection.
      it = _Connections.erase(it);
    } else {
      ++it;
    }
  }
}
