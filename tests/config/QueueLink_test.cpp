// The configuration link as the device's other processes and faults meet
// it: who may use the queues, a key file that is not there, queues removed
// under a running client, and a queue filled with messages nobody reads.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "classes/config/MQClient.h"
#include "classes/config/MQFactory.h"
#include "classes/config/StringValue.h"
#include "classes/config/serialization/IPCDeSerializer.h"
#include "tests/support/QueueFixture.h"

namespace {

using cfgtest::kConverter;
using cfgtest::QueueTest;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using cfgtest::Clock;
using cfgtest::MsSince;
using cfgtest::Count;

const int kSwitch = 0x79090000;
const int kSysName = 0x32050000;
const char kLost[] = "MQClient - configuration queue lost (errno ";
const char kReopened[] = "MQClient - configuration queue reopened\n";

class QueueLinkTest : public QueueTest {
 protected:
  void TearDown() override {
    if (factory && client) factory->Release(client);
    factory.reset();
    QueueTest::TearDown();
  }
  void Connect() {
    factory = std::make_unique<MQFactory>(keys);
    client = factory->Connect(kConverter);
    ASSERT_NE(nullptr, client);
  }
  // Frames of the converter's poll until `done` or the time is up; each
  // poll must come back at once.
  template <typename Done>
  bool Poll(Done done, long limitMs, long* slowestMs = nullptr) {
    const auto t0 = Clock::now();
    while (MsSince(t0) < limitMs) {
      ConfigEvent e;
      const auto p0 = Clock::now();
      const int got = client->WaitForConfigEvent(&e, 0, 0);
      if (slowestMs != nullptr && MsSince(p0) > *slowestMs) *slowestMs = MsSince(p0);
      if (done(got, e)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // Fills a queue with messages of a type no operation reads, of `words`
  // words each; how many went in.
  static int FillWithUnread(int q, size_t words) {
    int sent = 0;
    while (Send(q, 99, std::vector<int32_t>(words, sent))) ++sent;
    return sent;
  }
  // The polls of a queue filled with what the client never takes: the drop
  // says how many it took, and the manager's next change gets through.
  void ExpectAChangeAfterTheDrop(int dropped) {
    CaptureStderr();
    for (int i = 0; i < MQClient::kFillCheckEvery; ++i) {
      ConfigEvent e;
      EXPECT_EQ(0, client->WaitForConfigEvent(&e, 0, 0));
    }
    manager->SetInt(kSwitch, 0);
    ConfigEvent e;
    EXPECT_EQ(1, client->WaitForConfigEvent(&e, 0, 0));
    EXPECT_EQ(kSwitch, e.GetParamID());
    EXPECT_EQ(0, e.GetIntValue());
    const std::string said = GetCapturedStderr();
    EXPECT_NE(std::string::npos,
              said.find("MQClient - " + std::to_string(dropped) + " unread messages dropped from a filling queue\n"))
        << said;
  }
  std::unique_ptr<MQFactory> factory;
  MQClient* client = nullptr;
};

TEST_F(QueueLinkTest, EveryQueueIsMadeForOwnerAndGroupOnly) {
  EXPECT_EQ(0660, MQKeyScheme::kQueueMode & 0777) << "built with a widened KR9_CONFIG_QUEUE_MODE";
  Connect();
  StartManager().SetInt(kSwitch, 0);  // the stand-in opens the converter's queue too
  const int queues[] = {factory->GetConfigMgrQ(""), factory->GetClientQ(kConverter), manager->ManagerQueue(),
                        manager->ClientQueue(4), manager->ClientQueue(1), msgget(keyDir.FallbackKey(), 0)};
  for (int q : queues) {
    SCOPED_TRACE(q);
    msqid_ds ds;
    ASSERT_EQ(0, msgctl(q, IPC_STAT, &ds));
    EXPECT_EQ(static_cast<unsigned>(MQKeyScheme::kQueueMode), ds.msg_perm.mode & 0777u);
  }
}

// Another local user (nobody) can take nothing from the converter's queue
// (such as a password in a string reply) and put nothing in it or the
// manager's (such as a forged change event).
TEST_F(QueueLinkTest, AnotherUserCanNeitherReadNorSend) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  Connect();
  const int clientQ = factory->GetClientQ(kConverter);
  const int managerQ = factory->GetConfigMgrQ("");
  ASSERT_TRUE(Send(clientQ, 33, {0, kSwitch, 1, 0, 1, 2}));
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
    int result = 0;
    unsigned char buf[sizeof(long) + 64];
    if (msgrcv(clientQ, buf, 64, 0, IPC_NOWAIT | MSG_NOERROR) != -1 || errno != EACCES) result |= 1;
    long forged[4] = {33, 0, 0, 0};
    if (msgsnd(clientQ, forged, 12, IPC_NOWAIT) != -1 || errno != EACCES) result |= 2;
    if (msgsnd(managerQ, forged, 12, IPC_NOWAIT) != -1 || errno != EACCES) result |= 4;
    _exit(result);
  }
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "1: read the client queue, 2: sent to it, 4: sent to the manager's";
  EXPECT_EQ(1u, Waiting(clientQ));
  EXPECT_EQ(0u, Waiting(managerQ));
}

// Someone makes the queues first, before the converter and the manager
// start. Neither uses a queue whose permission bits grant more than the
// built mode, whoever made it (this user, or another in this process's
// groups), nor one whose owner or maker is another user outside those
// groups, also when its maker handed it to root afterwards (IPC_SET leaves
// the maker able to read and send).
struct StrangerQueue {
  const char* name;
  int makerUid;       // the user and group that make it, -1: this process's own
  int makerGid;
  int mode;           // made with
  int handedToUid;    // then IPC_SET to this owner, -1: kept
  int handedToGid;
  int shownOwner;     // in the refusal line
  const char* shownMode;
};
void PrintTo(const StrangerQueue& c, std::ostream* os) { *os << c.name; }

class StrangerQueueTest : public QueueLinkTest, public testing::WithParamInterface<StrangerQueue> {};

TEST_P(StrangerQueueTest, AQueueOpenToMoreOrMadeByAStrangerIsNotUsed) {
  const StrangerQueue& c = GetParam();
  if (c.makerUid >= 0 && geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const key_t keyOf[2] = {keys.KeyOf(keys.PathOf(MQKeyScheme::ManagerKeyFile())),
                          keys.KeyOf(keys.PathOf(MQKeyScheme::ClientKeyFile(4)))};
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (c.makerUid >= 0 &&
        (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(c.makerGid)) != 0 ||
         setuid(static_cast<uid_t>(c.makerUid)) != 0)) {
      _exit(10);
    }
    for (key_t key : keyOf) {
      const int q = msgget(key, IPC_CREAT | IPC_EXCL | c.mode);
      if (q == -1) _exit(11);
      if (c.handedToUid >= 0) {
        msqid_ds ds;
        if (msgctl(q, IPC_STAT, &ds) != 0) _exit(12);
        ds.msg_perm.uid = static_cast<uid_t>(c.handedToUid);
        ds.msg_perm.gid = static_cast<gid_t>(c.handedToGid);
        if (msgctl(q, IPC_SET, &ds) != 0) _exit(13);
      }
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const int stranger[2] = {msgget(keyOf[0], 0), msgget(keyOf[1], 0)};

  CaptureStderr();
  Connect();
  EXPECT_EQ(-1, factory->GetConfigMgrQ(""));
  EXPECT_EQ(-1, factory->GetClientQ(kConverter));
  EXPECT_EQ(-1, client->RequestConfigParam(kSwitch));
  ConfigEvent e;
  EXPECT_EQ(0, client->WaitForConfigEvent(&e, 0, 0));
  ConfigManagerStandIn standIn(keys);
  EXPECT_FALSE(standIn.Start());
  const std::string said = GetCapturedStderr();
  for (int q : stranger) {
    EXPECT_EQ(1u, Count(said, "MQClient - configuration queue " + std::to_string(q) + " not trusted (owner " +
                                  std::to_string(c.shownOwner) + ", mode " + c.shownMode + ")\n"))
        << said;
    EXPECT_EQ(0u, Waiting(q));  // no request sent there
  }
  EXPECT_EQ(0u, Count(said, kLost)) << said;  // as before a manager: nothing was lost
  EXPECT_EQ(1u, Count(said, "configmgr: the queue " + std::to_string(stranger[0]) + " is not trusted")) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Strangers, StrangerQueueTest,
    testing::Values(StrangerQueue{"OwnButOpenToAll", -1, -1, 0666, -1, -1, static_cast<int>(geteuid()), "666"},
                    StrangerQueue{"OurGroupButOpenToAll", 65534, static_cast<int>(getegid()), 0666, -1, -1, 65534,
                                  "666"},
                    StrangerQueue{"OwnerAndGroup", 65534, 65534, 0660, -1, -1, 65534, "660"},
                    StrangerQueue{"HandedToRoot", 65534, 65534, 0600, 0, 0, 65534, "600"},
                    StrangerQueue{"HandedToRootsGroup", 65534, 65534, 0660, 65534, 0, 65534, "660"}),
    [](const testing::TestParamInfo<StrangerQueue>& info) { return std::string(info.param.name); });

// Without its key file a client has no queue rather than the one of key -1
// that every process without a key file would share; once the file is
// there, the client finds its queue by itself.
TEST_F(QueueLinkTest, AMissingKeyFileIsSaidAndSharesNoQueue) {
  const std::string file = keys.PathOf(MQKeyScheme::ClientKeyFile(4));
  const std::string managerFile = keys.PathOf(MQKeyScheme::ManagerKeyFile());
  ASSERT_EQ(0, unlink(file.c_str()));
  ASSERT_EQ(0, unlink(managerFile.c_str()));
  const int shared = msgget(keys.fallbackKey, 0);
  ASSERT_GE(shared, 0);
  ASSERT_TRUE(Send(shared, 33, {0, kSwitch, 0, 0, 1, 2}));  // someone else's event

  CaptureStderr();
  Connect();
  const std::string said = GetCapturedStderr();
  EXPECT_NE(std::string::npos, said.find("ConfigAccess_KR9::Init() ftok (ConfigMgrQ_string, 0): failed"));
  EXPECT_NE(std::string::npos, said.find("MQFactory - no key file " + managerFile + "\n"));
  EXPECT_NE(std::string::npos, said.find("MQFactory - no key file " + file + "\n"));
  EXPECT_EQ(-1, factory->GetConfigMgrQ(""));
  EXPECT_EQ(-1, factory->GetClientQ(kConverter));

  CaptureStderr();
  ConfigEvent e;
  EXPECT_EQ(0, client->WaitForConfigEvent(&e, 0, 0));
  EXPECT_EQ(0, client->GetConfigParam(kSwitch));
  EXPECT_EQ(1u, Waiting(shared));  // nothing taken from the shared queue, no request sent to it

  // The manager makes its files: within a second the link is there.
  for (const std::string& f : {file, managerFile}) {
    FILE* made = fopen(f.c_str(), "w");
    ASSERT_NE(nullptr, made);
    fclose(made);
    // New files, new keys: recorded so the folder's clean-up removes them.
    FILE* record = fopen((keys.dir + "/.keys").c_str(), "a");
    ASSERT_NE(nullptr, record);
    fprintf(record, "0x%08x\n", static_cast<unsigned>(keys.KeyOf(f)));
    fclose(record);
  }
  StartManager();
  EXPECT_TRUE(Poll([&](int, const ConfigEvent&) { return !client->LinkLost(); }, 2500));
  manager->SetInt(kSwitch, 0);
  EXPECT_TRUE(Poll([&](int got, const ConfigEvent& ev) { return got == 1 && ev.GetParamID() == kSwitch; }, 1000));
  const std::string later = GetCapturedStderr();
  EXPECT_EQ(1u, Count(later, kLost)) << later;
  EXPECT_EQ(1u, Count(later, kReopened)) << later;
}

// The manager restarts and removes the queues (or someone runs ipcrm):
// one line when the link goes, one when it is back, a poll that never
// waits meanwhile, and the manager's later changes arrive again.
TEST_F(QueueLinkTest, RemovedQueuesAreReopenedOnceASecondWithOneLineEach) {
  Connect();
  StartManager();
  const std::string managerFile = keys.PathOf(MQKeyScheme::ManagerKeyFile());
  const std::string moved = managerFile + ".away";
  ASSERT_EQ(0, msgctl(factory->GetClientQ(kConverter), IPC_RMID, nullptr));
  ASSERT_EQ(0, msgctl(manager->ManagerQueue(), IPC_RMID, nullptr));
  ASSERT_EQ(0, rename(managerFile.c_str(), moved.c_str()));  // the first re-open fails

  CaptureStderr();
  long slowest = 0;
  Poll([](int, const ConfigEvent&) { return false; }, 300, &slowest);
  EXPECT_TRUE(client->LinkLost());
  ASSERT_EQ(0, rename(moved.c_str(), managerFile.c_str()));
  const auto back = Clock::now();
  EXPECT_TRUE(Poll([&](int, const ConfigEvent&) { return !client->LinkLost(); }, 2000, &slowest));
  const long waited = MsSince(back);
  EXPECT_EQ(1u, client->LinkGeneration());
  // Frames go on meanwhile: 300 ms and more of polls, one more attempt only
  // a second after the first.
  EXPECT_GE(waited, 500);
  EXPECT_LT(slowest, 100);  // room for a loaded machine; a wait would be a second or for ever

  manager->Stop();
  manager.reset();
  StartManager().SetInt(kSwitch, 0);
  ConfigEvent got;
  EXPECT_TRUE(Poll([&](int n, const ConfigEvent& ev) { got = ev; return n == 1; }, 1000));
  EXPECT_EQ(kSwitch, got.GetParamID());
  EXPECT_EQ(0, got.GetIntValue());
  const std::string said = GetCapturedStderr();
  EXPECT_EQ(1u, Count(said, std::string(kLost) + "22), reopening\n")) << said;
  EXPECT_EQ(1u, Count(said, kReopened)) << said;
  EXPECT_EQ(std::string::npos, said.find("msgrcv errno")) << said;
}

// Finding: the converter never takes polled values (15, 16) nor late
// replies, so they stayed until the queue was full and the manager's
// change events failed to send. The poll now drops them once they fill
// half the queue, while no exchange waits for a reply.
TEST_F(QueueLinkTest, UnreadMessagesDoNotFillTheQueueUntilEventsAreLost) {
  Connect();
  StartManager();
  const int q = factory->GetClientQ(kConverter);
  int sent = 0;
  while (Send(q, sent % 2 == 0 ? 15 : 10, {0, kSwitch, sent, 0, 1, 2})) ++sent;
  ASSERT_GT(sent, 100);
  ExpectAChangeAfterTheDrop(sent);
}

// Messages of a type no operation reads (a confused or hostile peer's, 682
// of them fill the queue) once stayed for good, and the manager's change
// events then failed to send. The drop of a filling queue takes every type
// but the awaited replies and the change events, also when the queue is
// full by its message count (empty messages), and past a stray body of a
// string change, which stays.
struct UnreadCase {
  const char* name;
  size_t words;
  bool strayBody;
};
void PrintTo(const UnreadCase& c, std::ostream* os) { *os << c.name; }

class UnreadTypeTest : public QueueLinkTest, public testing::WithParamInterface<UnreadCase> {};

TEST_P(UnreadTypeTest, UnreadMessagesOfAnyTypeDoNotKeepChangesOut) {
  Connect();
  StartManager();
  const int q = factory->GetClientQ(kConverter);
  if (GetParam().strayBody) {
    ASSERT_TRUE(Send(q, 35, {7, 1, 0, 0}));
  }
  const int sent = FillWithUnread(q, GetParam().words);
  ASSERT_GT(sent, 600);
  ExpectAChangeAfterTheDrop(std::min(sent, MQClient::kMaxFoldedEvents));
  EXPECT_EQ(GetParam().strayBody, !TakeWords(q, 35).empty());
}

INSTANTIATE_TEST_SUITE_P(Fills, UnreadTypeTest,
                         testing::Values(UnreadCase{"Type99", 6, false}, UnreadCase{"EmptyType99", 0, false},
                                         UnreadCase{"BehindAStrayBody", 6, true}),
                         [](const testing::TestParamInfo<UnreadCase>& info) { return std::string(info.param.name); });

// A change can come between the poll's own receives and the drop of a
// filling queue, and then lies behind what the drop takes: an integer change
// met there is delivered by that poll, a string change's header is put back
// for the next poll's stream read. What keeps the poll's receive from the
// change here is what it drops first: as many type-33 messages of another
// length as one call drops, or one stream header of another length.
struct MetByTheDrop {
  const char* name;
  bool stringChange;
};
void PrintTo(const MetByTheDrop& c, std::ostream* os) { *os << c.name; }

class MetByTheDropTest : public QueueLinkTest, public testing::WithParamInterface<MetByTheDrop> {};

TEST_P(MetByTheDropTest, AChangeTheDropMeetsIsDelivered) {
  Connect();
  StartManager();
  const int q = factory->GetClientQ(kConverter);
  const int sent = FillWithUnread(q, 6);
  ASSERT_GT(sent, 600);
  const int room = 80;  // for the case's messages
  for (int i = 0; i < room; ++i) ASSERT_FALSE(TakeWords(q, 99).empty());
  for (int i = 0; i < MQClient::kFillCheckEvery - 1; ++i) {
    ConfigEvent e;
    ASSERT_EQ(0, client->WaitForConfigEvent(&e, 0, 0));
  }
  if (GetParam().stringChange) {
    ASSERT_TRUE(Send(q, 34, {5, 0, 40, 1024, 1, 0, 0x41414141}));
    ASSERT_TRUE(manager->InjectStream(4, 34, 1, StringValue(0, kSysName, 12, "Rack 3")));
  } else {
    for (int i = 0; i < MQClient::kMaxDroppedPerCall; ++i) ASSERT_TRUE(Send(q, 33, {0, kSwitch, 1, 0, 1}));
    ASSERT_TRUE(manager->InjectIntEvent(4, kSwitch, 0));
  }

  CaptureStderr();
  ConfigEvent e;
  if (GetParam().stringChange) {
    EXPECT_EQ(0, client->WaitForConfigEvent(&e, 0, 0));
    EXPECT_EQ(1, client->WaitForConfigEvent(&e, 0, 0));
    std::string text;
    e.GetStrValue(text);
    EXPECT_EQ("Rack 3", text);
    EXPECT_EQ(kSysName, e.GetParamID());
  } else {
    EXPECT_EQ(1, client->WaitForConfigEvent(&e, 0, 0));
    EXPECT_EQ(kSwitch, e.GetParamID());
    EXPECT_EQ(0, e.GetIntValue());
  }
  const std::string said = GetCapturedStderr();
  EXPECT_EQ(1u, Count(said, "MQClient - " + std::to_string(sent - room) +
                                " unread messages dropped from a filling queue\n"))
      << said;
  EXPECT_EQ(0u, Waiting(q));
}

INSTANTIATE_TEST_SUITE_P(Changes, MetByTheDropTest,
                         testing::Values(MetByTheDrop{"Integer", false}, MetByTheDrop{"String", true}),
                         [](const testing::TestParamInfo<MetByTheDrop>& info) { return std::string(info.param.name); });

// A read sent without waiting (the converter's re-read after a re-open)
// holds no lock until its answer is taken: the drop of a filling queue
// must still leave that answer, or the re-read never completes.
TEST_F(QueueLinkTest, TheDropOfAFillingQueueKeepsTheAnswerOfAReadInFlight) {
  Connect();
  StartManager().SeedInt(kSwitch, 7);
  const int q = factory->GetClientQ(kConverter);
  int sent = 0;
  while (Send(q, 15, {0, kSwitch, sent, 0, 1, 2})) ++sent;
  ASSERT_GT(sent, 100);
  for (int i = 0; i < 4; ++i) ASSERT_FALSE(TakeWords(q, 15).empty());  // room for the answer
  const int request = client->RequestConfigParam(kSwitch);
  ASSERT_GE(request, 0);
  ASSERT_TRUE(manager->WaitForRequests(1, 2000));
  for (int i = 0; i < 200 && Waiting(q) != static_cast<size_t>(sent - 3); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(static_cast<size_t>(sent - 3), Waiting(q));

  CaptureStderr();
  for (int i = 0; i < MQClient::kFillCheckEvery; ++i) {
    ConfigEvent e;
    EXPECT_EQ(0, client->WaitForConfigEvent(&e, 0, 0));
  }
  EXPECT_NE(std::string::npos, GetCapturedStderr().find("MQClient - " + std::to_string(sent - 4) +
                                                          " unread messages dropped from a filling queue\n"));
  int requestID = -1, paramID = 0, value = 0;
  EXPECT_EQ(1, client->TakeConfigParamReply(&requestID, &paramID, &value));
  EXPECT_EQ(request, requestID);
  EXPECT_EQ(kSwitch, paramID);
  EXPECT_EQ(7, value);
}

// EINVAL also means a message too long for any queue: a string set that
// cannot be sent fails, and the healthy link is not said lost nor opened
// again.
TEST_F(QueueLinkTest, AStringTooLongToSendFailsWithoutTakingTheLinkForLost) {
  Connect();
  StartManager();
  CaptureStderr();
  EXPECT_EQ(0, client->Set(kSysName, std::string(IPCDeSerializer::MaxMessageText() + 1, 'x')));
  EXPECT_EQ("", GetCapturedStderr());
  EXPECT_FALSE(client->LinkLost());
  EXPECT_EQ(0u, client->LinkGeneration());
}

// A send finds the manager's queue gone while its key file is away (the
// manager making its files anew), so the first re-open fails; the
// converter's own queue is sound and its polls fail no receive. The link
// must still come back once the file is there.
TEST_F(QueueLinkTest, ALinkLostOnASendComesBackWithoutAFailedReceive) {
  Connect();
  StartManager();
  const std::string managerFile = keys.PathOf(MQKeyScheme::ManagerKeyFile());
  const std::string moved = managerFile + ".away";
  ASSERT_EQ(0, msgctl(manager->ManagerQueue(), IPC_RMID, nullptr));
  ASSERT_EQ(0, rename(managerFile.c_str(), moved.c_str()));
  CaptureStderr();
  EXPECT_EQ(-1, client->RequestConfigParam(kSwitch));
  EXPECT_TRUE(client->LinkLost());
  ASSERT_EQ(0, rename(moved.c_str(), managerFile.c_str()));
  EXPECT_TRUE(Poll([&](int, const ConfigEvent&) { return !client->LinkLost(); }, 2500));
  EXPECT_EQ(1u, client->LinkGeneration());
  const std::string said = GetCapturedStderr();
  EXPECT_EQ(1u, Count(said, kLost)) << said;
  EXPECT_EQ(1u, Count(said, kReopened)) << said;
}

}  // namespace
