// Connection strings, the connection table and Disconnect.
#include "classes/config/ConfigFactoryImpl.h"

#include <gtest/gtest.h>

#include "classes/config/ConfigCache.h"
#include "classes/config/MQClient.h"
#include "tests/support/QueueFixture.h"

namespace {

using cfgtest::kConverter;
using cfgtest::QueueTest;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

class ConfigFactoryTest : public QueueTest {};

// Answers 7 to every integer read, which tells it apart from the manager in these tests, whose
// value for 0x79060000 is 3.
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
  // Strings that match no known form give null without a message: matching is case-sensitive, and
  // the one with a single slash after the colon is not accepted either.
  for (const char* none : {"mqx", "", "SYSVMQ://CURRENT_CONFIG?CLIENTID=4", "sysvmq:/current_config?clientID=4"})
    EXPECT_EQ(nullptr, f.Connect(none)) << none;
  EXPECT_EQ("", GetCapturedStderr());

  // These are recognised as queue connections but carry no clientID, so Connect throws a string
  // literal instead of returning null. ADD_FAILURE is reached only if nothing was thrown.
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
  // The same string finds the entry already in the connection table, so no second client is made
  // and nothing is printed.
  EXPECT_EQ(c, f.Connect(kConverter));
  EXPECT_EQ("", GetCapturedStderr());

  // Text before the scheme and directly after current_config does not prevent a match; the
  // clientID is still read from the query.
  MQClient* two = dynamic_cast<MQClient*>(f.Connect("xx sysvmq://current_configYY?clientID=2"));
  ASSERT_NE(nullptr, two);
  EXPECT_EQ(2, two->GetClientID());

  // "caching=true" wraps a client of its own (another query, another string).
  ConfigCache* cached = dynamic_cast<ConfigCache*>(f.Connect(std::string(kConverter) + "&caching=true"));
  ASSERT_NE(nullptr, cached);
  MQClient* wrapped = dynamic_cast<MQClient*>(cached->GetWrappedConfig());
  ASSERT_NE(nullptr, wrapped);
  EXPECT_NE(c, wrapped);
  EXPECT_EQ(4, wrapped->GetClientID());
  EXPECT_EQ(cached, f.Connect(std::string(kConverter) + "&caching=true"));
  // The order of the query parameters does not matter. The pointer is not kept, but the cache
  // stays in the table under this string.
  EXPECT_NE(nullptr, dynamic_cast<ConfigCache*>(f.Connect("x sysvmq://current_config?caching=true&clientID=3")));
  // Plain clients are deleted by Disconnect, so c and two must not be used after these calls.
  f.Disconnect(c);
  f.Disconnect(two);
  f.Disconnect(cached);  // forgotten, not deleted: the cache is the caller's
  delete cached;
  // Connecting with the same string again returns the cache made above, which is how the test gets
  // hold of it to delete it.
  delete f.Connect("x sysvmq://current_config?caching=true&clientID=3");
}

// A cache that is deleted is forgotten by its factory, and a disconnected
// one keeps its client to itself: a later Connect of the same string makes a
// new cache over a new client, never a freed or shared one.
TEST_F(ConfigFactoryTest, CachesAreForgottenWhenDeletedAndKeepTheirClients) {
  StartManager();
  const std::string caching = std::string(kConverter) + "&caching=true";
  auto f = std::make_unique<ConfigFactoryImpl>(nullptr, keys);
  ConfigCache* first = dynamic_cast<ConfigCache*>(f->Connect(caching));
  ASSERT_NE(nullptr, first);
  f->Disconnect(first);
  // The manager answers 3 for this parameter, so the read goes through only if both the cache and
  // its client are still alive.
  EXPECT_EQ(3, first->GetConfigParam(0x79060000));  // nothing was deleted

  ConfigCache* second = dynamic_cast<ConfigCache*>(f->Connect(caching));
  ASSERT_NE(nullptr, second);
  EXPECT_NE(first, second);
  EXPECT_NE(first->GetWrappedConfig(), second->GetWrappedConfig());
  // Deleting the cache must also remove its table entry, or the next Connect would return a
  // dangling pointer.
  delete second;  // also its client

  Config* third = f->Connect(caching);
  ASSERT_NE(nullptr, third);
  // The check is a working read rather than a comparison with second, because the allocator may
  // reuse the freed address for the new cache.
  EXPECT_EQ(3, third->GetConfigParam(0x79060000));
  // At this point third is still in the factory's table while first has been disconnected; both
  // must keep working and be deletable with the factory gone.
  f.reset();  // the caches outlive their factory
  EXPECT_EQ(3, third->GetConfigParam(0x79060000));
  delete third;
  delete first;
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
  // local lives on the stack, so Disconnect must not delete it; the read of 7 that follows shows
  // it is still usable.
  f.Disconnect(&local);  // only forgotten
  EXPECT_EQ(7, local.GetConfigParam(0));
  // Null is a permitted argument and must leave the remaining connection usable.
  f.Disconnect(nullptr);
  f.Disconnect(again);
}

TEST_F(ConfigFactoryTest, TheProcessWideFactoryConnectsToTheManager) {
  StartManager();
  // Set before the shared factory is first obtained, so that its connections use the fixture's
  // queues, where the manager was started.
  MQKeyScheme::OverrideForTesting(&keys);
  ConfigFactory* f = ConfigFactory::GetInstance();
  EXPECT_EQ(f, ConfigFactory::GetInstance());
  Config* c = f->Connect(kConverter);
  ASSERT_NE(nullptr, c);
  EXPECT_EQ(3, c->GetConfigParam(eParamID_Virtual_UpDownCross));
  EXPECT_EQ(1, c->GetConfigParam(eParamID_ClosedCaptionEnable));
  f->Disconnect(c);
  // The factory is released before the override is lifted. Passing null then brings back the
  // default key scheme, which the last check confirms; keys belongs to the fixture and must not
  // stay referenced after the test.
  ConfigFactory::ReleaseInstance();
  MQKeyScheme::OverrideForTesting(nullptr);
  EXPECT_EQ(KR9_CONFIG_KEY_DIR, MQKeyScheme::Default().dir);
}

}  // namespace
