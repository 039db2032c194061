// The caching wrapper as this process would see it: the descriptor registry
// is empty, so every parameter counts as volatile and nothing is cached.
#include "classes/config/ConfigCache.h"

#include <gtest/gtest.h>

#include "CountingConfig.h"
#include "classes/config/ConfigFactoryImpl.h"
#include "tests/support/QueueFixture.h"

namespace {

using cfgtest::CountingConfig;
using cfgtest::QueueTest;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The expected messages print these ids in decimal: 0x79090000 is 2030632960 and 0x32050000 is
// 839188480.
const int kSwitch = 0x79090000;
const int kSysName = 0x32050000;

// The using declarations make the two cache maps public here, so a test can check directly that
// nothing was stored.
class CacheProbe : public ConfigCache {
 public:
  using ConfigCache::ConfigCache;
  using ConfigCache::_IntCache;
  using ConfigCache::_StringCache;
};

TEST(ConfigCacheEmptyRegistry, EveryCallGoesToTheWrappedConfig) {
  // Not deleted in the test: the cache owns the wrapped Config and deletes it when it goes out of
  // scope.
  CountingConfig* fake = new CountingConfig;
  fake->ints[kSwitch] = 1;
  fake->strings[kSysName] = "a";
  CacheProbe cache(fake);
  CaptureStderr();
  std::string text;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(1, cache.GetConfigParam(kSwitch));
    // Writes the value the parameter already has. For a cached parameter that would be answered
    // without a call to the wrapped Config, so counting these writes shows that the shortcut is
    // not taken.
    EXPECT_EQ(1, cache.Set(kSwitch, 1));
    cache.Get(kSysName, text);
    EXPECT_EQ(1, cache.Set(kSysName, std::string("a")));
  }
  // One line per parameter, at its first use.
  EXPECT_EQ("::GetDescriptor - invalid paramID 2030632960\n::GetDescriptor - invalid paramID 839188480\n",
            GetCapturedStderr());
  // Two rounds with one call of each kind give 2 everywhere; a count of 1 would mean the second
  // round was served from a cache.
  EXPECT_EQ(2, fake->reads);
  EXPECT_EQ(2, fake->sets);
  EXPECT_EQ(2, fake->stringReads);
  EXPECT_EQ(2, fake->stringSets);
  EXPECT_TRUE(cache._IntCache.empty());
  EXPECT_TRUE(cache._StringCache.empty());
}

class CacheQueueEmptyRegistry : public QueueTest {};

TEST_F(CacheQueueEmptyRegistry, EachReadReachesTheManager) {
  StartManager();
  ConfigFactoryImpl f(nullptr, keys);
  Config* cache = f.Connect("sysvmq://current_config?clientID=4&caching=true");
  ASSERT_NE(nullptr, cache);
  CaptureStderr();
  EXPECT_EQ(1, cache->GetConfigParam(kSwitch));
  EXPECT_EQ(1, cache->GetConfigParam(kSwitch));
  EXPECT_EQ("::GetDescriptor - invalid paramID 2030632960\n", GetCapturedStderr());
  int reads = 0;
  // Requests with mtype 1 are the reads; each comparison adds 0 or 1 to the count.
  for (const auto& r : manager->Requests()) reads += r.mtype == 1;
  EXPECT_EQ(2, reads);
  delete cache;
}

}  // namespace
