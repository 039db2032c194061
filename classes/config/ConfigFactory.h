// The process-wide maker of configuration connections.
#pragma once

#include <string>

#include "classes/config/Config.h"
#include "classes/config/Runnable.h"

class ConfigFactory : public Runnable {
 public:
  ~ConfigFactory() override {}
  void Run() override = 0;
  virtual Config* Connect(std::string connection) = 0;
  virtual void Disconnect(Config* config) = 0;

  // The factory stays owned here: callers must not delete it, and the pointer dies with
  // ReleaseInstance.
  static ConfigFactory* GetInstance();
  static void ReleaseInstance();
};
