#include "platform/kr9/KR9Sim.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/kr9/KR9SimScc.h"
#include "platform/kr9/KR9SimScript.h"
#include "platform/kr9/KR9SimTextFile.h"
#include "platform/kr9/QRX8CaptionRegisters.h"

namespace kr9sim {

namespace {

// Exit status of a run whose script could not be loaded.
constexpr int kBadScriptStatus = 1;

// Frame period of a frame-rate index as a fraction num/den of microseconds;
// an index outside the table paces at 29.97.
void FramePeriod(int rate, int64_t* num, int64_t* den) {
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
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

KR9Sim& KR9Sim::Instance() {
  static KR9Sim sim;
  return sim;
}

KR9Sim::KR9Sim() {
  std::memset(regs_, 0, sizeof regs_);
  std::memset(inBuffers_, 0, sizeof inBuffers_);
  std::memset(outBuffers_, 0, sizeof outBuffers_);
  std::memset(eventEnabled_, 0, sizeof eventEnabled_);
}

KR9Sim::~KR9Sim() { CloseCapture(); }

void KR9Sim::Reset() {
  CloseCapture();
  std::memset(regs_, 0, sizeof regs_);
  std::memset(inBuffers_, 0, sizeof inBuffers_);
  std::memset(outBuffers_, 0, sizeof outBuffers_);
  std::memset(eventEnabled_, 0, sizeof eventEnabled_);
  lastOutBuffer_ = 0;
  opened_ = true;
  rate_ = 4;
  standard_ = 5;
  steps_.clear();
  head_ = 0;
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
}

void KR9Sim::SetBoardOpened(bool opened) { opened_ = opened; }

void KR9Sim::SetConversion(uint32_t code) {
  regs_[qrx8reg::kConversion] = (regs_[qrx8reg::kConversion] & ~qrx8reg::kConversionMask) |
                                ((code & 0xF) << qrx8reg::kConversionShift);
}

void KR9Sim::SetFrameRate(int rate) { ChangeRate(rate); }
void KR9Sim::SetStandard(int standard) { standard_ = standard; }
int KR9Sim::FrameRate() const { return rate_; }

void KR9Sim::SetRegister(uint32_t reg, uint32_t value) {
  if (reg < kRegisterCount) regs_[reg] = value;
}

void KR9Sim::AddFrame(const Frame& frame) {
  std::vector<Step> steps(1);
  steps[0].kind = Step::kFrame;
  steps[0].frame = frame;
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
  std::string text;
  if (!KR9SimTextFile::Read(path, "script ", &text, error)) return false;
  return ParseScript(text, DirectoryOf(path), error);
}

bool KR9Sim::ParseScript(const std::string& text, const std::string& baseDir,
                         std::string* error) {
  // Timecodes of an scc directive count at the rate in force where it stands.
  int rate = rate_;
  for (size_t i = head_; i < steps_.size(); ++i) {
    if (steps_[i].kind == Step::kBoard && steps_[i].rate >= 0) rate = steps_[i].rate;
  }
  std::vector<Step> steps;
  if (!KR9SimScript::Parse(text, baseDir, rate, &steps, error)) return false;
  AppendSteps(&steps);
  return true;
}

void KR9Sim::AppendSteps(std::vector<Step>* steps) {
  freeRun_ = false;
  if (head_ > 0 && head_ == steps_.size()) {
    steps_.clear();
    head_ = 0;
  }
  for (Step& s : *steps) {
    if (s.kind == Step::kFrame) ++pendingFrames_;
    if (s.kind == Step::kEmptyFrames) {
      if (s.count <= 0) continue;
      pendingFrames_ += static_cast<uint64_t>(s.count);
    }
    steps_.push_back(std::move(s));
  }
  // Settings ahead of the first frame hold at once, so the card opens and
  // reports its conversion as the script says.
  FrameAvailable();
}

void KR9Sim::SetEndHandler(void (*handler)()) { endHandler_ = handler; }

bool KR9Sim::OpenCapture(const std::string& path) {
  CloseCapture();
  capture_ = std::fopen(path.c_str(), "w");
  return capture_ != nullptr;
}

void KR9Sim::CloseCapture() {
  if (capture_) std::fclose(capture_);
  capture_ = nullptr;
}

void KR9Sim::SetRealtime(bool on) {
  realtime_ = on;
  wallAnchored_ = false;
}

void KR9Sim::SetRecording(bool on) { recording_ = on; }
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
  if (capture && *capture && !OpenCapture(capture)) {
    std::fprintf(stderr, "kr9sim: cannot open capture file %s: %s\n", capture,
                 std::strerror(errno));
  }
  const char* script = std::getenv("KR9_SIM_SCRIPT");
  if (!script || !*script) {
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
    if (capture_) std::fclose(capture_);
    capture_ = nullptr;
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(kBadScriptStatus);
  }
}

void KR9Sim::PowerOff() {
  KR9Sim& sim = Instance();
  if (sim.capture_) std::fflush(sim.capture_);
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
  return rateBaseUs_ + (frame - rateBaseFrame_) * num / den;
}

bool KR9Sim::FrameAvailable() {
  while (head_ < steps_.size()) {
    const Step& s = steps_[head_];
    if (s.kind == Step::kFrame) return true;
    if (s.kind == Step::kEmptyFrames) {
      if (emptyLeft_ == 0) emptyLeft_ = s.count;
      return true;
    }
    if (s.kind == Step::kBoard) ApplyBoard(s);
    if (s.kind == Step::kRegister) SetRegister(s.reg, s.value);
    ++head_;
  }
  return freeRun_;
}

void KR9Sim::LatchNextFrame() {
  if (head_ >= steps_.size()) {  // free run
    Latch(nullptr);
    return;
  }
  const Step& s = steps_[head_];
  --pendingFrames_;
  if (s.kind == Step::kFrame) {
    Latch(&s.frame);
    ++head_;
  } else {
    Latch(&s.frame);
    if (--emptyLeft_ == 0) ++head_;
  }
}

void KR9Sim::Latch(const Frame* frame) {
  ++currentFrame_;
  ++eventCount_;
  const bool f1 = frame && frame->f1 >= 0;
  const bool f2 = frame && frame->f2 >= 0;
  regs_[qrx8reg::kField1Pair] =
      (regs_[qrx8reg::kField1Pair] & ~0x1FFFFu) |
      (f1 ? qrx8reg::kPairValid | (static_cast<uint32_t>(frame->f1) & 0xFFFF) : kNullPair);
  regs_[qrx8reg::kField2Pair] =
      (regs_[qrx8reg::kField2Pair] & ~0x1FFFFu) |
      (f2 ? qrx8reg::kPairValid | (static_cast<uint32_t>(frame->f2) & 0xFFFF) : kNullPair);
  const bool cdp = frame && !frame->cdp.empty();
  regs_[qrx8reg::kAncPresent] = (regs_[qrx8reg::kAncPresent] & ~1u) | (cdp ? 1u : 0u);
  if (!frame) return;
  if (frame->buffer >= 0) {
    regs_[qrx8reg::kField1Pair] = (regs_[qrx8reg::kField1Pair] & 0x3FFFFFFFu) |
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
  if (cdp) {
    uint8_t* buffer = inBuffers_[(regs_[qrx8reg::kAncExtractor] & qrx8reg::kAncExtractorBuffer) >>
                                 qrx8reg::kAncExtractorBufferShift];
    const size_t n = frame->cdp.size() > 255 ? 255 : frame->cdp.size();
    buffer[0] = static_cast<uint8_t>(n);
    std::memcpy(buffer + 1, frame->cdp.data(), n);
  }
}

void KR9Sim::AdvanceTo(int64_t us) {
  if (us > nowUs_) nowUs_ = us;
  if (!realtime_ && !freeRun_) return;
  const int64_t wall = WallUs();
  if (!wallAnchored_) {
    wallAnchorUs_ = wall - nowUs_;
    wallAnchored_ = true;
  }
  const int64_t target = wallAnchorUs_ + nowUs_;
  if (target > wall) SleepUntilWall(target);
}

void KR9Sim::EndOfFrames() {
  if (endHandler_) endHandler_();
}

bool KR9Sim::Write(uint32_t reg, uint32_t value, uint32_t mask, uint32_t shift) {
  if (reg >= kRegisterCount) return false;
  const uint32_t bits = shift >= 32 ? 0 : (value << shift) & mask;
  const uint32_t before = regs_[reg];
  uint32_t after = (before & ~mask) | bits;
  ++writeCount_;
  if (recording_) {
    writes_.push_back(RegisterWrite{currentFrame_ < 0 ? 0 : currentFrame_, reg, value, mask, shift});
  }
  switch (reg) {
    case qrx8reg::kFieldStatus:
      after = (after & ~qrx8reg::kFieldStatusField2) | (before & qrx8reg::kFieldStatusField2);
      break;
    case qrx8reg::kAncPresent:
      after = (after & ~1u) | (before & 1u);
      break;
    case qrx8reg::kAncExtractor: {
      // The write selects a byte of an incoming buffer; the status bits and
      // the byte itself are the card's.
      const uint32_t b = (after >> qrx8reg::kAncExtractorSelectShift) & qrx8reg::kBufferMask;
      const uint32_t i = (after >> qrx8reg::kAncExtractorIndexShift) & 0xFF;
      after = (after & ~(qrx8reg::kAncExtractorBuffer | 0xFFu)) |
              (before & qrx8reg::kAncExtractorBuffer) | inBuffers_[b][i];
      break;
    }
    case qrx8reg::kAncControl:
      after = (after & ~(qrx8reg::kAncControlParity | qrx8reg::kAncControlInsert)) |
              (before & qrx8reg::kAncControlParity);
      regs_[reg] = after;
      if (bits & qrx8reg::kAncControlInsert) Commit((before & ~mask) | bits);
      return true;
    case qrx8reg::kAncInserterData:
      outBuffers_[(after >> qrx8reg::kAncInserterBufferShift) & qrx8reg::kBufferMask]
                 [(after >> qrx8reg::kAncInserterIndexShift) & 0xFF] = static_cast<uint8_t>(after);
      lastOutBuffer_ =
          static_cast<int>((after >> qrx8reg::kAncInserterBufferShift) & qrx8reg::kBufferMask);
      break;
    default:
      break;
  }
  regs_[reg] = after;
  if (reg == qrx8reg::kTranslatorSwitch) SwitchWritten(before, after);
  return true;
}

bool KR9Sim::Read(uint32_t reg, uint32_t* value, uint32_t mask, uint32_t shift) {
  if (reg >= kRegisterCount || !value) return false;
  *value = shift >= 32 ? 0 : (regs_[reg] & mask) >> shift;
  return true;
}

void KR9Sim::SwitchWritten(uint32_t before, uint32_t after) {
  if ((before & qrx8reg::kTranslatorSwitchBit) == (after & qrx8reg::kTranslatorSwitchBit)) return;
  const int64_t frame = currentFrame_ < 0 ? 0 : currentFrame_;
  const int on = (after & qrx8reg::kTranslatorSwitchBit) ? 1 : 0;
  if (recording_) switchChanges_.emplace_back(frame, on);
  if (capture_) {
    std::fprintf(capture_, "frame=%lld switch=%d\n", static_cast<long long>(frame), on);
    std::fflush(capture_);
  }
}

void KR9Sim::Commit(uint32_t control) {
  const int dc = static_cast<int>((control >> 16) & 0xFF);
  const uint8_t did = static_cast<uint8_t>(control >> 8);
  const uint8_t sdid = static_cast<uint8_t>(control);
  const uint8_t* bytes = outBuffers_[lastOutBuffer_];
  const int64_t frame = currentFrame_ < 0 ? 0 : currentFrame_;
  ++packetCount_;
  if (recording_) {
    Packet p;
    p.frame = frame;
    p.buffer = lastOutBuffer_;
    p.did = did;
    p.sdid = sdid;
    p.dc = dc;
    p.cdp.assign(bytes, bytes + dc);
    packets_.push_back(std::move(p));
  }
  if (capture_) {
    static const char kHex[] = "0123456789abcdef";
    char line[128 + 2 * 256];
    int n = std::snprintf(line, 128, "frame=%lld buffer=%d did=0x%02x sdid=0x%02x dc=%d cdp=",
                          static_cast<long long>(frame), lastOutBuffer_, did, sdid, dc);
    if (n < 0) return;
    for (int i = 0; i < dc; ++i) {
      line[n++] = kHex[bytes[i] >> 4];
      line[n++] = kHex[bytes[i] & 0xF];
    }
    line[n++] = '\n';
    std::fwrite(line, 1, static_cast<size_t>(n), capture_);
    std::fflush(capture_);
  }
}

bool KR9Sim::EnableEvent(uint32_t enable, uint32_t event) {
  if (event >= kEventCount) return false;
  eventEnabled_[event] = enable != 0;
  if (event == kFrameEvent && enable && enabledAfterWrites_ < 0) {
    enabledAfterWrites_ = static_cast<int64_t>(writeCount_);
  }
  return true;
}

bool KR9Sim::EventCount(uint32_t event, uint32_t* count) const {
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
  const bool available = FrameAvailable();
  const int64_t next = Boundary(currentFrame_ + 1);
  if (next > limit) {
    AdvanceTo(limit);
    return false;
  }
  if (!available) {
    EndOfFrames();
    AdvanceTo(limit);
    return false;
  }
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
    AdvanceTo(Boundary(currentFrame_ + 1));
    LatchNextFrame();
  }
  AdvanceTo(until);
}

}  // namespace kr9sim
