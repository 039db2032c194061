// The caching wrapper with the descriptor registry filled: parameters
// without the "volatile" attribute are cached.
#include "classes/config/ConfigCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "CountingConfig.h"
#include "classes/config/ConfigFactoryImpl.h"
#include "classes/config/MQClient.h"
#include "classes/config/MQFactory.h"
#include "classes/config/SemaphoreHelper.h"
#include "classes/config/params/DescriptorRegistry.h"
#include "tests/support/QueueFixture.h"

namespace {

using cfgtest::CountingConfig;
using cfgtest::QueueTest;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

const int kSwitch = 0x79090000;        // eParamID_ClosedCaptionEnable: no attributes
const int kRecall = 0x5B010000;        // eParamID_RegisterRecall: "volatile"
const int kSysName = 0x32050000;       // eParamID_SysName: text
const int kUncached = 0x79060000;      // eParamID_Virtual_UpDownCross
const char kCaching[] = "sysvmq://current_config?clientID=4&caching=true";

class CacheProbe : public ConfigCache {
 public:
  using ConfigCache::ConfigCache;
  using ConfigCache::_IntCache;
  using ConfigCache::_Semaphore;
  using ConfigCache::_StringCache;
};

class ConfigCacheTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { InitDescriptors(); }
  CountingConfig* fake = new CountingConfig;  // owned by the cache
};

TEST_F(ConfigCacheTest, IntegerReadsAndWritesOfACachedParameter) {
  fake->ints[kSwitch] = 1;
  CacheProbe cache(fake);
  EXPECT_EQ(1, cache.GetConfigParam(kSwitch));
  int v = -1;
  EXPECT_EQ(1, cache.Get(kSwitch, v));
  EXPECT_EQ(1, v);
  EXPECT_EQ(1, cache.Set(kSwitch, 1));  // already so: nothing sent
  EXPECT_EQ(1, cache.Set(kSwitch, 0));
  EXPECT_EQ(0, cache.GetConfigParam(kSwitch));
  EXPECT_EQ(1, fake->descriptorLookups);
  EXPECT_EQ(1, fake->reads);
  EXPECT_EQ(1, fake->sets);

  fake->acceptSets = false;  // a refused write leaves the cached value
  EXPECT_EQ(0, cache.Set(kSwitch, 1));
  EXPECT_EQ(0, cache.GetConfigParam(kSwitch));
  EXPECT_EQ(1, fake->reads);
}

TEST_F(ConfigCacheTest, VolatileParametersPassThrough) {
  fake->ints[kRecall] = 4;
  CacheProbe cache(fake);
  EXPECT_EQ(4, cache.GetConfigParam(kRecall));
  EXPECT_EQ(4, cache.GetConfigParam(kRecall));
  EXPECT_EQ(1, cache.Set(kRecall, 4));
  EXPECT_EQ(1, fake->descriptorLookups);
  EXPECT_EQ(2, fake->reads);
  EXPECT_EQ(1, fake->sets);
  EXPECT_TRUE(cache._IntCache.empty());
}

TEST_F(ConfigCacheTest, StringReadsAndWrites) {
  fake->strings[kSysName] = "qor-kr9";
  CacheProbe cache(fake);
  std::string a, b, c;
  cache.Get(kSysName, a);
  cache.Get(kSysName, b);
  EXPECT_EQ(1, cache.Set(kSysName, std::string("x")));
  cache.Get(kSysName, c);
  EXPECT_EQ("qor-kr9", a);
  EXPECT_EQ("qor-kr9", b);
  EXPECT_EQ("x", c);
  EXPECT_EQ(1, fake->stringReads);
  EXPECT_EQ(1, fake->stringSets);

  fake->acceptSets = false;
  EXPECT_EQ(0, cache.Set(kSysName, std::string("y")));
  cache.Get(kSysName, c);
  EXPECT_EQ("x", c);
}

TEST_F(ConfigCacheTest, AStringReadThatObtainsNothingIsNotCached) {
  CacheProbe cache(fake);  // the fake has no text for SysName
  std::string text = "caller's";
  cache.Get(kSysName, text);
  EXPECT_EQ("caller's", text);
  cache.Get(kSysName, text);
  EXPECT_EQ("caller's", text);
  EXPECT_EQ(2, fake->stringReads);
  EXPECT_TRUE(cache._StringCache.empty());
}

TEST_F(ConfigCacheTest, ChangeCallbacksFollowCachedValuesAndKeepTheStamp) {
  fake->stamp = {7, 7};
  fake->ints[kSwitch] = 1;
  fake->strings[kSysName] = "a";
  CacheProbe cache(fake);
  EXPECT_EQ((ConfigStamp{7, 7}), cache.GetStamp());

  const ConfigStamp s1{1, 5};
  cache.OnIntegerChange(kUncached, 9, &s1);
  EXPECT_EQ(0u, cache._IntCache.count(kUncached));
  EXPECT_EQ((ConfigStamp{1, 5}), cache.GetStamp());

  std::string text;
  cache.GetConfigParam(kSwitch);
  cache.Get(kSysName, text);
  const ConfigStamp s2{1, 6}, s3{1, 7};
  cache.OnIntegerChange(kSwitch, 0, &s2);
  cache.OnStringChange(kSysName, "b", &s3);
  EXPECT_EQ(0, cache.GetConfigParam(kSwitch));
  cache.Get(kSysName, text);
  EXPECT_EQ("b", text);
  EXPECT_EQ(1, fake->reads);
  EXPECT_EQ(1, fake->stringReads);
  EXPECT_EQ((ConfigStamp{1, 7}), cache.GetStamp());
}

// A change that arrives while a miss is reading is newer than what the read
// brings back: the read's value is returned but not kept.
TEST_F(ConfigCacheTest, AChangeDuringAMissWinsOverTheValueRead) {
  fake->ints[kSwitch] = 5;
  fake->strings[kSysName] = "old";
  CacheProbe cache(fake);
  const ConfigStamp s{1, 1};
  fake->duringRead = [&](int id) {
    if (id == kSwitch) cache.OnIntegerChange(kSwitch, 9, &s);
    if (id == kSysName) cache.OnStringChange(kSysName, "new", &s);
  };
  EXPECT_EQ(5, cache.GetConfigParam(kSwitch));
  std::string text;
  cache.Get(kSysName, text);
  EXPECT_EQ("old", text);
  fake->duringRead = nullptr;
  fake->ints[kSwitch] = 9;
  fake->strings[kSysName] = "new";

  EXPECT_EQ(9, cache.GetConfigParam(kSwitch));
  EXPECT_EQ(9, cache.GetConfigParam(kSwitch));
  cache.Get(kSysName, text);
  cache.Get(kSysName, text);
  EXPECT_EQ("new", text);
  EXPECT_EQ(2, fake->reads);
  EXPECT_EQ(2, fake->stringReads);
}

// The stamp is written by callbacks on the listener thread and read on the
// caller's: both wait for the cache's semaphore.
TEST_F(ConfigCacheTest, TheStampIsTakenUnderTheSemaphore) {
  CacheProbe cache(fake);
  ASSERT_EQ(0, sem_wait(&cache._Semaphore));
  std::atomic<int> done{0};
  std::thread reader([&] {
    cache.GetStamp();
    ++done;
  });
  std::thread writer([&] {
    const ConfigStamp s{2, 2};
    cache.OnIntegerChange(kUncached, 1, &s);
    ++done;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(0, done.load());
  sem_post(&cache._Semaphore);
  reader.join();
  writer.join();
  EXPECT_EQ(2, done.load());
  EXPECT_EQ((ConfigStamp{2, 2}), cache.GetStamp());
}

TEST_F(ConfigCacheTest, OtherOperationsGoToTheWrappedConfig) {
  CacheProbe cache(fake);
  cfgtest::CountingConfig other;
  EXPECT_EQ(1, cache.AddConfigEventListener(&cache));
  EXPECT_EQ(1, cache.AddConfigEventListener(&cache));  // twice: both go at deletion
  ASSERT_EQ(2u, fake->added.size());
  EXPECT_EQ(static_cast<ConfigEventListener*>(&cache), fake->added[0]);
  EXPECT_EQ(GetDescriptor(eParamID_ClosedCaptionEnable), cache.GetDescriptor(eParamID_ClosedCaptionEnable));
  EXPECT_EQ(GetDescriptor(eParamID_ClosedCaptionEnable), cache.GetDescriptorByName("eParamID_ClosedCaptionEnable"));
  EXPECT_EQ(400u, cache.GetAllParamIDs().size());
  ConfigEvent e;
  EXPECT_EQ(0, cache.WaitForConfigEvent(&e, 0, 0));
  EXPECT_EQ(0, cache.GetConfigID());
  EXPECT_EQ(0, cache.Reserved11(1));
}

// Deleting the cache first unregisters it from the wrapped Config, so no
// callback can reach it, then deletes the wrapped Config.
class WatchedConfig : public CountingConfig {
 public:
  ~WatchedConfig() override { *listenersLeft = static_cast<int>(added.size()); }
  int* listenersLeft = nullptr;
};

TEST_F(ConfigCacheTest, DeletingTheCacheUnregistersItThenDeletesTheWrappedConfig) {
  delete fake;
  fake = nullptr;
  int left = -1;
  WatchedConfig* watched = new WatchedConfig;
  watched->listenersLeft = &left;
  ConfigCache* cache = new ConfigCache(watched);
  cache->AddConfigEventListener(cache);
  cache->AddConfigEventListener(cache);
  delete cache;
  EXPECT_EQ(0, left);  // the wrapped Config was deleted, with no listener left
}

class CacheQueueTest : public QueueTest {
 protected:
  static void SetUpTestSuite() { InitDescriptors(); }
  static int Reads(const std::vector<ConfigManagerStandIn::Request>& log) {
    int n = 0;
    for (const auto& r : log) n += r.mtype == 1;
    return n;
  }
};

TEST_F(CacheQueueTest, ACachingConnectionReadsOnce) {
  StartManager();
  ConfigFactoryImpl f(nullptr, keys);
  Config* cache = f.Connect(kCaching);
  ASSERT_NE(nullptr, dynamic_cast<ConfigCache*>(cache));
  EXPECT_EQ(1, cache->GetConfigParam(kSwitch));
  EXPECT_EQ(1, cache->GetConfigParam(kSwitch));
  EXPECT_EQ(1, Reads(manager->Requests()));
  delete cache;
}

// With no manager queue every exchange fails at once: the 0 it gives is not
// the parameter's value, so it is not kept and a write of 0 still goes out.
TEST_F(CacheQueueTest, AFailedReadIsNotCachedAndDoesNotMakeASetLookDone) {
  MQExchangeLock lock;
  int counter = 0;
  ConfigCache cache(new MQClient(-1, -1, -1, &lock.semaphore, &counter, 0, 4));
  EXPECT_EQ(0, cache.GetConfigParam(kSwitch));
  EXPECT_EQ(0, cache.GetConfigParam(kSwitch));
  EXPECT_EQ(0, cache.Set(kSwitch, 0));
  EXPECT_EQ((std::vector<std::string>{"MQClient::GetConfigParam - msgsnd failed",
                                      "MQClient::GetConfigParam - msgsnd failed",
                                      "MQClient::GetConfigParam - msgsnd failed", "MQClient::Set - msgsnd failed"}),
            cfgtest::HookTexts());
}

// Registered as a listener of its own client, the cache follows changes made
// elsewhere; deleting it while changes keep coming is safe.
TEST_F(CacheQueueTest, ARegisteredCacheFollowsChangesAndGoesSafely) {
  StartManager();
  ConfigFactoryImpl f(nullptr, keys);
  Config* cache = f.Connect(kCaching);
  ASSERT_NE(nullptr, cache);
  ASSERT_EQ(1, cache->AddConfigEventListener(dynamic_cast<ConfigCache*>(cache)));
  EXPECT_EQ(1, cache->GetConfigParam(kSwitch));
  manager->SetInt(kSwitch, 0);
  int seen = 1;
  for (int i = 0; i < 200 && seen != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    seen = cache->GetConfigParam(kSwitch);
  }
  EXPECT_EQ(0, seen);
  EXPECT_EQ(1, Reads(manager->Requests()));

  std::atomic<bool> stop{false};
  std::thread changes([&] {
    // Bounded, so the queue keeps room for the replies that follow.
    for (int i = 0; i < 300 && !stop; ++i) manager->SetInt(kSwitch, i & 1);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  delete cache;
  stop = true;
  changes.join();
  Config* again = f.Connect(kCaching);  // a new one: the deleted cache was forgotten
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(3, again->GetConfigParam(kUncached));
  delete again;
}

}  // namespace
