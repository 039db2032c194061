// The whole converter process as the run command starts it: configuration
// manager stand-in on the queues, the simulated card playing an example
// script, and the process powered off by the card at the script's end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "QueueFixture.h"
#include "app/CaptionConverter.h"
#include "classes/config/MQKeyScheme.h"
#include "classes/config/params/ParamID.h"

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
    const std::string errPath = keyDir.Dir() + "/stderr.txt";
    const std::string outPath = keyDir.Dir() + "/stdout.txt";
    int go[2];
    EXPECT_EQ(0, pipe(go));
    const pid_t pid = fork();
    if (pid == 0) {
      close(go[1]);
      char c;
      if (read(go[0], &c, 1) != 1) _exit(4);
      const int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, 2);
      const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, 1);
      MQKeyScheme::OverrideForTesting(&keys);
      CaptionConverterMain();
      _exit(3);  // the loop never ends by itself
    }
    close(go[0]);
    StartManager().SeedInt(eParamID_ClosedCaptionEnable, translateEnable);
    EXPECT_EQ(1, write(go[1], "g", 1));
    close(go[1]);
    waitpid(pid, &run.status, 0);
    std::ifstream err(errPath);
    run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    std::ifstream out(outPath);
    run.out.assign(std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>());
    std::ifstream in(capture);
    for (std::string line; std::getline(in, line);) run.capture.push_back(line);
    return run;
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

// The DTVCC bytes of a capture line's CDP: the data of its valid cc_type 2
// and 3 triples.
std::vector<int> DtvccBytes(const std::string& line) {
  std::vector<int> out;
  const size_t at = line.find("cdp=");
  if (at == std::string::npos) return out;
  const std::string hex = line.substr(at + 4);
  auto byte = [&](size_t i) { return std::stoi(hex.substr(2 * i, 2), nullptr, 16); };
  if (hex.size() < 18) return out;
  const int count = byte(8) & 0x1F;
  for (size_t i = 0; i < static_cast<size_t>(count) && 2 * (12 + 3 * i) <= hex.size(); ++i) {
    const int marker = byte(9 + 3 * i);
    if ((marker & 0x04) && (marker & 0x03) >= 2) {
      out.push_back(byte(10 + 3 * i));
      out.push_back(byte(11 + 3 * i));
    }
  }
  return out;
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
    const std::vector<int> d = DtvccBytes(l);
    for (size_t i = 0; i + 1 < d.size(); ++i)
      EXPECT_FALSE(d[i] == 0x48 && d[i + 1] == 0x49) << l;
  }
  EXPECT_EQ(30, cdps);
}

}  // namespace
