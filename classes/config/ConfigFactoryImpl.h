// The one implementation of the configuration factory: "local", or a
// message-queue client for "mq", "sysvmq" and any string holding
// "sysvmq://current_config", wrapped in a ConfigCache when the string holds
// "caching=true".
#pragma once

#include <map>
#include <string>

#include "classes/config/ConfigFactory.h"
#include "classes/config/MQKeyScheme.h"

class MQFactory;

class ConfigFactoryImpl : public ConfigFactory {
 public:
  explicit ConfigFactoryImpl(Config* local);
  ConfigFactoryImpl(Config* local, const MQKeyScheme& keys);  // tests: key files of their own
  ~ConfigFactoryImpl() override;

  ConfigFactoryImpl(const ConfigFactoryImpl&) = delete;
  ConfigFactoryImpl& operator=(const ConfigFactoryImpl&) = delete;

  void Run() override;
  Config* Connect(std::string connection) override;
  void Disconnect(Config* config) override;

  // Drops every entry that names the connection; a caching wrapper that this
  // factory made calls it when it is deleted.
  void Forget(const Config* connection);

 private:
  Config* _LocalConfig;
  std::map<std::string, Config*> _Connections;
  MQFactory* _MQFactory;
};
