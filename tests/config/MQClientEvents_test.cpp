// Change events: the per-frame poll with its folding of repeated integer
// changes, string events, and the listener thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "classes/config/MQClient.h"
#include "classes/config/MQFactory.h"
#include "classes/config/StringValue.h"
#include "tests/support/QueueFixture.h"

namespace {

using cfgtest::kConverter;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using cfgtest::Clock;
using cfgtest::MsSince;

const int kMode = 0x79060000;
const int kSwitch = 0x79090000;
const std::string kModeLine = "::GetDescriptor - invalid paramID 2030436352\n";
const std::string kSwitchLine = "::GetDescriptor - invalid paramID 2030632960\n";

class EventTest : public cfgtest::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    if (!HasFatalFailure()) StartManager();
  }
};

TEST_F(EventTest, RepeatedChangesOfOneParameterFoldIntoTheLast) {
  manager->SetInt(kMode, 4);
  manager->SetInt(kMode, 5);
  manager->SetInt(kMode, 2);
  ConfigEvent e;
  CaptureStderr();
  EXPECT_EQ(1, client->WaitForConfigEvent(&e, 0, 0));
  EXPECT_EQ(kModeLine, GetCapturedStderr());
  EXPECT_EQ(kMode, e.GetParamID());
  EXPECT_EQ(2, e.GetIntValue());
  EXPECT_EQ(0, e.GetParamType());  // no descriptor
  EXPECT_EQ((ConfigStamp{1, 3}), e.GetStamp());
  EXPECT_EQ((ConfigStamp{0, 0}), client->GetStamp());  // integer events leave the client's stamp
  EXPECT_EQ(0u, Waiting(ClientQueue(4)));
}

TEST_F(EventTest, AChangeOfAnotherParameterIsHeldForTheNextCall) {
  manager->SetInt(kMode, 4);
  manager->SetInt(kMode, 5);
  manager->SetInt(kSwitch, 0);
  ConfigEvent a, b, c;
  CaptureStderr();
  EXPECT_EQ(1, client->WaitForConfigEvent(&a, 0, 0));
  EXPECT_EQ(0u, Waiting(ClientQueue(4)));  // B was read into the held event
  EXPECT_EQ(1, client->WaitForConfigEvent(&b, 0, 0));
  EXPECT_EQ(0, client->WaitForConfigEvent(&c, 0, 0));
  EXPECT_EQ(kModeLine + kSwitchLine, GetCapturedStderr());
  EXPECT_EQ(5, a.GetIntValue());
  EXPECT_EQ(kSwitch, b.GetParamID());
  EXPECT_EQ(0, b.GetIntValue());
  EXPECT_EQ(0, c.GetParamID());
}

// Bounds are wide (a loaded machine) but far from what a fault would take:
// a pause of 5 s, or a wait that ends before the change was sent.
TEST_F(EventTest, NothingWaitingReturnsAtOnceAndMinusOneWaits) {
  ConfigEvent e;
  const auto t0 = Clock::now();
  EXPECT_EQ(0, client->WaitForConfigEvent(&e, 0, 5000));  // one pass, no pause
  EXPECT_LT(MsSince(t0), 1000);
  const auto t1 = Clock::now();
  EXPECT_EQ(0, client->WaitForConfigEvent(&e, 60, 5));
  EXPECT_GE(MsSince(t1), 60);  // the call's own stopwatch started after t1
  std::atomic<bool> sent{false};
  std::thread later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    sent = true;
    manager->SetInt(kSwitch, 0);
  });
  CaptureStderr();
  EXPECT_EQ(1, client->WaitForConfigEvent(&e, -1, 2));
  EXPECT_TRUE(sent.load());
  GetCapturedStderr();
  later.join();
  EXPECT_EQ(0, e.GetIntValue());
}

TEST_F(EventTest, StringEventsSetOnlyTheirFields) {
  ConfigEvent e;
  e.SetIntValue(77);
  manager->SetString(0x32050000, "Rack 3");
  CaptureStderr();
  EXPECT_EQ(1, client->WaitForConfigEvent(&e, 0, 0));
  EXPECT_EQ("::GetDescriptor - invalid paramID 839188480\n", GetCapturedStderr());
  EXPECT_EQ(12, e.GetParamType());  // text, with or without a descriptor
  std::string text;
  e.GetStrValue(text);
  EXPECT_EQ("Rack 3", text);
  EXPECT_EQ(0x32050000, e.GetParamID());
  EXPECT_EQ(77, e.GetIntValue());
  EXPECT_EQ((ConfigStamp{1, 1}), e.GetStamp());
  EXPECT_EQ((ConfigStamp{1, 1}), client->GetStamp());  // string events bring the stamp

  manager->SetInt(kSwitch, 0);
  CaptureStderr();
  EXPECT_EQ(1, client->WaitForConfigEvent(&e, 0, 0));
  GetCapturedStderr();
  e.GetStrValue(text);
  EXPECT_EQ("Rack 3", text);
  EXPECT_EQ(0, e.GetIntValue());
}

TEST_F(EventTest, ABadStringEventIsDroppedWithOneLine) {
  StringValue other(3, 0x32050000, 12, "x");
  ASSERT_TRUE(manager->InjectStream(4, 34, 1, other));
  ConfigEvent e;
  CaptureStderr();
  EXPECT_EQ(0, client->WaitForConfigEvent(&e, 0, 0));
  EXPECT_EQ("MQClient::WaitForConfigEvent - Unexpected configID 3, needed 0\n", GetCapturedStderr());
  EXPECT_EQ(0u, Waiting(ClientQueue(4)));
}

TEST_F(EventTest, AHeaderWithoutBodyDoesNotStallTheFrameLoop) {
  ConfigManagerStandIn::Faults f;
  f.headerOnly = true;
  manager->SetFaults(f);
  manager->SetString(0x32050000, "lost");
  ConfigEvent e;
  const auto t0 = Clock::now();
  EXPECT_EQ(0, client->WaitForConfigEvent(&e, 0, 0));
  EXPECT_LT(MsSince(t0), 1000);  // not the 10 s a body may take
  EXPECT_EQ(0u, Waiting(ClientQueue(4)));
}

// A type-33 message is 24 bytes of text: one longer (8,000 bytes of 'A') or
// shorter is no change event, and never blocks the ones behind it.
TEST_F(EventTest, AnEventOfAnotherLengthIsDroppedNotTakenCut) {
  const int q = ClientQueue(4);
  ASSERT_TRUE(Send(q, 33, std::vector<int32_t>(2000, 0x41414141)));
  ASSERT_TRUE(Send(q, 33, {0, kMode, 4, 0, 1}));  // 20 bytes
  ConfigEvent e;
  CaptureStderr();
  EXPECT_EQ(0, client->WaitForConfigEvent(&e, 0, 0));
  EXPECT_EQ(0, e.GetParamID());
  ASSERT_EQ(2u, cfgtest::HookTexts().size());
  EXPECT_EQ("MQClient - type 33 message of 28 bytes dropped, its layout has 24", cfgtest::HookTexts()[0]);
  EXPECT_EQ("MQClient - type 33 message of 20 bytes dropped, its layout has 24", cfgtest::HookTexts()[1]);
  manager->SetInt(kSwitch, 0);
  EXPECT_EQ(1, client->WaitForConfigEvent(&e, 0, 0));
  EXPECT_EQ(kSwitch, e.GetParamID());
  EXPECT_EQ(0, e.GetIntValue());
  EXPECT_EQ(kSwitchLine, GetCapturedStderr());
  EXPECT_EQ(0u, Waiting(q));
}

// Stream headers are 24 bytes of text and bodies the length their header
// gives: other lengths are dropped, not read as a change.
TEST_F(EventTest, StreamMessagesOfAnotherLengthAreDropped) {
  const int q = ClientQueue(4);
  StringValue text(0, 0x32050000, 12, "x");
  ASSERT_TRUE(Send(q, 34, {5, 0, 40, 1024, 1, 0, 0x41414141}));  // a header one word long
  ConfigEvent e;
  EXPECT_EQ(0, client->WaitForConfigEvent(&e, 0, 0));
  ASSERT_EQ(1u, cfgtest::HookTexts().size());
  EXPECT_EQ("IPCDeSerializer::Read - type 34 message of 28 bytes dropped, 24 expected", cfgtest::HookTexts()[0]);
  // A right header whose body is one word longer than it says.
  ASSERT_TRUE(manager->InjectStream(4, 34, 6, text, false, 8));
  cfgtest::HookTexts().clear();
  EXPECT_EQ(0, client->WaitForConfigEvent(&e, 0, 0));
  EXPECT_EQ(0, e.GetParamID());
  ASSERT_EQ(1u, cfgtest::HookTexts().size());
  EXPECT_EQ(0u, cfgtest::HookTexts()[0].find("IPCDeSerializer::Read - type 35 message of 8 bytes dropped, 4 expected"))
      << cfgtest::HookTexts()[0];
  EXPECT_EQ(0u, Waiting(q));
}

bool SendWaiting(int q, const std::vector<int32_t>& words) {
  std::vector<unsigned char> buf(sizeof(long) + words.size() * 4);
  const long type = 33;
  memcpy(buf.data(), &type, sizeof type);
  memcpy(buf.data() + sizeof(long), words.data(), words.size() * 4);
  return msgsnd(q, buf.data(), words.size() * 4, 0) == 0;
}

// A sender that never stops cannot hold the frame loop: one call takes the
// first change and at most 1024 more. The queue holds fewer than that, so a
// second thread keeps it full while the call pauses after every 50 repeats.
TEST_F(EventTest, FoldingStopsAfter1024FurtherReceives) {
  const int q = ClientQueue(4);
  const int total = 1100;
  int sent = 0;
  while (sent < total && Send(q, 33, {0, kMode, sent + 1, 0, 1, sent + 1})) ++sent;
  std::thread feeder([&] {
    for (int v = sent + 1; v <= total; ++v) ASSERT_TRUE(SendWaiting(q, {0, kMode, v, 0, 1, v}));
  });
  ConfigEvent e;
  CaptureStderr();
  EXPECT_EQ(1, client->WaitForConfigEvent(&e, 0, 50));
  feeder.join();
  GetCapturedStderr();
  EXPECT_EQ(1 + MQClient::kMaxFoldedEvents, e.GetIntValue());
  EXPECT_EQ(static_cast<size_t>(total - 1 - MQClient::kMaxFoldedEvents), Waiting(q));
}

// A receive that fails while folding still hands out the change already
// taken. 50 repeats leave the count at 50, so the next call pauses right
// after its first receive; the queue is removed during that pause.
TEST_F(EventTest, AFailedReceiveWhileFoldingDeliversTheChangeTaken) {
  const int q = ClientQueue(4);
  for (int v = 1; v <= MQClient::kPauseAfterRepeats; ++v) ASSERT_TRUE(Send(q, 33, {0, kMode, v, 0, 1, v}));
  ConfigEvent e;
  CaptureStderr();
  ASSERT_EQ(1, client->WaitForConfigEvent(&e, 0, 0));
  EXPECT_EQ(MQClient::kPauseAfterRepeats, e.GetIntValue());
  ASSERT_TRUE(Send(q, 33, {0, kSwitch, 7, 0, 1, 60}));
  std::thread remover([&] {
    while (Waiting(q) == 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    msgctl(q, IPC_RMID, nullptr);
  });
  EXPECT_EQ(1, client->WaitForConfigEvent(&e, 0, 1000));
  remover.join();
  GetCapturedStderr();
  EXPECT_EQ(kSwitch, e.GetParamID());
  EXPECT_EQ(7, e.GetIntValue());
}

TEST(MakePauseTest, MillisecondsSplitIntoSecondsAndNanoseconds) {
  const timespec a = MQClient::MakePause(1500);
  EXPECT_EQ(1, a.tv_sec);
  EXPECT_EQ(500000000L, a.tv_nsec);
  const timespec b = MQClient::MakePause(-20);
  EXPECT_EQ(0, b.tv_sec);
  EXPECT_EQ(0L, b.tv_nsec);
}

class Recorder : public ConfigEventListener {
 public:
  void OnIntegerChange(int paramID, int value, const ConfigStamp* stamp) override {
    std::lock_guard<std::mutex> lock(m);
    ints.push_back({paramID, value});
    last = *stamp;
  }
  void OnStringChange(int paramID, std::string value, const ConfigStamp* stamp) override {
    std::lock_guard<std::mutex> lock(m);
    strings.push_back({paramID, value});
    last = *stamp;
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(m);
    return ints.size() + strings.size();
  }
  bool WaitFor(size_t n) {
    for (int i = 0; i < 200 && Count() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Count() >= n;
  }
  std::mutex m;
  std::vector<std::pair<int, int>> ints;
  std::vector<std::pair<int, std::string>> strings;
  ConfigStamp last;
};

int FailCreate(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) { return EAGAIN; }

TEST_F(EventTest, TheListenerThreadCallsListenersUntilRemoved) {
  Recorder r;
  CaptureStderr();
  client->SetThreadCreatorForTesting(FailCreate);
  EXPECT_EQ(0, client->AddConfigEventListener(&r));
  EXPECT_EQ("MQClient::AddConfigEventListener - Unable to create callback thread\n: Resource temporarily unavailable\n",
            GetCapturedStderr());
  client->SetThreadCreatorForTesting(pthread_create);
  EXPECT_EQ(1, client->RemoveConfigEventListener(&r));  // it stayed registered
  EXPECT_EQ(0, client->RemoveConfigEventListener(&r));
  CaptureStderr();
  ASSERT_EQ(1, client->AddConfigEventListener(&r));

  manager->SetInt(kSwitch, 0);
  manager->SetString(0x32050000, "Rack 3");
  ASSERT_TRUE(r.WaitFor(2));
  {
    std::lock_guard<std::mutex> lock(r.m);
    // Also without descriptors a string change comes as one.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{kSwitch, 0}}), r.ints);
    EXPECT_EQ((std::vector<std::pair<int, std::string>>{{0x32050000, "Rack 3"}}), r.strings);
    EXPECT_EQ((ConfigStamp{1, 2}), r.last);
  }
  EXPECT_EQ((ConfigStamp{1, 2}), client->GetStamp());  // the loop keeps every delivered stamp
  // While the thread waits, the application's own poll gets nothing.
  ConfigEvent e;
  manager->SetInt(kSwitch, 1);
  ASSERT_TRUE(r.WaitFor(3));
  EXPECT_EQ(1, client->RemoveConfigEventListener(&r));
  manager->SetInt(kSwitch, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(3u, r.Count());  // never called once removed
  GetCapturedStderr();
  const auto t0 = Clock::now();
  factory->Release(client);  // the thread ends with its client
  client = nullptr;
  EXPECT_LT(MsSince(t0), 2500);  // not the loop's 5 s wait
  client = factory->Connect(kConverter);
}

}  // namespace

namespace {

class Releaser : public ConfigEventListener {
 public:
  void OnIntegerChange(int, int, const ConfigStamp*) override {
    factory->Release(client);
    done = true;
  }
  void OnStringChange(int, std::string, const ConfigStamp*) override {}
  MQFactory* factory = nullptr;
  MQClient* client = nullptr;
  std::atomic<bool> done{false};
};

TEST_F(EventTest, AListenerMayDeleteItsClientFromTheCallback) {
  Releaser r;
  r.factory = factory.get();
  r.client = client;
  CaptureStderr();
  ASSERT_EQ(1, client->AddConfigEventListener(&r));
  client = nullptr;  // the listener owns its end now
  manager->SetInt(kSwitch, 0);
  for (int i = 0; i < 200 && !r.done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the thread has left the deleted client
  GetCapturedStderr();
  EXPECT_TRUE(r.done);
  client = factory->Connect(kConverter);  // a fresh one for the fixture
  EXPECT_NE(nullptr, client);
}

// A listener that takes another off the list from its callback (and may
// then delete it) must not have it called later in the same delivery.
class Remover : public ConfigEventListener {
 public:
  void OnIntegerChange(int, int, const ConfigStamp*) override {
    removed = client->RemoveConfigEventListener(other);
    done = true;
  }
  void OnStringChange(int, std::string, const ConfigStamp*) override {}
  MQClient* client = nullptr;
  ConfigEventListener* other = nullptr;
  std::atomic<int> removed{-1};
  std::atomic<bool> done{false};
};

TEST_F(EventTest, AListenerRemovedFromACallbackIsNotCalledInThatDelivery) {
  Recorder later;
  Remover first;
  first.client = client;
  first.other = &later;
  CaptureStderr();
  ASSERT_EQ(1, client->AddConfigEventListener(&first));
  ASSERT_EQ(1, client->AddConfigEventListener(&later));
  manager->SetInt(kSwitch, 0);
  for (int i = 0; i < 200 && !first.done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(first.done);
  EXPECT_EQ(1, first.removed.load());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(0u, later.Count());
  EXPECT_EQ(1, client->RemoveConfigEventListener(&first));
  GetCapturedStderr();
}

}  // namespace
