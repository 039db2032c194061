// Requests and replies of the message-queue client against the manager
// stand-in over real queues. Request words are compared as word lists
// (type first), so they hold on any host.
#include "classes/config/MQClient.h"

#include <gtest/gtest.h>

#include <sys/msg.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "classes/config/IntegerValue.h"
#include "classes/config/MQFactory.h"
#include "classes/config/SectorHeader.h"
#include "classes/config/StringValue.h"
#include "tests/support/QueueFixture.h"

namespace {

using cfgtest::HookTexts;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using Words = std::vector<int32_t>;


Words Typed(const ConfigManagerStandIn::Request& r, size_t n = 5) {
  Words w{static_cast<int32_t>(r.mtype)};
  w.insert(w.end(), r.words.begin(), r.words.begin() + static_cast<long>(std::min(n, r.words.size())));
  return w;
}

class MQClientTest : public cfgtest::ClientTest {};

TEST_F(MQClientTest, TheConvertersStartUpReads) {
  StartManager();
  EXPECT_EQ(3, client->GetConfigParam(0x79060000));
  EXPECT_EQ(1, client->GetConfigParam(0x79090000));
  const auto log = manager->Requests();
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ((Words{1, 0, 0x79060000, 0, 0, 4}), Typed(log[0]));  // the counter starts at 0
  EXPECT_EQ((Words{1, 0, 0x79090000, 0, 1, 4}), Typed(log[1]));
  EXPECT_EQ((ConfigStamp{1, 0}), client->GetStamp());
  EXPECT_TRUE(HookTexts().empty());
  EXPECT_EQ(0u, Waiting(ClientQueue(4)));
}

TEST_F(MQClientTest, EveryRequestsWords) {
  ConfigManagerStandIn& m = StartManager();
  m.SeedString(0x32060000, "ab");
  EXPECT_EQ(1, client->Set(0x79090000, 0));
  EXPECT_EQ(1, client->InitToFactory(1));  // takes no request ID
  std::string text;
  client->Get(0x32060000, text);
  EXPECT_EQ("ab", text);
  EXPECT_EQ(1, client->Set(0x100, std::string("xy")));
  ConfigParamRecord r = client->PopulateConfigParam(0x79060000, 0);
  client->PopulateAllParams(nullptr, 0, 5);
  int v = 0;
  EXPECT_EQ(3, client->Get(0x79060000, v));
  EXPECT_EQ(3, v);
  ASSERT_TRUE(m.WaitForRequests(7, 2000));
  const auto log = m.Requests();
  EXPECT_EQ((Words{2, 0, 0x79090000, 0, 0, 4}), Typed(log[0]));
  EXPECT_EQ((Words{32, 0, 1, 0, 0, 4}), Typed(log[1]));
  EXPECT_EQ((Words{24, 1, 4, 0, 0x32060000, 0}), Typed(log[2]));
  EXPECT_EQ((Words{27, 2, 4, 27, 1024, 0, 0}), Typed(log[3], 6));
  EXPECT_EQ(1, log[3].classID);
  EXPECT_EQ(0x100, log[3].paramID);
  EXPECT_EQ("xy", log[3].text);
  EXPECT_EQ((Words{7, 0, 0x79060000, 0, 3, 4}), Typed(log[4]));
  EXPECT_EQ((Words{8, 5, 0, 0, 4, 4}), Typed(log[5]));
  EXPECT_EQ((Words{1, 0, 0x79060000, 0, 5, 4}), Typed(log[6]));
  // Record words are reply words 1, 2, 4, 3, 5, 6, 7; the stand-in sends
  // configID, paramID, value, display type, min, max, default.
  EXPECT_EQ(0, r.words[0]);
  EXPECT_EQ(0x79060000, r.words[1]);
  EXPECT_EQ(3, r.words[2]);  // display type of an enumerated row
  EXPECT_EQ(3, r.words[3]);  // value
  EXPECT_EQ(0, r.words[6]);  // the table's default
  EXPECT_TRUE(HookTexts().empty());
}

TEST_F(MQClientTest, WithoutAManagerQueueNothingClaimsSuccess) {
  int counter = 0;
  MQClient lone(-1, ClientQueue(4), ClientQueue(4), nullptr, &counter, 0, 4);
  CaptureStderr();
  EXPECT_EQ(0, lone.GetConfigParam(0x79060000));
  EXPECT_EQ(0, lone.Set(0x79060000, 1));
  EXPECT_EQ(0, lone.Set(0x100, std::string("ab")));
  EXPECT_EQ(0, lone.InitToFactory(0));
  std::string text = "kept";
  lone.Get(0x100, text);
  EXPECT_EQ("kept", text);
  // The missing queue is said once, not once per failed exchange.
  EXPECT_EQ("MQClient - configuration queue lost (errno 22), reopening\n", GetCapturedStderr());
  EXPECT_GE(HookTexts().size(), 5u);  // every failure told the hook
}

TEST_F(MQClientTest, AStaleReplyIsDroppedNotTakenForTheAnswer) {
  ConfigManagerStandIn& m = StartManager();
  ConfigManagerStandIn::Faults f;
  f.staleReplyFirst = true;
  m.SetFaults(f);
  EXPECT_EQ(3, client->GetConfigParam(0x79060000));
  EXPECT_EQ(1, client->GetConfigParam(0x79090000));  // and the next answer is not shifted
  EXPECT_EQ(2u, HookTexts().size());
  EXPECT_EQ(0u, Waiting(ClientQueue(4)));
}

TEST_F(MQClientTest, AWrongParamIDOnlyReachesTheHook) {
  ConfigManagerStandIn& m = StartManager();
  ConfigManagerStandIn::Faults f;
  f.replyParamIdDelta = 1;
  m.SetFaults(f);
  EXPECT_EQ(3, client->GetConfigParam(0x79060000));
  EXPECT_EQ(1u, HookTexts().size());
}

// A reply of another length than its layout is dropped, whatever its
// request ID, and the exchange waits on for the real answer.
TEST_F(MQClientTest, AReplyOfAnotherLengthIsDroppedAndTheRealOneTaken) {
  const int q = ClientQueue(4);
  ASSERT_TRUE(Send(q, 10, {0, 0x79060000, 77, 0, 1, 2, 3, 4, 5, 6}));  // 40 bytes, this request's ID
  StartManager();
  EXPECT_EQ(3, client->GetConfigParam(0x79060000));
  ASSERT_EQ(1u, HookTexts().size());
  EXPECT_EQ("MQClient - type 10 message of 28 bytes dropped, its layout has 24", HookTexts()[0]);
  EXPECT_EQ(0u, Waiting(q));
}

TEST_F(MQClientTest, StringGetChecksItsAnswerInOrder) {
  ConfigManagerStandIn& m = StartManager();
  m.SeedString(0x32060000, "ab");
  struct Case {
    const char* what;
    ConfigManagerStandIn::Faults faults;
    std::string line;
    std::string value;
  };
  ConfigManagerStandIn::Faults cfg3;
  cfg3.streamConfigID = 3;
  ConfigManagerStandIn::Faults integer;
  integer.streamIntegerValue = true;
  const Case cases[] = {
      {"good", {}, "", "ab"},
      {"configID 3", cfg3, "MQClient::Get - Unexpected configID 3, needed 0\n", "kept"},
      {"IntegerValue body", integer, "MQClient::Get - Unexpected classID 0, needed 1\n", "kept"},
  };
  for (const Case& c : cases) {
    m.SetFaults(c.faults);
    std::string value = "kept";
    CaptureStderr();
    client->Get(0x32060000, value);
    EXPECT_EQ(c.line, GetCapturedStderr()) << c.what;
    EXPECT_EQ(c.value, value) << c.what;
  }
  m.SetFaults({});
  // A stale answer first: its line, then the right answer within the limit.
  StringValue old(0, 0x32060000, 12, "old");
  ASSERT_TRUE(m.InjectStream(4, 25, 99, old));
  std::string value;
  CaptureStderr();
  client->Get(0x32060000, value);
  EXPECT_EQ("MQClient::Get - stream response requestID 99 != request requestID 3\n", GetCapturedStderr());
  EXPECT_EQ("ab", value);
  EXPECT_EQ(0u, Waiting(ClientQueue(4)));
}

TEST_F(MQClientTest, StringGetOfAClassWithoutFactoryLeavesTheValue) {
  // No manager: the answer is put in place beforehand, with the request ID
  // the client is about to use (0).
  ConfigManagerStandIn peer(keys);
  SectorHeader h(1, 2, 3);
  h.SetClassID(3);
  ASSERT_TRUE(peer.InjectStream(4, 25, 0, h));
  std::string value = "kept";
  CaptureStderr();
  client->Get(0x100, value);
  EXPECT_EQ(
      "Unable to find class factory for classID = 3\n"
      "pValue == NULL after ClassFactory::Create() for classID = 3\n",
      GetCapturedStderr());
  EXPECT_EQ("kept", value);
  ASSERT_FALSE(TakeWords(ManagerQueue()).empty());  // the type-24 request
}

TEST_F(MQClientTest, PopulateAllTakesEveryReplyEvenWithoutRecords) {
  ConfigManagerStandIn& m = StartManager();
  m.SeedInt(0x10000000, 9);  // three integer parameters in config 0 now
  ConfigParamRecord records[3];
  client->PopulateAllParams(records, 3, 0);
  EXPECT_EQ(0x10000000, records[0].words[1]);
  EXPECT_EQ(9, records[0].words[3]);
  EXPECT_EQ(0x79060000, records[1].words[1]);
  EXPECT_EQ(3, records[1].words[3]);
  EXPECT_EQ(0x79090000, records[2].words[1]);
  client->PopulateAllParams(nullptr, 3, 0);
  EXPECT_EQ(0u, Waiting(ClientQueue(4)));
}

TEST_F(MQClientTest, PollsAndTheBogusReset) {
  const int q = ClientQueue(4);
  int v = -1;
  EXPECT_EQ(0, client->PollMessage15(&v));
  EXPECT_EQ(-1, v);
  ASSERT_TRUE(Send(q, 15, {0, 0, 42, 0, 7, 8}));
  ASSERT_TRUE(Send(q, 16, {0, 0, 43, 0, 7, 9}));
  EXPECT_EQ(1, client->PollMessage16(&v));
  EXPECT_EQ(43, v);
  EXPECT_EQ(1, client->PollMessage15(&v));
  EXPECT_EQ(42, v);
  EXPECT_EQ((ConfigStamp{7, 8}), client->GetStamp());
  CaptureStderr();
  EXPECT_EQ(0, client->ResetToFactory());
  EXPECT_EQ("Bogus call to MQClient::ResetToFactory()\n", GetCapturedStderr());
  EXPECT_EQ(0u, Waiting(ManagerQueue()));
}

TEST_F(MQClientTest, DescriptorQuestionsGoToTheRegistry) {
  CaptureStderr();
  EXPECT_EQ(nullptr, client->GetDescriptor(eParamID_Virtual_UpDownCross));
  EXPECT_EQ("::GetDescriptor - invalid paramID 2030436352\n", GetCapturedStderr());
  EXPECT_EQ(nullptr, client->GetDescriptorByName("eParamID_Virtual_UpDownCross_nonexistent"));
}

// The client's queue goes while PopulateAll waits for its replies: they
// went with it, so the exchange ends there rather than waiting for ever on
// the re-opened queue while it holds the lock of every exchange.
TEST_F(MQClientTest, PopulateAllEndsWhenItsQueueGoes) {
  ConfigManagerStandIn::Faults silent;
  silent.noReply = true;
  StartManager().SetFaults(silent);
  std::atomic<bool> done{false};
  CaptureStderr();
  std::thread exchange([&] {
    ConfigParamRecord records[2];
    client->PopulateAllParams(records, 2, 0);
    done = true;
  });
  ASSERT_TRUE(manager->WaitForRequests(1, 2000));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // in its receive
  EXPECT_EQ(0, msgctl(ClientQueue(4), IPC_RMID, nullptr));
  for (int i = 0; i < 200 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(done);
  if (!done) msgctl(ClientQueue(4), IPC_RMID, nullptr);  // frees the hung receive
  exchange.join();
  GetCapturedStderr();
}

}  // namespace
