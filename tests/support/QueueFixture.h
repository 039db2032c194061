// Fixtures for tests over real System V queues: key files in a folder of
// their own, a manager stand-in on its own thread, queue helpers, and a
// client on the converter's connection.
#pragma once

#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/msg.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "classes/config/MQClient.h"
#include "classes/config/MQFactory.h"
#include "classes/config/ReportError.h"
#include "tools/configmgr/ConfigManagerStandIn.h"
#include "tools/configmgr/MQKeyDir.h"

namespace cfgtest {

using Clock = std::chrono::steady_clock;

inline long MsSince(Clock::time_point t0) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count());
}

// Occurrences of part in text (console lines said once, or once per event).
inline size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

inline std::vector<std::string>& HookTexts() {
  static std::vector<std::string> texts;
  return texts;
}

inline void RecordHook(const char* text, int, const char*) { HookTexts().push_back(text != nullptr ? text : ""); }

class QueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(keyDir.CreateTemporary());
    keys = keyDir.Keys();
    HookTexts().clear();
    SetReportErrorObserverForTesting(RecordHook);
  }
  void TearDown() override {
    SetReportErrorObserverForTesting(nullptr);
    if (manager) manager->Stop();
    manager.reset();
    keyDir.Remove();
  }

  ConfigManagerStandIn& StartManager() {
    manager = std::make_unique<ConfigManagerStandIn>(keys);
    EXPECT_TRUE(manager->Start());
    return *manager;
  }

  int QueueOf(const char* file) const {
    return msgget(keys.KeyOf(keys.PathOf(file)), IPC_CREAT | MQKeyScheme::kQueueMode);
  }
  int ClientQueue(int id) const { return QueueOf(MQKeyScheme::ClientKeyFile(id)); }
  int ManagerQueue() const { return QueueOf(MQKeyScheme::ManagerKeyFile()); }

  static size_t Waiting(int q) {
    msqid_ds ds;
    memset(&ds, 0, sizeof ds);
    return msgctl(q, IPC_STAT, &ds) == 0 ? ds.msg_qnum : static_cast<size_t>(-1);
  }

  // Takes one message of any type without waiting: type then 32-bit words.
  static std::vector<int32_t> TakeWords(int q, long type = 0) {
    std::vector<unsigned char> buf(sizeof(long) + 8192, 0);
    const ssize_t got = msgrcv(q, buf.data(), 8192, type, IPC_NOWAIT | MSG_NOERROR);
    if (got < 0) return {};
    long mtype;
    memcpy(&mtype, buf.data(), sizeof mtype);
    std::vector<int32_t> w(1 + static_cast<size_t>(got) / 4);
    w[0] = static_cast<int32_t>(mtype);
    memcpy(w.data() + 1, buf.data() + sizeof(long), static_cast<size_t>(got) / 4 * 4);
    return w;
  }

  static bool Send(int q, long type, const std::vector<int32_t>& words) {
    std::vector<unsigned char> buf(sizeof(long) + words.size() * 4);
    memcpy(buf.data(), &type, sizeof type);
    if (!words.empty()) memcpy(buf.data() + sizeof(long), words.data(), words.size() * 4);
    return msgsnd(q, buf.data(), words.size() * 4, IPC_NOWAIT) == 0;
  }

  MQKeyDir keyDir;
  MQKeyScheme keys;
  std::unique_ptr<ConfigManagerStandIn> manager;
};

// The converter's connection string.
inline constexpr char kConverter[] = "sysvmq://current_config?clientID=4";

// A client on the converter's connection from a factory of the test's own;
// the test starts the manager when it wants one.
class ClientTest : public QueueTest {
 protected:
  void SetUp() override {
    QueueTest::SetUp();
    factory = std::make_unique<MQFactory>(keys);
    client = factory->Connect(kConverter);
    ASSERT_NE(nullptr, client);
  }
  void TearDown() override {
    factory->Release(client);
    factory.reset();
    QueueTest::TearDown();
  }
  std::unique_ptr<MQFactory> factory;
  MQClient* client = nullptr;
};

}  // namespace cfgtest
