// The manager stand-in as a process, as the run command drives it: command
// line values, timed changes, commands on its standard input, and a clean
// stop on SIGTERM that removes its queues.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "classes/config/MQClient.h"
#include "classes/config/MQFactory.h"
#include "tools/configmgr/MQKeyDir.h"

namespace {

using testing::HasSubstr;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

class StandInProcessTest : public testing::Test {
 protected:
  void SetUp() override {
    MQKeyDir::CleanStale();
    const char* t = getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp overwrites the six X in place, hence
    // the mutable string.
    std::string templ = std::string(t != nullptr && *t ? t : "/tmp") + "/kr9mq-" + std::to_string(getpid()) + "-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(templ.data()));
    dir = templ;
  }
  void TearDown() override {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    // System V queues outlive their processes, so killing the child does not free them. This runs
    // before the rm, which deletes the .keys list along with the directory.
    MQKeyDir::RemoveQueuesOf(dir);
    ASSERT_EQ(0, system(("rm -rf '" + dir + "'").c_str()));
  }

  void Spawn(std::vector<std::string> args) {
    int in[2], out[2];
    ASSERT_EQ(0, pipe(in));
    ASSERT_EQ(0, pipe(out));
    pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      // If the child kept this write end, its own standard input could never reach end of file.
      close(in[1]);
      close(out[0]);
      std::vector<char*> argv{const_cast<char*>(KR9_STANDIN_EXE)};
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied from
      // the test process.
      _exit(127);
    }
    // With the write end of `out` still open here, read() would block instead of returning 0 after
    // the child exits, and ReadUntil would never give up.
    close(in[0]);
    close(out[1]);
    toChild = in[1];
    fromChild = out[0];
  }

  // Reads the child's output until a line holds `text` (or it ends).
  bool ReadUntil(const std::string& text) {
    char buf[4096];
    // The whole collected output is searched, so a text split over two reads is found, and one
    // that arrived earlier matches without reading.
    while (output.find(text) == std::string::npos) {
      const ssize_t n = read(fromChild, buf, sizeof buf);
      if (n <= 0) return false;
      output.append(buf, static_cast<size_t>(n));
    }
    return true;
  }

  // Callers supply the newline themselves, and one call may carry several commands.
  void Say(const std::string& line) { ASSERT_EQ(static_cast<ssize_t>(line.size()), write(toChild, line.data(), line.size())); }

  MQKeyScheme Keys() const {
    MQKeyScheme k;
    k.dir = dir;
    std::ifstream in(dir + "/.keys");
    std::string first;
    // The first line is the fallback key in hex. A missing or empty file would give key 0, so the
    // test calls this after the child's "ready" line.
    std::getline(in, first);
    k.fallbackKey = static_cast<key_t>(strtoul(first.c_str(), nullptr, 16));  // its own fallback queue
    return k;
  }

  std::string dir;
  pid_t pid = -1;
  int toChild = -1, fromChild = -1;
  std::string output;
};

TEST_F(StandInProcessTest, ServesTheConverterChangesValuesAndCleansUp) {
  Spawn({"--keydir", dir, "--set", "eParamID_ClosedCaptionEnable=0", "--after", "150",
         "eParamID_Virtual_UpDownCross=5"});
  ASSERT_TRUE(ReadUntil("configmgr-standin: ready"));
  {
    MQFactory factory(Keys());
    MQClient* client = factory.Connect("sysvmq://current_config?clientID=4");
    // The command line gives 5 only as the timed change, so 5 here would mean it came too early.
    EXPECT_EQ(3, client->GetConfigParam(eParamID_Virtual_UpDownCross));
    EXPECT_EQ(0, client->GetConfigParam(eParamID_ClosedCaptionEnable));
    ConfigEvent e;
    CaptureStderr();
    EXPECT_EQ(1, client->WaitForConfigEvent(&e, 3000, 5));  // the timed change
    EXPECT_EQ(eParamID_Virtual_UpDownCross, e.GetParamID());
    EXPECT_EQ(5, e.GetIntValue());

    Say("set eParamID_ClosedCaptionEnable 1\n");
    EXPECT_EQ(1, client->WaitForConfigEvent(&e, 3000, 5));
    EXPECT_EQ(eParamID_ClosedCaptionEnable, e.GetParamID());
    EXPECT_EQ(1, e.GetIntValue());
    // The parameter is given by number here and read back below as eParamID_SysName. The text runs
    // to the end of the line, its blank and control byte included.
    Say("sets 0x32050000 Rack\x01 3\n");
    EXPECT_EQ(1, client->WaitForConfigEvent(&e, 3000, 5));
    GetCapturedStderr();
    std::string text;
    client->Get(eParamID_SysName, text);
    EXPECT_EQ("Rack\x01 3", text);
    factory.Release(client);
  }
  ASSERT_TRUE(ReadUntil("TXS 25"));
  EXPECT_THAT(output, HasSubstr("RX 1 cid=4 cfg=0 pid=0x79060000 req=0\n"));
  EXPECT_THAT(output, HasSubstr("TX 10 cid=4 pid=0x79090000 val=0 req=1 stamp=1:0\n"));
  EXPECT_THAT(output, HasSubstr("AFTER 150 ms pid=0x79060000\n"));
  EXPECT_THAT(output, HasSubstr("EV 33 cid=4 cfg=0 pid=0x79060000 val=5 stamp=1:1\n"));
  EXPECT_THAT(output, HasSubstr("text=\"Rack\\x01 3\""));  // peer text escaped, never raw

  // Collected while the child still runs, so the list does not depend on what its shutdown leaves
  // in the directory.
  const std::vector<std::string> keyLines = [&] {
    std::vector<std::string> v;
    std::ifstream in(dir + "/.keys");
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }();
  ASSERT_EQ(9u, keyLines.size());  // the fallback and the eight key files
  ASSERT_EQ(0, kill(pid, SIGTERM));
  int status = -1;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  pid = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The pipe keeps what the child wrote before it exited, so its last line can still be read here.
  ASSERT_TRUE(ReadUntil("stopped"));
  // Without IPC_CREAT msgget only looks a key up, so the check cannot itself create the queue it
  // expects to be gone.
  for (const std::string& k : keyLines)
    EXPECT_EQ(-1, msgget(static_cast<key_t>(strtoul(k.c_str(), nullptr, 16)), 0)) << k;
}

TEST_F(StandInProcessTest, RefusesUnknownNamesAndEndsOnQuit) {
  Spawn({"--keydir", dir, "--set", "eParamID_NoSuchThing=1"});
  int status = -1;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  pid = -1;
  EXPECT_EQ(2, WEXITSTATUS(status));

  Spawn({"--keydir", dir, "--quiet"});
  ASSERT_TRUE(ReadUntil("ready"));
  // An unknown name in a command is reported and the next line is still read, whereas on the
  // command line above it ends the process with status 2.
  Say("set eParamID_Nope 1\nquit\n");
  ASSERT_TRUE(ReadUntil("stopped"));
  EXPECT_THAT(output, HasSubstr("ERR unknown parameter \"eParamID_Nope\"\n"));
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  pid = -1;
  EXPECT_EQ(0, WEXITSTATUS(status));
}

}  // namespace
