// Control side of the simulated card: what tests use to script the frames the
// card delivers and to see what the card received. The converter never
// includes this header.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/kr9/QRX8CaptionRegisters.h"

class CQRX8Card;

namespace kr9sim {

class KR9SimScriptReader;

// CEA-608 null pair 0x80 0x80 as sent, odd parity bits set: what line 21
// carries when there is nothing to say.
constexpr uint32_t kNullPair = 0x8080;

// One frame's inputs. A negative value of a sticky field keeps the value of
// the previous frame.
struct Frame {
  int f1 = -1;          // field-1 pair as sent (first byte in bits 15-8), -1: no valid pair
  int f2 = -1;          // field-2 pair, -1: no valid pair
  int buffer = -1;      // 608 buffer number (register 152 bits 31-30), sticky
  int inbuf = -1;       // incoming CDP buffer number (register 159 bits 19-18), sticky
  int field = -1;       // register 21 bit 21, sticky
  int parity = -1;      // register 160 bit 30, sticky
  std::vector<uint8_t> cdp;  // incoming CDP bytes of this frame (at most 255); empty: none
};

// One packet committed by a write of register 160 with bit 25 set.
struct Packet {
  int64_t frame = 0;
  int buffer = 0;
  uint8_t did = 0;
  uint8_t sdid = 0;
  int dc = 0;
  std::vector<uint8_t> cdp;  // the dc bytes of the outgoing buffer
};

struct RegisterWrite {
  int64_t frame = 0;
  uint32_t reg = 0;
  uint32_t value = 0;
  uint32_t mask = 0;
  uint32_t shift = 0;
};

// One queued step of a frame script: a frame, a run of frames without caption
// bytes, a sticky setting that takes effect before the next frame is
// delivered, or a script whose steps are read as their frames are delivered.
struct Step {
  enum Kind { kFrame, kEmptyFrames, kBoard, kRegister, kScript };
  Kind kind = kFrame;
  Frame frame;         // kFrame; kEmptyFrames: the pairs each of its frames gives
  int64_t count = 0;   // kEmptyFrames
  int opened = -1;     // kBoard: -1 keeps the setting
  int conversion = -1;
  int rate = -1;
  int standard = -1;
  uint32_t reg = 0;    // kRegister
  uint32_t value = 0;
  size_t script = 0;   // kScript: its reader; rate: the rate in force behind it
};

class KR9Sim {
 public:
  static constexpr uint32_t kRegisterCount = 512;
  static constexpr uint32_t kFrameEvent = 12;
  static constexpr uint32_t kEventCount = 32;

  static KR9Sim& Instance();

  // A fresh card: opens, rate 4, standard 5, conversion 0, registers 0, no
  // frames, frame event not enabled, no capture, virtual clock at 0, not real
  // time, recording on, no end handler. After Reset the test owns the card:
  // the environment is not read.
  void Reset();

  // Sticky settings ("board" directive).
  void SetBoardOpened(bool opened);
  void SetConversion(uint32_t code);  // register 131 bits 27-24
  void SetFrameRate(int rate);
  void SetStandard(int standard);
  int FrameRate() const { return rate_; }
  // "reg R V": register R reads V from here on.
  void SetRegister(uint32_t reg, uint32_t value);

  void AddFrame(const Frame& frame);
  void AddEmptyFrames(int count);
  size_t PendingFrames() const;
  int64_t CurrentFrame() const;  // -1 before the first frame event
  int64_t VirtualTimeUs() const;

  // Frame scripts. The whole script and every file it names are checked
  // first; their steps are then read as the frames are delivered, so what the
  // card holds of a script of any length is a line of it and a line of the
  // caption file it plays. On failure *error holds "LINE: message" and
  // nothing is queued.
  bool LoadScript(const std::string& path, std::string* error);
  bool ParseScript(const std::string& text, const std::string& baseDir, std::string* error);

  // Called when a frame is wanted and none is left (in WaitForEvent, or when
  // a frame boundary passes during IdleWait). Without a handler the waits
  // just report no frame. A test's handler may throw to unwind out of a
  // converter loop that never returns.
  void SetEndHandler(void (*handler)());
  // Capture file, one line per committed packet and per switch change.
  bool OpenCapture(const std::string& path);
  void CloseCapture();
  void SetRealtime(bool on);

  // What the card received.
  void SetRecording(bool on);  // packets, writes and switch changes kept in memory
  const std::vector<Packet>& Packets() const;
  const std::vector<RegisterWrite>& Writes() const;
  const std::vector<std::pair<int64_t, int>>& SwitchChanges() const;  // (frame, switch)
  void ClearRecords();
  uint32_t PeekRegister(uint32_t reg) const;  // stored value, as written
  uint64_t PacketCount() const;                // committed packets, recorded or not
  uint64_t IdleWaitCount() const;
  uint64_t FrameWaitCount() const;
  bool EventEnabled(uint32_t event) const;
  // Register writes made before the frame event was first enabled (counted
  // whether recording or not); -1 while it never was.
  int64_t FrameEventEnabledAfterWrites() const;

  // SCC timecode HH:MM:SS:FF (';' or '.' before the frames: drop-frame) to a
  // frame number at the given frame-rate index; -1 when malformed.
  static int64_t TimecodeToFrame(const std::string& timecode, int rate);

  // Process side. Reads KR9_SIM_SCRIPT, KR9_SIM_CAPTURE and KR9_SIM_REALTIME:
  // with a script the card plays it and powers off (PowerOff) when its frames
  // are used up; a bad script is reported on stderr and the card does not
  // open; with no script the card runs free in real time with no caption
  // data. The first CQRX8Card does this once per process; tests may call it.
  void LoadEnvironment();
  // End handler of process mode: flushes the capture and the console, then
  // _exit(0): the device powers off, nothing of the converter is torn down.
  static void PowerOff();

  // Card side, what CQRX8Card calls. A frame's CDPs cost a register access
  // per byte, so the whole-register writes of the extractor's select and the
  // inserter's bytes, and every read, are inline; Store does the rest. The
  // select and the inserter word both keep buffer << 8 | index in bits 17-8:
  // the byte's place in the buffers laid end to end.
  bool CardOpened() const { return opened_; }
  int Standard() const { return standard_; }
  bool Write(uint32_t reg, uint32_t value, uint32_t mask, uint32_t shift) {
    // mask + 1 is 0 for the whole-register mask only.
    if (((mask + 1) | shift | checkedWrites_) == 0) {
      if (reg == qrx8reg::kAncInserterData) {
        Insert(value);
        return true;
      }
      if (reg == qrx8reg::kAncExtractor) {
        Select(value);
        return true;
      }
    }
    return WriteAny(reg, value, mask, shift);
  }
  bool Read(uint32_t reg, uint32_t* value, uint32_t mask, uint32_t shift) const {
    if (reg >= kRegisterCount || !value) return false;
    *value = shift >= 32 ? 0 : (regs_[reg] & mask) >> shift;
    return true;
  }
  bool EnableEvent(uint32_t enable, uint32_t event);
  bool EventCount(uint32_t event, uint32_t* count) const;
  bool WaitForEvent(uint32_t event, uint32_t timeoutMs);
  bool IdleWait(uint32_t ms);

  KR9Sim(const KR9Sim&) = delete;
  KR9Sim& operator=(const KR9Sim&) = delete;

 private:
  KR9Sim();
  ~KR9Sim();

  // 162 written as word: its byte into the outgoing buffers; the register
  // keeps the word, whose buffer bits name the buffer a commit sends.
  void Insert(uint32_t word) {
    outBuffers_[(word >> qrx8reg::kAncInserterIndexShift) & kAncBufferPlace] =
        static_cast<uint8_t>(word);
    regs_[qrx8reg::kAncInserterData] = word;
  }
  // 159 written as word: it selects a byte of an incoming buffer; the status
  // bits and the byte itself are the card's.
  void Select(uint32_t word) {
    uint32_t& r = regs_[qrx8reg::kAncExtractor];
    r = (word & ~(qrx8reg::kAncExtractorBuffer | 0xFFu)) | (r & qrx8reg::kAncExtractorBuffer) |
        inBuffers_[(word >> qrx8reg::kAncExtractorIndexShift) & kAncBufferPlace];
  }
  // The effect of a write of a register in range.
  bool Store(uint32_t reg, uint32_t value, uint32_t mask, uint32_t shift);
  // Any write: checked, kept while recording, then done.
  bool WriteAny(uint32_t reg, uint32_t value, uint32_t mask, uint32_t shift);
  bool WriteControl(uint32_t reg, uint32_t before, uint32_t after, uint32_t bits, uint32_t mask);
  void AppendSteps(std::vector<Step>* steps);
  void Compact();  // drops the steps used up
  int QueuedRate() const;  // the frame-rate index behind the queued steps
  bool QueueScript(std::unique_ptr<KR9SimScriptReader> check,
                   std::unique_ptr<KR9SimScriptReader> play, std::string* error);
  // The step at the head of the queue, a script's next one in its place;
  // null when none is left.
  Step* Head();
  void PopHead();
  // Room for a capture line at the end of the buffer; CaptureLineDone counts
  // it in, and the buffer goes out per line when someone may watch the file
  // grow: frames paced in real time.
  char* CaptureRoom();
  void CaptureLineDone(size_t bytes);
  void FlushCapture();
  // Process mode: SIGTERM and SIGINT (unless ignored or handled already)
  // write the capture buffer, then end the process by the signal as before.
  void InstallStopHandlers();
  static void WriteCaptureOnStop(int signal);
  void ApplyBoard(const Step& step);
  void ChangeRate(int rate);
  // Applies the settings queued before the next frame; true when a frame
  // can be delivered.
  bool FrameAvailable();
  void LatchNextFrame();
  void Latch(const Frame* frame);
  int64_t Boundary(int64_t frame) const;
  void AdvanceTo(int64_t us);
  void PassTime(int64_t until);
  void SwitchWritten(uint32_t before, uint32_t after);
  void Commit(uint32_t control);
  void EndOfFrames();

  uint32_t regs_[kRegisterCount];
  // The four buffers each way, one after the other: byte i of buffer b at
  // b * kAncBufferBytes + i.
  static constexpr uint32_t kAncBufferBytes = 256;
  // buffer << 8 | index: ten bits of the select and of the inserter word.
  static constexpr uint32_t kAncBufferPlace = qrx8reg::kBufferMask << 8 | 0xFFu;
  uint8_t inBuffers_[4 * kAncBufferBytes];
  uint8_t outBuffers_[4 * kAncBufferBytes];
  // The buffer a commit sends is the one of the card's last write of 162,
  // read back from the register; a script's "reg 162" setting replaces the
  // register, so until the card writes it again the buffer is kept here.
  int OutBuffer() const {
    return inserterSet_ ? setOutBuffer_
                        : static_cast<int>((regs_[qrx8reg::kAncInserterData] >>
                                            qrx8reg::kAncInserterBufferShift) &
                                           qrx8reg::kBufferMask);
  }
  bool inserterSet_ = false;
  int setOutBuffer_ = 0;

  bool opened_ = true;
  int rate_ = 4;
  int standard_ = 5;

  std::vector<Step> steps_;
  size_t head_ = 0;
  std::vector<std::unique_ptr<KR9SimScriptReader>> scripts_;
  Step scriptStep_;  // the next step of the script at the head
  bool scriptStepRead_ = false;
  int64_t emptyLeft_ = 0;  // frames left of the head kEmptyFrames step
  uint64_t pendingFrames_ = 0;
  bool freeRun_ = false;

  int64_t currentFrame_ = -1;
  int64_t nowUs_ = 0;
  int64_t rateBaseFrame_ = 0;  // frame boundaries count from here at rate_
  int64_t rateBaseUs_ = 0;
  bool eventEnabled_[kEventCount];
  uint32_t eventCount_ = 0;

  void (*endHandler_)() = nullptr;
  // The capture file and the lines not yet written to it. A stop signal's
  // handler writes what the buffer holds, so the count is published after
  // each line and the descriptor after the open.
  static constexpr size_t kCaptureBufferBytes = 64u << 10;
  std::atomic<int> captureFd_{-1};
  char captureBuffer_[kCaptureBufferBytes];
  std::atomic<size_t> captureUsed_{0};
  bool stopHandlers_ = false;  // SIGTERM and SIGINT write the buffer first
  bool realtime_ = false;
  bool wallAnchored_ = false;
  int64_t wallAnchorUs_ = 0;
  bool environmentLoaded_ = false;

  bool recording_ = false;
  std::vector<Packet> packets_;
  std::vector<RegisterWrite> writes_;
  std::vector<std::pair<int64_t, int>> switchChanges_;
  uint64_t packetCount_ = 0;
  uint64_t idleWaits_ = 0;
  uint64_t frameWaits_ = 0;
  uint64_t writeCount_ = 0;
  // Not 0 while every write takes the checked way: while recording, until
  // the frame event is first enabled (writes before it are counted), and
  // while a setting of 162 stands.
  uint32_t checkedWrites_ = 1;
  void UpdateCheckedWrites() {
    checkedWrites_ = recording_ || enabledAfterWrites_ < 0 || inserterSet_ ? 1u : 0u;
  }
  int64_t enabledAfterWrites_ = -1;

  friend class ::CQRX8Card;
};

}  // namespace kr9sim
