// Client IDs, queue keys, stale-message drains and the client table.
#include "classes/config/MQFactory.h"

#include <gtest/gtest.h>

#include "classes/config/MQClient.h"
#include "classes/config/StringValue.h"
#include "tests/support/QueueFixture.h"

namespace {

using cfgtest::kConverter;
using cfgtest::QueueTest;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Each test here builds its own MQFactory over the fixture's keys, so the test decides when the
// first Connect runs and when the factory is destroyed.
class MQFactoryTest : public QueueTest {};

// The first "clientID=" counts and text after the digits is ignored. A marker without a number, or
// with one outside int, gives -1: 2147483647 is kept, -2147483649 is one too low.
TEST_F(MQFactoryTest, ClientIDsParseLikeScanfWithoutOverflow) {
  MQFactory f(keys);
  struct Case {
    const char* text;
    int id;
  } cases[] = {
      {"sysvmq://current_config?clientID=4", 4},
      {"clientID= 12", 12},
      {"x?clientID=-3&y", -3},
      {"clientID=2&clientID=5", 2},
      {"clientID=abc", -1},
      {"clientID=", -1},
      {"clientID=99999999999", -1},
      {"clientID=2147483647", 2147483647},
      {"clientID=-2147483649", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.id, f.GetClientID(c.text)) << c.text;
  // Without the exact, case-sensitive marker there is no -1 result: a plain C string is thrown, so
  // callers must catch const char*.
  for (const char* bad : {"mq", "sysvmq", "clientid=4", ""}) {
    try {
      f.GetClientID(bad);
      ADD_FAILURE() << bad;
    } catch (const char* e) {
      EXPECT_STREQ("Invalid clientID", e);
    }
  }
}

TEST_F(MQFactoryTest, KeyPathsFollowTheClientTable) {
  MQFactory f(keys);
  const std::string dir = keys.dir + "/";
  EXPECT_EQ(dir + "tessrel.elf", f.GetKeyPath(kConverter));
  EXPECT_EQ(dir + "panelhost_kr9.elf", f.GetKeyPath("clientID=1"));
  EXPECT_EQ(dir + "webpanel-ppc_events.tok", f.GetKeyPath("clientID=8"));
  // IDs without a key file give an empty string, not null; EXPECT_STREQ would fail on null.
  for (const char* none : {"clientID=7", "clientID=9", "clientID=0", "clientID=x", "clientID=-1"})
    EXPECT_STREQ("", f.GetKeyPath(none)) << none;
  // Every client without a key file shares the fallback queue.
  const int q7 = f.GetClientQ("clientID=7");
  // Needed before the comparisons below, where failed lookups returning -1 would also be equal.
  EXPECT_GE(q7, 0);
  EXPECT_EQ(q7, f.GetClientQ("clientID=x"));
  // Flag 0 only looks a queue up, so this shows that GetClientQ had already created it under the
  // fallback key.
  EXPECT_EQ(q7, msgget(keys.fallbackKey, 0));
  EXPECT_EQ(f.GetClientQ(kConverter), f.GetEventQ(kConverter));
  EXPECT_EQ(ClientQueue(4), f.GetClientQ(kConverter));
  EXPECT_EQ(ManagerQueue(), f.GetConfigMgrQ("anything"));
  // The built-in scheme keys from the device's folder; -1 is its fallback.
  EXPECT_EQ(static_cast<key_t>(-1), MQKeyScheme().fallbackKey);
}

TEST_F(MQFactoryTest, ConnectDrainsStaleRepliesOnceAndReusesTheClient) {
  const int q = ClientQueue(4);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(Send(q, 10, {0, 0x79060000, 3, i, 1, 0}));
  ASSERT_TRUE(Send(q, 14, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(Send(q, 24, {0, 0, 0, 0, 0}));
  ASSERT_TRUE(Send(q, 33, {0, 0x79090000, 0, 0, 1, 0}));  // events are not replies: they stay
  MQFactory f(keys);
  CaptureStderr();
  MQClient* c = f.Connect(kConverter);
  const std::string id = std::to_string(q);
  std::string expected;
  // The printed size is the payload plus 4: six words are 24 bytes and print as 28, ten words
  // print as 44.
  for (int i = 0; i < 5; ++i)
    expected += "DrainMessageQueue: found stale message - queue id: " + id + ", msg type: 10, msg size: 28\n";
  expected += "DrainMessageQueue: found stale message - queue id: " + id + ", msg type: 14, msg size: 44\n";
  expected += "DrainMessageQueue: found stale message - queue id: " + id + ", msg type: 24, msg size: 24\n";
  EXPECT_EQ(expected, GetCapturedStderr());
  ASSERT_NE(nullptr, c);
  EXPECT_EQ(4, c->GetClientID());
  EXPECT_EQ(0, c->GetConfigID());
  EXPECT_EQ(1u, Waiting(q));

  // A fresh type-10 reply is the bait: a second drain would print a line and leave only the event,
  // so the count of 2 below would drop to 1.
  ASSERT_TRUE(Send(q, 10, {0, 0, 0, 0, 0, 0}));
  CaptureStderr();
  EXPECT_EQ(c, f.Connect(kConverter));  // no second drain
  EXPECT_EQ("", GetCapturedStderr());
  EXPECT_EQ(2u, Waiting(q));
  f.Release(c);
}

TEST_F(MQFactoryTest, StaleStreamRepliesAreDrainedPastADamagedOne) {
  const int q = ClientQueue(4);
  ConfigManagerStandIn peer(keys);
  StringValue v(0, 1, 12, "stale");
  ASSERT_TRUE(peer.InjectStream(4, 25, 1, v, false, /*totalLength=*/4));  // refused length
  // The intact message sits behind the damaged one, so a drain that gave up at the refused header
  // would leave it waiting.
  ASSERT_TRUE(peer.InjectStream(4, 25, 2, v));
  MQFactory f(keys);
  CaptureStderr();
  f.DrainStreamMessages(q);
  EXPECT_EQ("DrainMessageQueue: found stale stream message - 1\n", GetCapturedStderr());
  EXPECT_EQ(0u, Waiting(q));  // the refused header's body went as an orphan
}

TEST_F(MQFactoryTest, ReleaseForgetsTheClientSoConnectMakesANewOne) {
  MQFactory f(keys);
  MQClient* first = f.Connect(kConverter);
  f.Release(first);
  MQClient* second = f.Connect(kConverter);
  ASSERT_NE(nullptr, second);
  // The ID is checked rather than the pointers, as the allocator may reuse the first client's
  // address.
  EXPECT_EQ(4, second->GetClientID());  // a live client, not the deleted one
  // If the table kept this pointer, the next Connect would return freed memory.
  delete second;                        // its owner deleting it also clears the table
  MQClient* third = f.Connect(kConverter);
  EXPECT_EQ(4, third->GetClientID());
  f.Release(third);
  f.Release(nullptr);
}

TEST_F(MQFactoryTest, ClientsOutliveTheirFactorySafely) {
  StartManager();
  MQClient* c;
  {
    // The inner scope destroys the factory while its client lives on.
    MQFactory f(keys);
    c = f.Connect(kConverter);
  }
  EXPECT_EQ(3, c->GetConfigParam(0x79060000));  // semaphore and counter still there
  // With the factory gone, Release is not available, and the client's destructor must not touch
  // the dead factory's table.
  delete c;
}

}  // namespace
