// Control side of the simulated card: what tests use to script the frames the
// card delivers and to see what the card received. The converter never
// includes this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kr9sim {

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

class KR9Sim {
 public:
  static KR9Sim& Instance();

  // A fresh card: opens, rate 4, standard 5, conversion 0, no frames, no
  // capture, virtual clock at 0, recording on, no end handler.
  void Reset();

  // Sticky settings ("board" directive).
  void SetBoardOpened(bool opened);
  void SetConversion(uint32_t code);  // register 131 bits 27-24
  void SetFrameRate(int rate);
  void SetStandard(int standard);
  int FrameRate() const;
  // "reg R V": register R reads V from here on.
  void SetRegister(uint32_t reg, uint32_t value);

  void AddFrame(const Frame& frame);
  void AddEmptyFrames(int count);
  size_t PendingFrames() const;
  int64_t CurrentFrame() const;  // -1 before the first frame event
  int64_t VirtualTimeUs() const;

  // Frame scripts. On failure *error holds "LINE: message" and nothing is
  // queued.
  bool LoadScript(const std::string& path, std::string* error);
  bool ParseScript(const std::string& text, const std::string& baseDir, std::string* error);

  // Called when a frame is wanted and none is left. Without a handler the
  // waits just report no frame.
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

  // SCC timecode HH:MM:SS:FF (';' or '.' before the frames: drop-frame) to a
  // frame number at the given frame-rate index; -1 when malformed.
  static int64_t TimecodeToFrame(const std::string& timecode, int rate);
};

}  // namespace kr9sim
