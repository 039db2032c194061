/*
 * Simulates the card on a virtual clock. Scripts and test calls become a queue of steps; settings
 * at its head apply at once, and a wait that crosses a frame boundary latches the next frame into
 * the registers and incoming buffers. Register writes fill the outgoing buffers, and a commit
 * turns one into a packet that is counted and, when enabled, recorded and written as a capture
 * line. The clock sleeps against real time only when paced or running free. Queue, clock and
 * registers are plain members without a lock, while the capture state shared with the stop handler
 * is atomic.
 */
#include "platform/kr9/KR9Sim.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/kr9/KR9SimScc.h"
#include "platform/kr9/KR9SimScript.h"
#include "platform/kr9/KR9SimScriptReader.h"
#include "platform/kr9/KR9SimTextFile.h"
#include "platform/kr9/QRX8CaptionRegisters.h"

namespace kr9sim {

namespace {

// The longest capture line: its words and 255 CDP bytes in hex.
constexpr size_t kCaptureLineBytes = 96 + 2 * 256;

// "00" to "ff": a capture line's CDP bytes, two digits at a time; and "00"
// to "99" for its numbers.
struct HexPairs {
  // Byte b sits at 2 * b: 0x2a is 42, so text[84] and text[85] hold '2' and 'a'. There is no
  // terminator, so a copy must give its length.
  char text[512];
  char decimal[200];
  constexpr HexPairs() : text(), decimal() {
    const char* digits = "0123456789abcdef";
    for (int i = 0; i < 256; ++i) {
      text[2 * i] = digits[i >> 4];
      text[2 * i + 1] = digits[i & 0xF];
    }
    for (int i = 0; i < 100; ++i) {
      decimal[2 * i] = digits[i / 10];
      decimal[2 * i + 1] = digits[i % 10];
    }
  }
};
constexpr HexPairs kHexPairs;

// Exit status of a run whose script could not be loaded.
constexpr int kBadScriptStatus = 1;

// Frame period of a frame-rate index as a fraction num/den of microseconds;
// an index outside the table paces at 29.97.
void FramePeriod(int rate, int64_t* num, int64_t* den) {
  // The period stays a fraction because 1001000 / 30 is 33366.67 microseconds, and rounding it
  // here would make the frames drift. Index 4, the rate of a fresh card, has no case of its own
  // and takes the default.
  switch (rate) {
    case 1: *num = 1000000; *den = 60; return;
    case 2: *num = 1001000; *den = 60; return;
    case 3: *num = 1000000; *den = 30; return;
    case 5: *num = 1000000; *den = 25; return;
    case 6: *num = 1000000; *den = 24; return;
    case 7: *num = 1001000; *den = 24; return;
    case 8: *num = 1000000; *den = 50; return;
    default: *num = 1001000; *den = 30; return;
  }
}

int64_t WallUs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void SleepUntilWall(int64_t us) {
  timespec ts;
  ts.tv_sec = static_cast<time_t>(us / 1000000);
  ts.tv_nsec = static_cast<long>((us % 1000000) * 1000);
  // The deadline is absolute, so an interrupted sleep resumes with the same ts and still ends on
  // time.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

// write(2) until done or failed: async-signal-safe, for the stop handler too.
void WriteAll(int fd, const char* data, size_t bytes) {
  // write may take only part of the data, so pointer and count move on by what it took. An error
  // other than EINTR ends the loop with the rest unwritten.
  while (bytes > 0) {
    const ssize_t n = write(fd, data, bytes);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += n;
    bytes -= static_cast<size_t>(n);
  }
}

constexpr int kStopSignals[] = {SIGTERM, SIGINT};

// The card whose capture the stop handler writes.
std::atomic<KR9Sim*> s_stopCard{nullptr};

// Gives the script readers their base directory: "runs/a.txt" gives "runs", "/a.txt" gives "/",
// and a bare "a.txt" gives ".".
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

KR9Sim& KR9Sim::Instance() {
  // Built on first use; at a normal exit its destructor flushes and closes the capture.
  static KR9Sim sim;
  return sim;
}

KR9Sim::KR9Sim() {
  scriptStep_.frame.cdp.reserve(256);
  std::memset(regs_, 0, sizeof regs_);
  std::memset(inBuffers_, 0, sizeof inBuffers_);
  std::memset(outBuffers_, 0, sizeof outBuffers_);
  std::memset(eventEnabled_, 0, sizeof eventEnabled_);
}

KR9Sim::~KR9Sim() { CloseCapture(); }

void KR9Sim::Reset() {
  // Lines still in the buffer go to the old capture file before any state is cleared.
  CloseCapture();
  std::memset(regs_, 0, sizeof regs_);
  std::memset(inBuffers_, 0, sizeof inBuffers_);
  std::memset(outBuffers_, 0, sizeof outBuffers_);
  std::memset(eventEnabled_, 0, sizeof eventEnabled_);
  inserterSet_ = false;
  setOutBuffer_ = 0;
  opened_ = true;
  rate_ = 4;
  standard_ = 5;
  steps_.clear();
  head_ = 0;
  scripts_.clear();
  scriptStepRead_ = false;
  emptyLeft_ = 0;
  pendingFrames_ = 0;
  freeRun_ = false;
  currentFrame_ = -1;
  nowUs_ = 0;
  rateBaseFrame_ = 0;
  rateBaseUs_ = 0;
  eventCount_ = 0;
  endHandler_ = nullptr;
  realtime_ = false;
  wallAnchored_ = false;
  environmentLoaded_ = true;  // the test owns the card: the environment is not read
  recording_ = true;
  ClearRecords();
  packetCount_ = 0;
  idleWaits_ = 0;
  frameWaits_ = 0;
  writeCount_ = 0;
  enabledAfterWrites_ = -1;
  // Has to follow the assignments to recording_, inserterSet_ and enabledAfterWrites_, since
  // checkedWrites_ is derived from all three.
  UpdateCheckedWrites();
}

void KR9Sim::SetBoardOpened(bool opened) { opened_ = opened; }

void KR9Sim::SetConversion(uint32_t code) {
  // Only the conversion field changes; the register's other bits stay, and bits of code above the
  // low four are dropped.
  regs_[qrx8reg::kConversion] = (regs_[qrx8reg::kConversion] & ~qrx8reg::kConversionMask) |
                                ((code & 0xF) << qrx8reg::kConversionShift);
}

void KR9Sim::SetFrameRate(int rate) { ChangeRate(rate); }
void KR9Sim::SetStandard(int standard) { standard_ = standard; }


void KR9Sim::SetRegister(uint32_t reg, uint32_t value) {
  if (reg >= kRegisterCount) return;
  // The buffer number of the card's last write is saved before the register is overwritten, so a
  // commit still sends that buffer. A second setting keeps the number saved first. Raising
  // checkedWrites_ sends the card's next write of this register through Store, which ends the
  // setting.
  if (reg == qrx8reg::kAncInserterData && !inserterSet_) {
    setOutBuffer_ = OutBuffer();
    inserterSet_ = true;
    UpdateCheckedWrites();
  }
  regs_[reg] = value;
}

void KR9Sim::AddFrame(const Frame& frame) {
  std::vector<Step> steps(1);
  steps[0].kind = Step::kFrame;
  steps[0].frame = frame;
  // A buffer is 256 bytes with its length in byte 0, so 255 is both the room left and the most
  // that byte can count.
  if (steps[0].frame.cdp.size() > 255) steps[0].frame.cdp.resize(255);
  AppendSteps(&steps);
}

void KR9Sim::AddEmptyFrames(int count) {
  if (count <= 0) return;
  std::vector<Step> steps(1);
  steps[0].kind = Step::kEmptyFrames;
  steps[0].count = count;
  AppendSteps(&steps);
}

size_t KR9Sim::PendingFrames() const { return static_cast<size_t>(pendingFrames_); }
int64_t KR9Sim::CurrentFrame() const { return currentFrame_; }
int64_t KR9Sim::VirtualTimeUs() const { return nowUs_; }

bool KR9Sim::LoadScript(const std::string& path, std::string* error) {
  const int rate = QueuedRate();
  // Two readers open the same script: the check uses one up, and the other is still at the start
  // when playing begins.
  auto check = std::make_unique<KR9SimScriptReader>(DirectoryOf(path), rate);
  auto play = std::make_unique<KR9SimScriptReader>(DirectoryOf(path), rate);
  if (!check->OpenFile(path, error) || !play->OpenFile(path, error)) return false;
  return QueueScript(std::move(check), std::move(play), error);
}

bool KR9Sim::ParseScript(const std::string& text, const std::string& baseDir,
                         std::string* error) {
  const int rate = QueuedRate();
  auto check = std::make_unique<KR9SimScriptReader>(baseDir, rate);
  auto play = std::make_unique<KR9SimScriptReader>(baseDir, rate);
  check->OpenText(text);
  play->OpenText(text);
  return QueueScript(std::move(check), std::move(play), error);
}

int KR9Sim::QueuedRate() const {
  // Timecodes of an scc directive count at the rate in force where it stands.
  int rate = rate_;
  for (size_t i = head_; i < steps_.size(); ++i) {
    const Step& s = steps_[i];
    // Later steps win. A queued script carries the rate left by its last line, so it need not be
    // read again here.
    if ((s.kind == Step::kBoard || s.kind == Step::kScript) && s.rate >= 0) rate = s.rate;
  }
  return rate;
}

// The first reading checks the whole script and counts its frames, keeping
// none; the second plays it as the frames are delivered.
bool KR9Sim::QueueScript(std::unique_ptr<KR9SimScriptReader> check,
                         std::unique_ptr<KR9SimScriptReader> play, std::string* error) {
  uint64_t frames = 0;
  Step s;
  std::string message;
  // Next returns false at the end of the script and on an error alike; only the message tells them
  // apart, so it is tested before anything is queued.
  while (check->Next(&s, &message)) {
    if (s.kind == Step::kFrame) ++frames;
    if (s.kind == Step::kEmptyFrames) frames += static_cast<uint64_t>(s.count);
  }
  if (!message.empty()) {
    if (error) *error = message;
    return false;
  }
  // Must run before the reader is stored. AppendSteps compacts again, and with a used-up queue
  // that would clear scripts_ with the new reader in it. Compacting now leaves head_ at 0, so the
  // second call does nothing.
  Compact();
  std::vector<Step> steps(1);
  steps[0].kind = Step::kScript;
  steps[0].script = scripts_.size();
  steps[0].rate = check->Rate();
  scripts_.push_back(std::move(play));
  // AppendSteps does not count the frames of a kScript step, so they are added here;
  // LatchNextFrame takes one off for each frame delivered.
  pendingFrames_ += frames;
  AppendSteps(&steps);
  return true;
}

void KR9Sim::Compact() {
  // Steps and readers go together because Step::script is an index into scripts_. Waiting until
  // the whole queue is used up keeps the indexes of waiting steps valid.
  if (head_ > 0 && head_ == steps_.size()) {
    steps_.clear();
    scripts_.clear();
    head_ = 0;
  }
}

void KR9Sim::AppendSteps(std::vector<Step>* steps) {
  // Queuing anything ends a free run; from then on an empty queue means that the frames are used
  // up.
  freeRun_ = false;
  Compact();
  for (Step& s : *steps) {
    if (s.kind == Step::kFrame) ++pendingFrames_;
    if (s.kind == Step::kEmptyFrames) {
      // LatchNextFrame counts a run down to exactly 0 before popping it, so a run of no frames
      // must not enter the queue.
      if (s.count <= 0) continue;
      pendingFrames_ += static_cast<uint64_t>(s.count);
    }
    steps_.push_back(std::move(s));
  }
  // Settings ahead of the first frame hold at once, so the card opens and
  // reports its conversion as the script says.
  FrameAvailable();
}

// Looks at the next step without consuming it. A script's step is read once into scriptStep_ and
// returned again until PopHead clears the flag. When a script ends, its reader is freed and the
// next queued step is tried, so callers see one flat sequence. Do not use the pointer after
// PopHead: the next read reuses the same storage.
Step* KR9Sim::Head() {
  while (head_ < steps_.size()) {
    Step& s = steps_[head_];
    if (s.kind != Step::kScript) return &s;
    if (scriptStepRead_) return &scriptStep_;
    std::string error;
    if (scripts_[s.script]->Next(&scriptStep_, &error)) {
      scriptStepRead_ = true;
      return &scriptStep_;
    }
    // Checked before it played: only a file changed since can fail here.
    if (!error.empty()) std::fprintf(stderr, "kr9sim: %s\n", error.c_str());
    scripts_[s.script].reset();
    ++head_;
  }
  return nullptr;
}

void KR9Sim::PopHead() {
  // The kScript step itself stays at the head and only the step read from it is consumed; Head
  // moves past it when its reader runs out.
  if (steps_[head_].kind == Step::kScript) {
    scriptStepRead_ = false;
  } else {
    ++head_;
  }
}

void KR9Sim::SetEndHandler(void (*handler)()) { endHandler_ = handler; }

bool KR9Sim::OpenCapture(const std::string& path) {
  CloseCapture();
  // Lines gather in the card's buffer and go out a buffer at a time, unless
  // frames are paced in real time.
  captureUsed_.store(0, std::memory_order_release);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  // Published after the count is zeroed, so a stop handler that sees this descriptor cannot write
  // lines left from an earlier capture.
  captureFd_.store(fd, std::memory_order_release);
  return fd >= 0;
}

char* KR9Sim::CaptureRoom() {
  // Room for the longest line is made beforehand, so the code that builds a line does no bounds
  // checks. With 65536 bytes and lines of up to 608, the flush comes once more than 64928 are
  // used. The capture must be open, as FlushCapture does nothing without a descriptor.
  if (kCaptureBufferBytes - captureUsed_.load(std::memory_order_relaxed) < kCaptureLineBytes) {
    FlushCapture();
  }
  return captureBuffer_ + captureUsed_.load(std::memory_order_relaxed);
}

void KR9Sim::CaptureLineDone(size_t bytes) {
  // Release: a stop handler that sees the count sees the line's bytes.
  captureUsed_.store(captureUsed_.load(std::memory_order_relaxed) + bytes, std::memory_order_release);
  if (realtime_ || freeRun_) FlushCapture();
}

void KR9Sim::FlushCapture() {
  const int fd = captureFd_.load(std::memory_order_relaxed);
  if (fd < 0) return;
  const size_t used = captureUsed_.load(std::memory_order_relaxed);
  if (used == 0) return;
  // A stop signal between the write and the reset would write the lines
  // twice.
  sigset_t stops, kept;
  if (stopHandlers_) {
    sigemptyset(&stops);
    for (int signal : kStopSignals) sigaddset(&stops, signal);
    pthread_sigmask(SIG_BLOCK, &stops, &kept);
  }
  WriteAll(fd, captureBuffer_, used);
  captureUsed_.store(0, std::memory_order_release);
  // A stop signal held back during the write arrives now and finds the count at 0.
  if (stopHandlers_) pthread_sigmask(SIG_SETMASK, &kept, nullptr);
}

void KR9Sim::CloseCapture() {
  FlushCapture();
  // The descriptor is withdrawn before it is closed, so the stop handler cannot pick up a number
  // that is closed or already reused.
  const int fd = captureFd_.exchange(-1);
  if (fd >= 0) close(fd);
}

void KR9Sim::InstallStopHandlers() {
  s_stopCard = this;
  for (int signal : kStopSignals) {
    struct sigaction now;
    if (sigaction(signal, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) continue;
    struct sigaction stop;
    std::memset(&stop, 0, sizeof stop);
    stop.sa_handler = &KR9Sim::WriteCaptureOnStop;
    sigemptyset(&stop.sa_mask);
    // Both signals are blocked while either handler runs, so the second cannot start writing the
    // same buffer in the middle of the first.
    for (int other : kStopSignals) sigaddset(&stop.sa_mask, other);
    stop.sa_flags = SA_RESETHAND;  // the default action again once the buffer is out
    if (sigaction(signal, &stop, nullptr) == 0) stopHandlers_ = true;
  }
}

void KR9Sim::WriteCaptureOnStop(int signal) {
  const int savedErrno = errno;
  if (KR9Sim* card = s_stopCard.load()) {
    const int fd = card->captureFd_.load(std::memory_order_acquire);
    if (fd >= 0) WriteAll(fd, card->captureBuffer_, card->captureUsed_.load(std::memory_order_acquire));
  }
  // Blocked until the handler returns, then the default action ends the
  // process as the signal would have.
  raise(signal);
  errno = savedErrno;
}

void KR9Sim::SetRealtime(bool on) {
  realtime_ = on;
  // Dropping the anchor ties the next paced step to the wall clock afresh, so virtual time that
  // passed unpaced is not slept off later.
  wallAnchored_ = false;
}

void KR9Sim::SetRecording(bool on) {
  recording_ = on;
  UpdateCheckedWrites();
}
const std::vector<Packet>& KR9Sim::Packets() const { return packets_; }
const std::vector<RegisterWrite>& KR9Sim::Writes() const { return writes_; }
const std::vector<std::pair<int64_t, int>>& KR9Sim::SwitchChanges() const {
  return switchChanges_;
}

void KR9Sim::ClearRecords() {
  packets_.clear();
  writes_.clear();
  switchChanges_.clear();
}

uint32_t KR9Sim::PeekRegister(uint32_t reg) const {
  return reg < kRegisterCount ? regs_[reg] : 0;
}
uint64_t KR9Sim::PacketCount() const { return packetCount_; }
uint64_t KR9Sim::IdleWaitCount() const { return idleWaits_; }
uint64_t KR9Sim::FrameWaitCount() const { return frameWaits_; }
bool KR9Sim::EventEnabled(uint32_t event) const {
  return event < kEventCount && eventEnabled_[event];
}
int64_t KR9Sim::FrameEventEnabledAfterWrites() const { return enabledAfterWrites_; }

int64_t KR9Sim::TimecodeToFrame(const std::string& timecode, int rate) {
  return KR9SimScc::TimecodeToFrame(timecode, rate);
}

void KR9Sim::LoadEnvironment() {
  environmentLoaded_ = true;
  const char* realtime = std::getenv("KR9_SIM_REALTIME");
  SetRealtime(realtime && std::strcmp(realtime, "1") == 0);
  const char* capture = std::getenv("KR9_SIM_CAPTURE");
  if (capture && *capture) {
    if (OpenCapture(capture)) {
      InstallStopHandlers();
    } else {
      std::fprintf(stderr, "kr9sim: cannot open capture file %s: %s\n", capture,
                   std::strerror(errno));
    }
  }
  const char* script = std::getenv("KR9_SIM_SCRIPT");
  if (!script || !*script) {
    // Steps queued before this call are played instead of a free run.
    if (head_ == steps_.size()) freeRun_ = true;
    return;
  }
  endHandler_ = &KR9Sim::PowerOff;
  std::string error;
  if (!LoadScript(script, &error)) {
    // A parse error names its line; an open error names the file itself.
    if (error.compare(0, 11, "cannot open") == 0) {
      std::fprintf(stderr, "kr9sim: %s\n", error.c_str());
    } else {
      std::fprintf(stderr, "kr9sim: %s: %s\n", script, error.c_str());
    }
    // A script that cannot be played must not pass for a run without
    // captions: the run ends here, with the capture file left empty.
    CloseCapture();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(kBadScriptStatus);
  }
}

void KR9Sim::PowerOff() {
  KR9Sim& sim = Instance();
  sim.FlushCapture();
  std::fflush(stdout);
  std::fflush(stderr);
  // _exit, not exit: the converter is still inside its loop, so its
  // process-lifetime objects are in use and must not be destroyed under it.
  _exit(0);
}

void KR9Sim::ChangeRate(int rate) {
  if (rate == rate_) return;
  // Boundaries already passed keep their times; the next ones follow at the
  // new period.
  const int64_t from = currentFrame_ < 0 ? 0 : currentFrame_;
  // Boundary still works at the old rate here, so rate_ must change last. Going from index 4 to 5
  // at frame 3 sets the base to 100100, and frame 4 then falls at 140100.
  rateBaseUs_ = Boundary(from);
  rateBaseFrame_ = from;
  rate_ = rate;
}

void KR9Sim::ApplyBoard(const Step& step) {
  if (step.opened >= 0) opened_ = step.opened != 0;
  if (step.conversion >= 0) SetConversion(static_cast<uint32_t>(step.conversion));
  if (step.rate >= 0) ChangeRate(step.rate);
  if (step.standard >= 0) standard_ = step.standard;
}

int64_t KR9Sim::Boundary(int64_t frame) const {
  int64_t num, den;
  FramePeriod(rate_, &num, &den);
  // Multiplying before dividing keeps truncation from adding up: at index 4 frame 1 falls at 33366
  // and frame 3 at exactly 100100, where three truncated periods would give 100098.
  return rateBaseUs_ + (frame - rateBaseFrame_) * num / den;
}

bool KR9Sim::FrameAvailable() {
  // Settings are applied and popped until a step that gives a frame is at the head. Calling this
  // again before the frame is latched changes nothing, because that step is not popped and
  // emptyLeft_ is loaded only when it is 0.
  while (Step* s = Head()) {
    if (s->kind == Step::kFrame) return true;
    if (s->kind == Step::kEmptyFrames) {
      if (emptyLeft_ == 0) emptyLeft_ = s->count;
      return true;
    }
    if (s->kind == Step::kBoard) ApplyBoard(*s);
    if (s->kind == Step::kRegister) SetRegister(s->reg, s->value);
    PopHead();
  }
  return freeRun_;
}

void KR9Sim::LatchNextFrame() {
  // Needs a FrameAvailable that returned true just before: it clears settings off the head and
  // loads emptyLeft_. A run of 3 empty frames latches the same step three times and is popped when
  // the count reaches 0.
  Step* s = Head();
  if (s == nullptr) {  // free run
    Latch(nullptr);
    return;
  }
  --pendingFrames_;
  Latch(&s->frame);
  if (s->kind == Step::kFrame || --emptyLeft_ == 0) PopHead();
}

void KR9Sim::Latch(const Frame* frame) {
  ++currentFrame_;
  ++eventCount_;
  const bool f1 = frame && frame->f1 >= 0;
  const bool f2 = frame && frame->f2 >= 0;
  // Valid bit and pair bytes are replaced together at each frame: an f1 of 0x9420 gives the valid
  // bit with 0x9420, and a missing pair gives 0x8080 with the valid bit clear. The register's
  // buffer bits are left for the sticky setting below.
  constexpr uint32_t kPair = qrx8reg::kPairValid | qrx8reg::kPairBytes;
  regs_[qrx8reg::kField1Pair] =
      (regs_[qrx8reg::kField1Pair] & ~kPair) |
      (f1 ? qrx8reg::kPairValid | (static_cast<uint32_t>(frame->f1) & qrx8reg::kPairBytes)
          : kNullPair);
  regs_[qrx8reg::kField2Pair] =
      (regs_[qrx8reg::kField2Pair] & ~kPair) |
      (f2 ? qrx8reg::kPairValid | (static_cast<uint32_t>(frame->f2) & qrx8reg::kPairBytes)
          : kNullPair);
  const bool cdp = frame && !frame->cdp.empty();
  regs_[qrx8reg::kAncPresent] = (regs_[qrx8reg::kAncPresent] & ~qrx8reg::kAncPresentBit) |
                                (cdp ? qrx8reg::kAncPresentBit : 0u);
  if (!frame) return;
  if (frame->buffer >= 0) {
    regs_[qrx8reg::kField1Pair] = (regs_[qrx8reg::kField1Pair] &
                                   ~(qrx8reg::kBufferMask << qrx8reg::kPairBufferShift)) |
                                  ((static_cast<uint32_t>(frame->buffer) & qrx8reg::kBufferMask)
                                   << qrx8reg::kPairBufferShift);
  }
  if (frame->inbuf >= 0) {
    regs_[qrx8reg::kAncExtractor] =
        (regs_[qrx8reg::kAncExtractor] & ~qrx8reg::kAncExtractorBuffer) |
        ((static_cast<uint32_t>(frame->inbuf) & qrx8reg::kBufferMask)
         << qrx8reg::kAncExtractorBufferShift);
  }
  if (frame->field >= 0) {
    regs_[qrx8reg::kFieldStatus] = (regs_[qrx8reg::kFieldStatus] & ~qrx8reg::kFieldStatusField2) |
                                   (frame->field ? qrx8reg::kFieldStatusField2 : 0);
  }
  if (frame->parity >= 0) {
    regs_[qrx8reg::kAncControl] = (regs_[qrx8reg::kAncControl] & ~qrx8reg::kAncControlParity) |
                                  (frame->parity ? qrx8reg::kAncControlParity : 0);
  }
  // Follows the inbuf setting, so the bytes land in the buffer this frame selects. Byte 0 takes
  // the length and the data starts at byte 1: a CDP of 3 bytes fills bytes 0 to 3.
  if (cdp) {
    uint8_t* buffer = inBuffers_ + ((regs_[qrx8reg::kAncExtractor] & qrx8reg::kAncExtractorBuffer) >>
                                    qrx8reg::kAncExtractorBufferShift) *
                                       kAncBufferBytes;
    const size_t n = frame->cdp.size() > 255 ? 255 : frame->cdp.size();
    buffer[0] = static_cast<uint8_t>(n);
    std::memcpy(buffer + 1, frame->cdp.data(), n);
  }
}

void KR9Sim::AdvanceTo(int64_t us) {
  // Virtual time never runs backwards. Without pacing this is all that happens, so a script plays
  // as fast as its caller asks for frames.
  if (us > nowUs_) nowUs_ = us;
  if (!realtime_ && !freeRun_) return;
  const int64_t wall = WallUs();
  if (!wallAnchored_) {
    // The anchor is the wall time of virtual time 0. With an anchor of 5000000, a frame due at
    // 100100 is slept for until 5100100; when that moment has passed there is no sleep, so a late
    // run catches up.
    wallAnchorUs_ = wall - nowUs_;
    wallAnchored_ = true;
  }
  const int64_t target = wallAnchorUs_ + nowUs_;
  if (target > wall) SleepUntilWall(target);
}

void KR9Sim::EndOfFrames() {
  FlushCapture();  // the script's last lines are out
  // The handler may end the process or throw, so what callers do after this runs only when it
  // returns or none is set.
  if (endHandler_) endHandler_();
}

bool KR9Sim::WriteAny(uint32_t reg, uint32_t value, uint32_t mask, uint32_t shift) {
  // A register out of range is refused before it is counted or recorded.
  if (reg >= kRegisterCount) return false;
  ++writeCount_;
  if (recording_) {
    // Writes made before the first frame are filed under frame 0.
    writes_.push_back(RegisterWrite{currentFrame_ < 0 ? 0 : currentFrame_, reg, value, mask, shift});
  }
  return Store(reg, value, mask, shift);
}

bool KR9Sim::Store(uint32_t reg, uint32_t value, uint32_t mask, uint32_t shift) {
  // The mask applies to the value already shifted into place: value 1 with shift 25 and mask
  // 0x02000000 touches bit 25 alone. Shifting a 32-bit value by 32 or more is undefined in C++, so
  // such a shift contributes no bits.
  const uint32_t bits = shift >= 32 ? 0 : (value << shift) & mask;
  const uint32_t before = regs_[reg];
  const uint32_t after = (before & ~mask) | bits;
  switch (reg) {
    case qrx8reg::kAncExtractor:
      Select(after);
      return true;
    case qrx8reg::kAncInserterData: {
      Insert(after);
      // The register holds a word of the card's own again, so its buffer bits count once more and
      // the saved number is dropped.
      if (inserterSet_) {
        inserterSet_ = false;
        UpdateCheckedWrites();
      }
      return true;
    }
    case qrx8reg::kFieldStatus:
    case qrx8reg::kTranslatorSwitch:
    case qrx8reg::kAncPresent:
    case qrx8reg::kAncControl:
      return WriteControl(reg, before, after, bits, mask);
    default:
      regs_[reg] = after;
      return true;
  }
}

bool KR9Sim::WriteControl(uint32_t reg, uint32_t before, uint32_t after, uint32_t bits,
                          uint32_t mask) {
  switch (reg) {
    case qrx8reg::kFieldStatus:
      // The field bit belongs to the card: whatever the write holds there, the value latched with
      // the frame stays. The present and parity bits below are kept the same way.
      after = (after & ~qrx8reg::kFieldStatusField2) | (before & qrx8reg::kFieldStatusField2);
      break;
    case qrx8reg::kAncPresent:
      after = (after & ~qrx8reg::kAncPresentBit) | (before & qrx8reg::kAncPresentBit);
      break;
    case qrx8reg::kAncControl:
      after = (after & ~(qrx8reg::kAncControlParity | qrx8reg::kAncControlInsert)) |
              (before & qrx8reg::kAncControlParity);
      regs_[reg] = after;
      // The insert bit acts as a trigger and is not stored, so each write that sets it commits
      // once. Commit gets the merged word, which lets a masked write use the identifiers and count
      // left by earlier writes.
      if (bits & qrx8reg::kAncControlInsert) Commit((before & ~mask) | bits);
      return true;
    default:
      break;
  }
  regs_[reg] = after;
  if (reg == qrx8reg::kTranslatorSwitch) SwitchWritten(before, after);
  return true;
}

void KR9Sim::SwitchWritten(uint32_t before, uint32_t after) {
  // Writing the value the switch already has is not a change and leaves no record or capture line.
  if ((before & qrx8reg::kTranslatorSwitchBit) == (after & qrx8reg::kTranslatorSwitchBit)) return;
  const int64_t frame = currentFrame_ < 0 ? 0 : currentFrame_;
  const int on = (after & qrx8reg::kTranslatorSwitchBit) ? 1 : 0;
  if (recording_) switchChanges_.emplace_back(frame, on);
  if (captureFd_.load(std::memory_order_relaxed) >= 0) {
    char* line = CaptureRoom();
    const int n = std::snprintf(line, kCaptureLineBytes, "frame=%lld switch=%d\n",
                                static_cast<long long>(frame), on);
    if (n > 0) CaptureLineDone(static_cast<size_t>(n));
  }
}

void KR9Sim::Commit(uint32_t control) {
  // The count is cut to 8 bits, so the bytes read from the start of the buffer, at most 255, stay
  // inside its 256.
  const int dc = static_cast<int>((control >> qrx8reg::kAncControlCountShift) & 0xFF);
  const uint8_t did = static_cast<uint8_t>(control >> qrx8reg::kAncControlDidShift);
  const uint8_t sdid = static_cast<uint8_t>(control);
  const int buffer = OutBuffer();
  const uint8_t* bytes = outBuffers_ + buffer * kAncBufferBytes;
  const int64_t frame = currentFrame_ < 0 ? 0 : currentFrame_;
  ++packetCount_;
  if (recording_) {
    Packet p;
    p.frame = frame;
    p.buffer = buffer;
    p.did = did;
    p.sdid = sdid;
    p.dc = dc;
    p.cdp.assign(bytes, bytes + dc);
    packets_.push_back(std::move(p));
  }
  if (captureFd_.load(std::memory_order_relaxed) >= 0) {
    // frame=<n> buffer=<b> did=0x<hh> sdid=0x<hh> dc=<n> cdp=<hex>
    char* const line = CaptureRoom();
    char* p = line;
    const auto text = [&p](const char* s, size_t n) {
      std::memcpy(p, s, n);
      p += n;
    };
    const auto number = [&p](uint64_t v) {
      char digits[20];
      int n = 20;
      // Digits are filled from the end: 12345 stores 45, then 23, then the single 1. The largest
      // 64-bit value needs exactly the 20 places.
      while (v >= 100) {  // two digits a division, from the 00-99 half of the table
        n -= 2;
        std::memcpy(digits + n, kHexPairs.decimal + 2 * (v % 100), 2);
        v /= 100;
      }
      if (v >= 10) {
        n -= 2;
        std::memcpy(digits + n, kHexPairs.decimal + 2 * v, 2);
      } else {
        digits[--n] = static_cast<char>('0' + v);
      }
      std::memcpy(p, digits + n, static_cast<size_t>(20 - n));
      p += 20 - n;
    };
    const auto hex = [&p](uint8_t b) {
      std::memcpy(p, kHexPairs.text + 2 * size_t{b}, 2);
      p += 2;
    };
    text("frame=", 6);
    number(static_cast<uint64_t>(frame));
    text(" buffer=", 8);
    number(static_cast<uint64_t>(buffer));
    text(" did=0x", 7);
    hex(did);
    text(" sdid=0x", 8);
    hex(sdid);
    text(" dc=", 4);
    number(static_cast<uint64_t>(dc));
    text(" cdp=", 5);
    // An unsigned index: the pair's place is one scaled address, no sign
    // extension a byte.
    int i = 0;
    // Four bytes a pass, with up to three left for the loop below: a dc of 10 takes two passes and
    // then two single bytes.
    for (; i + 4 <= dc; i += 4) {
      std::memcpy(p, kHexPairs.text + 2 * size_t{bytes[i]}, 2);
      std::memcpy(p + 2, kHexPairs.text + 2 * size_t{bytes[i + 1]}, 2);
      std::memcpy(p + 4, kHexPairs.text + 2 * size_t{bytes[i + 2]}, 2);
      std::memcpy(p + 6, kHexPairs.text + 2 * size_t{bytes[i + 3]}, 2);
      p += 8;
    }
    for (; i < dc; ++i) hex(bytes[i]);
    *p++ = '\n';
    CaptureLineDone(static_cast<size_t>(p - line));
  }
}

bool KR9Sim::EnableEvent(uint32_t enable, uint32_t event) {
  if (event >= kEventCount) return false;
  eventEnabled_[event] = enable != 0;
  // Only the first enabling fixes the count. It also opens the inline write path, provided
  // recording is off and no setting of the inserter register stands.
  if (event == kFrameEvent && enable && enabledAfterWrites_ < 0) {
    enabledAfterWrites_ = static_cast<int64_t>(writeCount_);
    UpdateCheckedWrites();
  }
  return true;
}

bool KR9Sim::EventCount(uint32_t event, uint32_t* count) const {
  // Other events in range are accepted and report a count of 0.
  if (event >= kEventCount || !count) return false;
  *count = event == kFrameEvent ? eventCount_ : 0;
  return true;
}

bool KR9Sim::WaitForEvent(uint32_t event, uint32_t timeoutMs) {
  ++frameWaits_;
  const int64_t limit = nowUs_ + static_cast<int64_t>(timeoutMs) * 1000;
  if (event != kFrameEvent || !eventEnabled_[kFrameEvent]) {
    PassTime(limit);  // no such event: frames go by while the wait runs out
    return false;
  }
  // Settings come first, because a board step may change the rate and so move the boundary worked
  // out next.
  const bool available = FrameAvailable();
  const int64_t next = Boundary(currentFrame_ + 1);
  // The wait is too short to reach the next frame: 10 ms from frame 1 at index 4 ends at 43366,
  // ahead of frame 2 at 66733. The clock still moves, so repeated short waits get there.
  if (next > limit) {
    AdvanceTo(limit);
    return false;
  }
  // The end is reported only once a boundary falls inside the wait, so the last frame keeps its
  // full period.
  if (!available) {
    EndOfFrames();
    AdvanceTo(limit);
    return false;
  }
  // Frame 0 is due at time 0, so on a fresh card the first enabled wait delivers it without moving
  // the clock.
  AdvanceTo(next);
  LatchNextFrame();
  return true;
}

bool KR9Sim::IdleWait(uint32_t ms) {
  ++idleWaits_;
  PassTime(nowUs_ + static_cast<int64_t>(ms) * 1000);
  return true;
}

void KR9Sim::PassTime(int64_t until) {
  // Frames whose boundary passes meanwhile arrive unprocessed.
  while (Boundary(currentFrame_ + 1) <= until) {
    if (!FrameAvailable()) {
      EndOfFrames();
      break;
    }
    // The boundary is worked out again because FrameAvailable may have applied a new rate.
    AdvanceTo(Boundary(currentFrame_ + 1));
    LatchNextFrame();
  }
  AdvanceTo(until);
}

}  // namespace kr9sim
