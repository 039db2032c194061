// Connection strings, the connection table and Disconnect.
#include "classes/config/ConfigFactoryImpl.h"

#include <gtest/gtest.h>

#include "QueueFixture.h"
#include "classes/config/MQClient.h"

namespace {

using cfgtest::QueueTest;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

const char kConverter[] = "sysvmq://current_config?clientID=4";

class ConfigFactoryTest : public QueueTest {};

class LocalConfig : public Config {
 public:
  int Set(int, int) override { return 1; }
  int GetConfigParam(int) override { return 7; }
  int GetConfigID() override { return 0; }
  ConfigStamp GetStamp() override { return {}; }
  ParamDescriptor* GetDescriptor(eParamID) override { return nullptr; }
  ParamDescriptor* GetDescriptorByName(std::string) override { return nullptr; }
  std::vector<eParamID> GetAllParamIDs() override { return {}; }
  int Get(int, int& v) override { return v = 7; }
  int Set(int, std::string) override { return 1; }
  void Get(int, std::string&) override {}
};

TEST_F(ConfigFactoryTest, ConnectionStrings) {
  LocalConfig local;
  ConfigFactoryImpl f(&local, keys);
  EXPECT_EQ(&local, f.Connect("local"));
  ConfigFactoryImpl bare(nullptr, keys);
  EXPECT_EQ(nullptr, bare.Connect("local"));

  CaptureStderr();
  for (const char* none : {"mqx", "", "SYSVMQ://CURRENT_CONFIG?CLIENTID=4", "sysvmq:/current_config?clientID=4"})
    EXPECT_EQ(nullptr, f.Connect(none)) << none;
  EXPECT_EQ("", GetCapturedStderr());

  for (const char* bad : {"mq", "sysvmq", "sysvmq://current_config"}) {
    try {
      f.Connect(bad);
      ADD_FAILURE() << bad;
    } catch (const char* e) {
      EXPECT_STREQ("Invalid clientID", e);
    }
  }

  MQClient* c = dynamic_cast<MQClient*>(f.Connect(kConverter));
  ASSERT_NE(nullptr, c);
  EXPECT_EQ(4, c->GetClientID());
  CaptureStderr();
  EXPECT_EQ(c, f.Connect(kConverter));
  EXPECT_EQ("", GetCapturedStderr());

  MQClient* two = dynamic_cast<MQClient*>(f.Connect("xx sysvmq://current_configYY?clientID=2"));
  ASSERT_NE(nullptr, two);
  EXPECT_EQ(2, two->GetClientID());

  // Another query makes a client of its own.
  Config* cached = f.Connect(std::string(kConverter) + "&caching=true");
  ASSERT_NE(nullptr, cached);
  EXPECT_NE(static_cast<Config*>(c), cached);
  EXPECT_EQ(cached, f.Connect(std::string(kConverter) + "&caching=true"));
  f.Disconnect(c);
  f.Disconnect(two);
  f.Disconnect(cached);
}

TEST_F(ConfigFactoryTest, DisconnectDeletesTheClientAndForgetsTheRest) {
  LocalConfig local;
  ConfigFactoryImpl f(&local, keys);
  StartManager();
  Config* c = f.Connect(kConverter);
  f.Disconnect(c);
  Config* again = f.Connect(kConverter);  // a new client, not the deleted one
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(3, again->GetConfigParam(0x79060000));
  f.Disconnect(&local);  // only forgotten
  EXPECT_EQ(7, local.GetConfigParam(0));
  f.Disconnect(nullptr);
  f.Disconnect(again);
}

TEST_F(ConfigFactoryTest, TheProcessWideFactoryConnectsToTheManager) {
  StartManager();
  MQKeyScheme::OverrideForTesting(&keys);
  ConfigFactory* f = ConfigFactory::GetInstance();
  EXPECT_EQ(f, ConfigFactory::GetInstance());
  Config* c = f->Connect(kConverter);
  ASSERT_NE(nullptr, c);
  EXPECT_EQ(3, c->GetConfigParam(eParamID_Virtual_UpDownCross));
  EXPECT_EQ(1, c->GetConfigParam(eParamID_ClosedCaptionEnable));
  f->Disconnect(c);
  ConfigFactory::ReleaseInstance();
  MQKeyScheme::OverrideForTesting(nullptr);
  EXPECT_EQ(KR9_CONFIG_KEY_DIR, MQKeyScheme::Default().dir);
}

}  // namespace
