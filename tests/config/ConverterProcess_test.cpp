// The whole converter process as the run command starts it: configuration
// manager stand-in on the queues, the simulated card playing an example
// script, and the process powered off by the card at the script's end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CaptionConverter.h"
#include "classes/config/MQKeyScheme.h"
#include "classes/config/params/ParamID.h"
#include "tests/support/QueueFixture.h"
#include "tests/support/TestHelpers.h"

namespace {

using cfgtest::QueueTest;

class ConverterProcessTest : public QueueTest {
 protected:
  void SetUp() override {
    QueueTest::SetUp();
    capture = keyDir.Dir() + "/capture.txt";
    setenv("KR9_SIM_SCRIPT", KR9_SOURCE_DIR "/examples/popon-hello.script", 1);
    setenv("KR9_SIM_CAPTURE", capture.c_str(), 1);
    unsetenv("KR9_SIM_REALTIME");
  }
  void TearDown() override {
    unsetenv("KR9_SIM_SCRIPT");
    unsetenv("KR9_SIM_CAPTURE");
    QueueTest::TearDown();
  }

  // Runs the converter in a child process to the end of the script, with
  // the manager seeded with the switch on a thread here. The child is forked
  // before that thread starts and waits for the word to go.
  struct Run {
    int status = -1;
    std::string out;
    std::string err;
    std::vector<std::string> capture;
  };
  Run RunConverter(int translateEnable) {
    Run run;
    const pid_t pid = StartConverter(translateEnable);
    waitpid(pid, &run.status, 0);
    Collect(&run);
    return run;
  }
  // beforeGo runs once the manager answers, before the converter starts.
  pid_t StartConverter(int translateEnable, const std::function<void()>& beforeGo = nullptr) {
    int go[2];
    EXPECT_EQ(0, pipe(go));
    const pid_t pid = fork();
    if (pid == 0) {
      close(go[1]);
      char c;
      if (read(go[0], &c, 1) != 1) _exit(4);
      const int fd = open(ErrPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, 2);
      const int out = open(OutPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, 1);
      MQKeyScheme::OverrideForTesting(&keys);
      CaptionConverterMain();
      _exit(3);  // the loop never ends by itself
    }
    close(go[0]);
    StartManager().SeedInt(eParamID_ClosedCaptionEnable, translateEnable);
    if (beforeGo) beforeGo();
    EXPECT_EQ(1, write(go[1], "g", 1));
    close(go[1]);
    return pid;
  }
  std::string ErrPath() const { return keyDir.Dir() + "/stderr.txt"; }
  std::string OutPath() const { return keyDir.Dir() + "/stdout.txt"; }
  void Collect(Run* run) const {
    std::ifstream err(ErrPath());
    run->err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    std::ifstream out(OutPath());
    run->out.assign(std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>());
    std::ifstream in(capture);
    for (std::string line; std::getline(in, line);) run->capture.push_back(line);
  }

  std::string capture;
};

TEST_F(ConverterProcessTest, UpConvertsThePopOnExampleAndPowersOffAtItsEnd) {
  const Run run = RunConverter(1);
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(0, WEXITSTATUS(run.status));
  EXPECT_EQ(
      "main - starting\n#main - Connect() returned success\n"
      "g_captionState.translateEnable is 1\n",
      run.err);
  const std::vector<std::string>& lines = run.capture;
  ASSERT_EQ(10u, lines.size());
  EXPECT_EQ("frame=0 switch=1", lines[0]);
  // One CDP for each of the nine frames with a valid pair, to the frame's
  // buffer, the pair as received in the CDP's first 608 triple.
  const char* pairs[] = {"9420", "9420", "9470", "9470", "c845", "4c4c", "4f80", "942f", "942f"};
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    const std::string& l = lines[1 + i];
    EXPECT_EQ(0u, l.find("frame=" + std::to_string(2 + i) +
                         " buffer=1 did=0x61 sdid=0x01 dc=138 cdp=96698a4f"))
        << l;
    EXPECT_NE(std::string::npos, l.find(std::string("72f4fc") + pairs[i] + "f98080")) << l;
  }
}

TEST_F(ConverterProcessTest, SwitchOffSendsNothing) {
  const Run run = RunConverter(0);
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(0, WEXITSTATUS(run.status));
  EXPECT_THAT(run.err, testing::EndsWith("g_captionState.translateEnable is 0\n"));
  EXPECT_TRUE(run.capture.empty()) << run.capture.front();
}

// A pop-on "HI" sent while the card reports no known output frame rate,
// then 300 frames, then the rate comes back: the caption, which no CDP could
// carry, is not sent late, and the console names the rate twice instead of
// refusing every block of a full queue.
TEST_F(ConverterProcessTest, CaptionsOfAFrameRateOutsideTheTableAreDroppedNotSentLate) {
  const std::string script = keyDir.Dir() + "/rate-gap.script";
  {
    std::ofstream s(script);
    s << "board opened=1 conversion=2 rate=0 standard=5\n";
    for (const char* p : {"9420", "9420", "9470", "9470", "c849", "942f", "942f"})
      s << "frame f1=" << p << "\n";
    for (int i = 0; i < 300; ++i) s << "frame f1=8080\n";
    s << "board rate=4\n";
    for (int i = 0; i < 30; ++i) s << "frame f1=8080\n";
    s << "end\n";
  }
  setenv("KR9_SIM_SCRIPT", script.c_str(), 1);
  const Run run = RunConverter(1);
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(0, WEXITSTATUS(run.status));
  EXPECT_EQ(
      "CheckOutputFrameRate - output frame rate 0 has no CDP, captions are dropped\n"
      "CheckOutputFrameRate - output frame rate 4 is back, captions are sent again\n",
      run.out);
  // The 30 frames after the rate came back, and none of them carries the
  // caption's letters (as one service block, 0x48 0x49).
  int cdps = 0;
  for (const std::string& l : run.capture) {
    if (l.find("cdp=") == std::string::npos) continue;
    ++cdps;
    const testsupport::Bytes d = testsupport::DtvccBytes(testsupport::CaptureCdp(l));
    for (size_t i = 0; i + 1 < d.size(); ++i)
      EXPECT_FALSE(d[i] == 0x48 && d[i + 1] == 0x49) << l;
  }
  EXPECT_EQ(30, cdps);
}

// A converter stopped by SIGTERM or SIGINT while its capture lines wait in
// the card's buffer (frames not paced in real time) writes them first: the
// captions of the example, then the switch-off the manager sent meanwhile.
class ConverterStopTest : public ConverterProcessTest, public testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    if (pid > 0) {  // a failed step left it running
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    ConverterProcessTest::TearDown();
  }
  pid_t pid = -1;
};

TEST_P(ConverterStopTest, TheCaptureBufferIsWrittenBeforeTheProcessEnds) {
  const int signal = GetParam();
  // The example's frames, then more than the test waits for.
  std::ifstream example(KR9_SOURCE_DIR "/examples/popon-hello.script");
  const std::string script = keyDir.Dir() + "/long.script";
  std::ofstream out(script);
  for (std::string line; std::getline(example, line);)
    if (line != "end") out << line << "\n";
  out << "frames 1000000000\n";
  out.close();
  setenv("KR9_SIM_SCRIPT", script.c_str(), 1);

  // The poll takes one change a frame: changes of two other parameters in
  // turn hold the switch-off back until the example's captions are out.
  pid = StartConverter(1, [this] {
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(manager->InjectIntEvent(4, 0x7F000000 + (i % 2 << 16), i));
    ASSERT_TRUE(manager->InjectIntEvent(4, eParamID_ClosedCaptionEnable, 0));
  });
  const std::string applied = "#GetUIStatus - eCaptionTranslatorEnable_t changed to 0\n";
  Run run;
  for (int i = 0; i < 1000 && run.err.find(applied) == std::string::npos; ++i) {
    usleep(10000);
    Collect(&run);
  }
  ASSERT_NE(std::string::npos, run.err.find(applied)) << run.err;
  ASSERT_EQ(0, kill(pid, signal));
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  pid = -1;
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;  // it still ends by the signal

  run = Run();
  Collect(&run);
  ASSERT_FALSE(run.capture.empty()) << run.err;
  // The switch-off at frame N ends it; before it, what the uninterrupted
  // example wrote up to frame N.
  long off = -1;
  ASSERT_EQ(1, std::sscanf(run.capture.back().c_str(), "frame=%ld switch=0", &off)) << run.capture.back();
  EXPECT_GT(off, 10);  // past the example's last caption
  std::ifstream golden(KR9_SOURCE_DIR "/tests/golden/popon-hello.golden");
  std::vector<std::string> expected;
  bool inCapture = false;
  for (std::string line; std::getline(golden, line);) {
    if (inCapture && std::atol(line.c_str() + 6) <= off) expected.push_back(line);
    inCapture = inCapture || line == "--- capture";
  }
  ASSERT_FALSE(expected.empty());
  expected.push_back(run.capture.back());
  EXPECT_EQ(expected, run.capture);
}

INSTANTIATE_TEST_SUITE_P(Signals, ConverterStopTest, testing::Values(SIGTERM, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

}  // namespace
