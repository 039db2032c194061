#include "classes/config/ConfigFactory.h"

// Until the message-queue client exists the factory makes no connection.
namespace {

class NullConfigFactory : public ConfigFactory {
 public:
  void Run() override {}
  Config* Connect(std::string) override { return nullptr; }
  void Disconnect(Config*) override {}
};

ConfigFactory* s_instance = nullptr;

}  // namespace

ConfigFactory* ConfigFactory::GetInstance() {
  if (s_instance == nullptr) s_instance = new NullConfigFactory();
  return s_instance;
}

void ConfigFactory::ReleaseInstance() {
  delete s_instance;
  s_instance = nullptr;
}
