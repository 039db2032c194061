// The converter's configuration traffic end to end in one process: its
// connection, its two start-up reads and its per-frame poll of changes,
// against the manager stand-in over real queues.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sys/msg.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/CaptionConverter.h"
#include "classes/config/ConfigFactory.h"
#include "classes/config/MQClient.h"
#include "classes/config/params/ParamID.h"
#include "platform/kr9/KR9Sim.h"
#include "tests/support/QueueFixture.h"

namespace {

using cfgtest::QueueTest;
using testing::HasSubstr;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using Words = std::vector<int32_t>;

using cfgtest::Clock;
using cfgtest::MsSince;
using cfgtest::Count;

class ConverterConfigTest : public QueueTest {
 protected:
  void SetUp() override {
    QueueTest::SetUp();
    kr9sim::KR9Sim::Instance().Reset();
    MQKeyScheme::OverrideForTesting(&keys);
    if (startManager) StartManager();
  }
  bool startManager = true;
  void TearDown() override {
    delete g_card;
    g_card = nullptr;
    g_translator608.SetCard(nullptr);
    g_translator708.SetCard(nullptr);
    ConfigFactory* f = ConfigFactory::GetInstance();
    f->Disconnect(f->Connect("sysvmq://current_config?clientID=4"));
    g_config = nullptr;
    ConfigFactory::ReleaseInstance();
    MQKeyScheme::OverrideForTesting(nullptr);
    QueueTest::TearDown();
  }
};

TEST_F(ConverterConfigTest, StartUpReadsThenOneFoldedChangePerFrame) {
  manager->SeedInt(eParamID_ClosedCaptionEnable, 1);
  CaptureStderr();
  CaptionConverterStart();
  const std::string err = GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("main - starting\n#main - Connect() returned success\n"));
  EXPECT_THAT(err, HasSubstr("g_captionState.translateEnable is 1\n"));
  const auto log = manager->Requests();
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ((Words{0, 0x79060000, 0, 0, 4, 0}), log[0].words);
  EXPECT_EQ((Words{0, 0x79090000, 0, 1, 4, 0}), log[1].words);

  // The switch goes off and on again within one frame, then off: the first
  // poll sees the last value of the burst, the next the held change.
  g_captionState.translateEnable = 1;
  manager->SetInt(eParamID_ClosedCaptionEnable, 0);
  manager->SetInt(eParamID_ClosedCaptionEnable, 1);
  manager->SetInt(eParamID_ClosedCaptionEnable, 0);
  manager->SetInt(eParamID_Virtual_UpDownCross, 4);
  CaptureStderr();
  EXPECT_EQ(1, GetUIStatus(&g_captionState));
  EXPECT_EQ(1, GetUIStatus(&g_captionState));
  EXPECT_EQ(0, GetUIStatus(&g_captionState));
  EXPECT_EQ(
      "::GetDescriptor - invalid paramID 2030632960\n"
      "#GetUIStatus - eCaptionTranslatorEnable_t changed to 0\n"
      "::GetDescriptor - invalid paramID 2030436352\n"
      "#GetUIStatus - eUpDownCross_t changed to 4\n",
      GetCapturedStderr());
  EXPECT_EQ(0, g_captionState.translateEnable);
  EXPECT_EQ(4, g_captionState.conversionMode);
}

// A text change of the switch (a string event for an integer parameter) is
// consumed and ignored: the translator stays on.
TEST_F(ConverterConfigTest, AStringChangeOfTheSwitchIsIgnored) {
  CaptureStderr();
  CaptionConverterStart();
  GetCapturedStderr();
  ASSERT_EQ(1, g_captionState.translateEnable);
  manager->SetString(eParamID_ClosedCaptionEnable, "text");
  CaptureStderr();
  EXPECT_EQ(0, GetUIStatus(&g_captionState));
  EXPECT_EQ(0, GetUIStatus(&g_captionState));
  EXPECT_EQ("::GetDescriptor - invalid paramID 2030632960\n", GetCapturedStderr());
  EXPECT_EQ(1, g_captionState.translateEnable);
}

// The link goes (the manager removes the queues) and a change made
// meanwhile sent no event: once the queues are back, the converter reads
// both values again and applies the one that differs as an event would.
TEST_F(ConverterConfigTest, AChangeMadeWhileTheLinkWasDownIsReadAgain) {
  manager->SeedInt(eParamID_ClosedCaptionEnable, 1);
  CaptureStderr();
  ASSERT_EQ(1, CaptionConverterStart());
  GetCapturedStderr();
  const int32_t cardMode = g_captionState.conversionMode;
  ASSERT_NE(3, cardMode);  // the card's report differs from the configured 3

  manager->SetInt(eParamID_ClosedCaptionEnable, 0, ConfigManagerStandIn::Notify::Never);
  ASSERT_EQ(0, msgctl(ClientQueue(4), IPC_RMID, nullptr));
  CaptureStderr();
  int changed = 0;
  long slowest = 0;
  const auto t0 = Clock::now();
  while (MsSince(t0) < 2000 && g_captionState.translateEnable != 0) {
    const auto p0 = Clock::now();
    changed += GetUIStatus(&g_captionState);
    slowest = std::max(slowest, MsSince(p0));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (int i = 0; i < 20; ++i) changed += GetUIStatus(&g_captionState);
  const std::string err = GetCapturedStderr();
  EXPECT_EQ(
      "MQClient - configuration queue lost (errno 22), reopening\n"
      "MQClient - configuration queue reopened\n"
      "#GetUIStatus - eCaptionTranslatorEnable_t changed to 0\n",
      err);
  EXPECT_EQ(1, changed);
  EXPECT_EQ(0, g_captionState.translateEnable);
  EXPECT_EQ(cardMode, g_captionState.conversionMode);  // unchanged configuration, the card's mode stays
  EXPECT_LT(slowest, 100);  // room for a loaded machine; a wait would be a second or for ever
}

// The manager's queue goes while the re-reads after a re-open wait for
// their answers: they went with it, and the converter must ask the manager
// that is back, or the change made meanwhile is never seen.
TEST_F(ConverterConfigTest, ReReadsLostWithTheManagersQueueAreAskedAgain) {
  manager->SeedInt(eParamID_ClosedCaptionEnable, 1);
  CaptureStderr();
  ASSERT_EQ(1, CaptionConverterStart());
  GetCapturedStderr();
  ConfigManagerStandIn::Faults silent;
  silent.noReply = true;
  manager->SetFaults(silent);
  CaptureStderr();
  ASSERT_EQ(0, msgctl(ClientQueue(4), IPC_RMID, nullptr));
  auto t0 = Clock::now();
  while (manager->Requests().size() < 4 && MsSince(t0) < 2000) {
    GetUIStatus(&g_captionState);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(4u, manager->Requests().size());  // both re-reads sent, never answered

  ASSERT_EQ(0, msgctl(manager->ManagerQueue(), IPC_RMID, nullptr));
  manager->Stop();
  manager.reset();
  StartManager().SeedInt(eParamID_ClosedCaptionEnable, 0);
  t0 = Clock::now();
  while (g_captionState.translateEnable != 0 && MsSince(t0) < 3000) {
    GetUIStatus(&g_captionState);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const std::string err = GetCapturedStderr();
  EXPECT_EQ(0, g_captionState.translateEnable) << err;
  EXPECT_EQ(2u, Count(err, "MQClient - configuration queue lost (errno ")) << err;
  EXPECT_EQ(2u, Count(err, "MQClient - configuration queue reopened\n")) << err;
  EXPECT_EQ(1u, Count(err, "#GetUIStatus - eCaptionTranslatorEnable_t changed to 0\n")) << err;
}

class ConverterStartUpTest : public ConverterConfigTest {
 protected:
  void SetUp() override {
    startManager = false;
    ConverterConfigTest::SetUp();
  }
};

// No manager yet: start-up waits and says so once after 5 s. A manager that
// starts by clearing the stale queues makes the waiting read fail; it is
// sent again, never taken as 0.
TEST_F(ConverterStartUpTest, WaitsForTheManagerSaysSoAndRetriesAFailedRead) {
  const int managerQ = ManagerQueue();
  CaptureStderr();
  std::atomic<int> started{-2};
  const auto t0 = Clock::now();
  std::thread converter([&] { started = CaptionConverterStart(); });
  while (Waiting(managerQ) == 0 && MsSince(t0) < 2000) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(1u, Waiting(managerQ));
  ASSERT_EQ(0, msgctl(managerQ, IPC_RMID, nullptr));
  ASSERT_EQ(0, msgctl(ClientQueue(4), IPC_RMID, nullptr));
  while (MsSince(t0) < 5300) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(-2, started);
  StartManager().SeedInt(eParamID_ClosedCaptionEnable, 1);
  converter.join();
  const std::string err = GetCapturedStderr();
  EXPECT_EQ(1, started);
  EXPECT_EQ(1, g_captionState.translateEnable);
  EXPECT_EQ(1u, Count(err, "MQClient - configuration queue lost (errno 22), reopening\n")) << err;
  EXPECT_EQ(1u, Count(err, "MQClient - configuration queue reopened\n")) << err;
  EXPECT_EQ(1u, Count(err, "#main - waiting for the configuration manager\n")) << err;
  EXPECT_THAT(err, HasSubstr("g_captionState.translateEnable is 1\n"));
}

// Only the manager's queue goes (ipcrm, or a manager that makes its own
// queue anew) while start-up waits for an answer: the request went with it
// and no receive fails, so the converter must see the queue gone by itself
// and ask again of the manager that is back.
TEST_F(ConverterStartUpTest, AStartUpReadLostWithTheManagersQueueIsAskedAgain) {
  const int managerQ = ManagerQueue();
  CaptureStderr();
  std::atomic<int> started{-2};
  const auto t0 = Clock::now();
  std::thread converter([&] { started = CaptionConverterStart(); });
  while (Waiting(managerQ) == 0 && MsSince(t0) < 2000) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(1u, Waiting(managerQ));
  EXPECT_EQ(0, msgctl(managerQ, IPC_RMID, nullptr));
  StartManager().SeedInt(eParamID_ClosedCaptionEnable, 1);
  const auto back = Clock::now();
  while (started == -2 && MsSince(back) < 3000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(1, started.load());
  if (started == -2) msgctl(ClientQueue(4), IPC_RMID, nullptr);  // frees the waiting read
  converter.join();
  const std::string err = GetCapturedStderr();
  EXPECT_EQ(1, g_captionState.translateEnable);
  EXPECT_EQ(1u, Count(err, "MQClient - configuration queue lost (errno ")) << err;
  EXPECT_EQ(1u, Count(err, "MQClient - configuration queue reopened\n")) << err;
}

// The answer to a start-up read is lost (another converter on the same
// queue took it, or a full queue dropped it): the read is asked again
// every 5 s while it waits, so the converter still starts.
TEST_F(ConverterStartUpTest, AStartUpReadWhoseAnswerIsLostIsAskedAgain) {
  ConfigManagerStandIn::Faults lose;
  lose.dropReplies = 1;
  StartManager().SetFaults(lose);
  manager->SeedInt(eParamID_ClosedCaptionEnable, 1);
  CaptureStderr();
  std::atomic<int> started{-2};
  std::thread converter([&] { started = CaptionConverterStart(); });
  const auto t0 = Clock::now();
  while (started == -2 && MsSince(t0) < 12000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const int byItself = started;
  if (started == -2) msgctl(ClientQueue(4), IPC_RMID, nullptr);  // frees the waiting read
  converter.join();
  GetCapturedStderr();
  EXPECT_EQ(1, byItself);
  EXPECT_EQ(1, g_captionState.translateEnable);
  const auto log = manager->Requests();
  ASSERT_EQ(3u, log.size());
  EXPECT_EQ(0x79060000, log[0].words[1]);
  EXPECT_EQ(0x79060000, log[1].words[1]);  // asked again, with a request of its own
  EXPECT_NE(log[0].words[3], log[1].words[3]);
  EXPECT_EQ(0x79090000, log[2].words[1]);
}

// The receive of the translator switch's read fails (its queue removed while
// it waits): the switch is asked again of the manager that answers, never
// taken as 0 (off).
TEST_F(ConverterStartUpTest, AFailedReadOfTheSwitchIsAskedAgainNotTakenAsOff) {
  const int managerQ = ManagerQueue();
  const int clientQ = ClientQueue(4);
  CaptureStderr();
  std::atomic<int> started{-2};
  std::thread converter([&] { started = CaptionConverterStart(); });
  // A peer answers the conversion-mode read and takes the switch read.
  std::vector<int32_t> read;
  for (const int param : {0x79060000, 0x79090000}) {
    const auto t0 = Clock::now();
    while ((read = TakeWords(managerQ)).empty() && MsSince(t0) < 3000)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(6u, read.size());
    EXPECT_EQ(param, read[2]);
    if (param == 0x79060000) {
      ASSERT_TRUE(Send(clientQ, 10, {0, param, 3, read[4], 1, 0}));
    }
  }
  ASSERT_EQ(0, msgctl(clientQ, IPC_RMID, nullptr));
  StartManager().SeedInt(eParamID_ClosedCaptionEnable, 1);
  const auto t0 = Clock::now();
  while (started == -2 && MsSince(t0) < 5000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const int byItself = started;
  if (started == -2) msgctl(ClientQueue(4), IPC_RMID, nullptr);
  converter.join();
  const std::string err = GetCapturedStderr();
  EXPECT_EQ(1, byItself);
  EXPECT_EQ(1, g_captionState.translateEnable);
  EXPECT_THAT(err, HasSubstr("g_captionState.translateEnable is 1\n"));
  EXPECT_EQ(1u, Count(err, "MQClient - configuration queue lost (errno ")) << err;
}

// A late answer to an earlier request (a manager answering a read twice, or
// one it had before the link was lost) stands ahead of the answer to the
// current read: an answer to an older request number is never taken for it,
// at start-up nor in the re-read after a re-open. The test answers the reads
// itself.
TEST_F(ConverterStartUpTest, ALateAnswerToAnEarlierRequestIsNotTakenForTheCurrentRead) {
  const int managerQ = ManagerQueue();
  // The converter's next read, of param: its request ID.
  auto nextRead = [&](int param) {
    std::vector<int32_t> read;
    const auto t0 = Clock::now();
    while ((read = TakeWords(managerQ)).empty() && MsSince(t0) < 3000)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(6u, read.size());
    if (read.size() != 6) return -1;
    EXPECT_EQ(param, read[2]);
    return read[4];
  };
  auto answer = [&](int param, int request, int value) {
    return Send(ClientQueue(4), 10, {0, param, value, request, 1, 0});
  };
  const int mode = eParamID_Virtual_UpDownCross;
  const int on = eParamID_ClosedCaptionEnable;
  CaptureStderr();
  std::atomic<int> started{-2};
  std::thread converter([&] { started = CaptionConverterStart(); });
  const int modeRead = nextRead(mode);
  ASSERT_TRUE(answer(mode, modeRead, 3));
  const int switchRead = nextRead(on);
  ASSERT_TRUE(answer(mode, modeRead, 0));  // the mode's read answered again, late
  ASSERT_TRUE(answer(on, switchRead, 1));
  const auto t0 = Clock::now();
  while (started == -2 && MsSince(t0) < 3000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (started == -2) msgctl(ClientQueue(4), IPC_RMID, nullptr);  // frees the waiting read
  converter.join();
  ASSERT_EQ(1, started.load());
  EXPECT_EQ(1, g_captionState.translateEnable);
  const int32_t cardMode = g_captionState.conversionMode;
  ASSERT_NE(4, cardMode);

  // The link goes and comes back; the mode was set to 4 meanwhile.
  ASSERT_EQ(0, msgctl(ClientQueue(4), IPC_RMID, nullptr));
  for (int i = 0; i < 1000 && Waiting(managerQ) < 2; ++i) {
    GetUIStatus(&g_captionState);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const int modeReRead = nextRead(mode);
  const int switchReRead = nextRead(on);
  ASSERT_TRUE(answer(mode, modeRead, 5));  // the start-up read's, later still
  ASSERT_TRUE(answer(mode, modeReRead, 4));
  ASSERT_TRUE(answer(on, switchReRead, 1));
  for (int i = 0; i < 20; ++i) GetUIStatus(&g_captionState);
  const std::string err = GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("g_captionState.translateEnable is 1\n"));
  EXPECT_EQ(1u, Count(err, "MQClient - configuration queue reopened\n")) << err;
  EXPECT_EQ(1u, Count(err, "#GetUIStatus - ")) << err;
  EXPECT_EQ(1u, Count(err, "#GetUIStatus - eUpDownCross_t changed to 4\n")) << err;
  EXPECT_EQ(4, g_captionState.conversionMode);
  EXPECT_EQ(1, g_captionState.translateEnable);
  EXPECT_EQ(0u, Waiting(ClientQueue(4)));  // every answer taken
}

// A second local user makes both queues open to all before the converter
// and the manager start, and answers the converter's reads with the switch
// off. The converter uses neither queue, takes no answer from them and waits
// as for a manager not there yet; once they are gone and the manager has
// made its own, it starts with the manager's values.
TEST_F(ConverterStartUpTest, QueuesMadeByAnotherUserAreRefusedAndTheirAnswersNeverTaken) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const key_t managerKey = keys.KeyOf(keys.PathOf(MQKeyScheme::ManagerKeyFile()));
  const key_t clientKey = keys.KeyOf(keys.PathOf(MQKeyScheme::ClientKeyFile(4)));
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  const pid_t stranger = fork();
  ASSERT_GE(stranger, 0);
  if (stranger == 0) {
    close(ready[0]);
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
    const int managerQ = msgget(managerKey, IPC_CREAT | IPC_EXCL | 0666);
    const int clientQ = msgget(clientKey, IPC_CREAT | IPC_EXCL | 0666);
    if (managerQ == -1 || clientQ == -1 || write(ready[1], "r", 1) != 1) _exit(11);
    for (;;) {  // every read answered with 0: the switch off, the conversion "uninitialized"
      ConfigRequest r;
      if (msgrcv(managerQ, &r, kConfigRequestText, 0, 0) == -1) _exit(12);
      ConfigReply reply;
      reply.mtype = kMsgGetReply;
      reply.paramID = r.w2;
      reply.requestID = r.w4;
      msgsnd(clientQ, &reply, kConfigReplyText, IPC_NOWAIT);
    }
  }
  close(ready[1]);
  char c;
  ASSERT_EQ(1, read(ready[0], &c, 1));
  close(ready[0]);
  const int strangerQ[2] = {msgget(managerKey, 0), msgget(clientKey, 0)};

  CaptureStderr();
  std::atomic<int> started{-2};
  std::thread converter([&] { started = CaptionConverterStart(); });
  // Long enough for a start-up on the stranger's queues and for the first
  // retry a second later.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const int whileThere = started;
  kill(stranger, SIGKILL);
  waitpid(stranger, nullptr, 0);
  for (int q : strangerQ) EXPECT_EQ(0, msgctl(q, IPC_RMID, nullptr));
  StartManager().SeedInt(eParamID_ClosedCaptionEnable, 1);
  const auto t0 = Clock::now();
  while (started == -2 && MsSince(t0) < 5000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (started == -2) msgctl(ClientQueue(4), IPC_RMID, nullptr);  // frees the waiting read
  converter.join();
  const std::string err = GetCapturedStderr();
  EXPECT_EQ(-2, whileThere);
  EXPECT_EQ(1, started.load());
  EXPECT_EQ(1, g_captionState.translateEnable);
  EXPECT_THAT(err, HasSubstr("g_captionState.translateEnable is 1\n"));
  for (int q : strangerQ) {
    EXPECT_EQ(1u, Count(err, "MQClient - configuration queue " + std::to_string(q) +
                                 " not trusted (owner 65534, mode 666)\n"))
        << err;
  }
  EXPECT_EQ(0u, Count(err, "MQClient - configuration queue lost")) << err;
  EXPECT_EQ(1u, Count(err, "MQClient - configuration queue reopened\n")) << err;
}

}  // namespace
