// The built converter and manager stand-in as processes: the manager is
// killed mid-run and started again, and a change made after its restart
// must still reach the card.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "classes/config/MQKeyScheme.h"
#include "tests/support/QueueFixture.h"
#include "tools/configmgr/MQKeyDir.h"

namespace {

using cfgtest::Clock;
using cfgtest::MsSince;
using cfgtest::Count;

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Waits until the file holds `text`; false after limitMs.
bool WaitFor(const std::string& path, const std::string& text, long limitMs) {
  const auto t0 = Clock::now();
  while (Slurp(path).find(text) == std::string::npos) {
    if (MsSince(t0) > limitMs) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// A child process with standard input from a pipe (or /dev/null) and its
// output to a file.
struct Child {
  pid_t pid = -1;
  int input = -1;

  void Start(const std::vector<std::string>& args, const std::string& out, const std::string& err, bool pipeIn,
             const std::vector<std::string>& env = {}) {
    int in[2] = {-1, -1};
    if (pipeIn) {
      ASSERT_EQ(0, pipe(in));
    }
    pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int e = err == out ? o : open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int i = pipeIn ? in[0] : open("/dev/null", O_RDONLY);
      dup2(i, 0);
      dup2(o, 1);
      dup2(e, 2);
      if (pipeIn) close(in[1]);
      for (const std::string& v : env) putenv(const_cast<char*>(v.c_str()));
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    if (pipeIn) {
      close(in[0]);
      input = in[1];
    }
  }
  void Say(const std::string& line) const { ASSERT_EQ(static_cast<ssize_t>(line.size()), write(input, line.data(), line.size())); }
  // Exit status, or -1 when it did not end within limitMs (then killed).
  int Wait(long limitMs) {
    if (pid < 0) return -1;
    const auto t0 = Clock::now();
    int status = 0;
    for (;;) {
      const pid_t got = waitpid(pid, &status, WNOHANG);
      if (got == pid) break;
      if (MsSince(t0) > limitMs) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        pid = -1;
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid = -1;
    if (input >= 0) close(input);
    input = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  void Kill() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    pid = -1;
    if (input >= 0) close(input);
    input = -1;
  }
};

class ManagerRestartTest : public testing::Test {
 protected:
  void SetUp() override {
    keyDir = MQKeyScheme::Default().dir;
    // The built converter keys its queues from this folder: only a folder
    // of this build tree is ours to fill and clear.
    const std::string build = KR9_BINARY_DIR;
    if (keyDir.compare(0, build.size() + 1, build + "/") != 0)
      GTEST_SKIP() << "the converter was built for the key folder " << keyDir
                   << "; configure with -DKR9_CONFIG_KEY_DIR=<a folder in the build tree>, as scripts/test does";
    MQKeyDir::CleanStale();
    const char* t = getenv("TMPDIR");
    std::string templ = std::string(t != nullptr && *t ? t : "/tmp") + "/kr9mq-" + std::to_string(getpid()) + "-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(templ.data()));
    work = templ;
    std::ofstream script(work + "/run.script");
    // Up-conversion, about three seconds in real time.
    script << "board opened=1 conversion=2 rate=4 standard=5\n"
              "frame f1=9420 buffer=0\n"
              "frames 90\n"
              "end\n";
  }
  void TearDown() override {
    converter.Kill();
    manager.Kill();
    if (!keyDir.empty()) MQKeyDir::RemoveQueuesOf(keyDir);
    if (!work.empty()) {
      ASSERT_EQ(0, system(("rm -rf '" + work + "'").c_str()));
    }
  }

  void StartManager(const std::string& log) {
    manager.Start({KR9_STANDIN_EXE, "--keydir", keyDir, "--exit-on-eof"}, log, log, true);
    ASSERT_TRUE(WaitFor(log, "configmgr-standin: ready", 5000)) << Slurp(log);
  }

  std::string keyDir, work;
  Child manager, converter;
};

TEST_F(ManagerRestartTest, AChangeAfterTheManagersRestartReachesTheCard) {
  const std::string capture = work + "/capture.txt", err = work + "/converter.txt";
  StartManager(work + "/manager1.txt");
  converter.Start({KR9_CONVERTER_EXE}, work + "/stdout.txt", err, false,
                  {"KR9_SIM_SCRIPT=" + work + "/run.script", "KR9_SIM_CAPTURE=" + capture, "KR9_SIM_REALTIME=1"});
  ASSERT_TRUE(WaitFor(capture, "frame=0 switch=1\n", 3000)) << Slurp(err);

  manager.Kill();  // SIGKILL: its queues stay behind
  StartManager(work + "/manager2.txt");  // clears them and makes them anew
  ASSERT_TRUE(WaitFor(err, "MQClient - configuration queue reopened\n", 3000)) << Slurp(err);
  // Both re-reads answered by the new manager, then the change.
  ASSERT_TRUE(WaitFor(work + "/manager2.txt", "pid=0x79090000 req=", 3000)) << Slurp(work + "/manager2.txt");
  manager.Say("set eParamID_ClosedCaptionEnable 0\n");

  EXPECT_EQ(0, converter.Wait(10000)) << Slurp(err);  // powered off at the script's end
  manager.Say("quit\n");
  EXPECT_EQ(0, manager.Wait(5000));

  const std::string console = Slurp(err);
  EXPECT_EQ(1u, Count(console, "MQClient - configuration queue lost (errno ")) << console;
  EXPECT_EQ(1u, Count(console, "MQClient - configuration queue reopened\n")) << console;
  EXPECT_EQ(std::string::npos, console.find("msgrcv errno")) << console;
  EXPECT_THAT(console, testing::EndsWith("#GetUIStatus - eCaptionTranslatorEnable_t changed to 0\n"));
  const std::string card = Slurp(capture);
  const size_t on = card.find("frame=0 switch=1\n");
  const size_t off = card.find(" switch=0\n");
  ASSERT_NE(std::string::npos, off) << card;
  EXPECT_LT(on, off);
  EXPECT_EQ(2u, Count(card, "switch="));
}

}  // namespace
