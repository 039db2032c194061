// The receiving side of one CEA-708 caption service: its service record, a
// queue holding its received commands one command per service block, eight
// windows and the current window, with a parser and a console dump of single
// commands.
#pragma once

#include <cstdint>

#include "caption/708/CQRX8Caption708ServiceBlockQueue.h"
#include "caption/708/CQRX8Caption708ServiceInfo.h"
#include "caption/708/CQRX8Caption708Window.h"
#include "caption/708/CQRX8CaptionDebug.h"
#include "caption/708/QRX8Caption708Framing.h"
#include "caption/708/QRX8Caption708Parameters.h"
#include "caption/708/QRX8CaptionTypes.h"

class CQRX8Caption708Service {
 public:
  // Largest command one service block can carry.
  static constexpr int kMaxCommandLength = dtvcc::kMaxBlockSize;

  CQRX8Caption708Service();
  virtual ~CQRX8Caption708Service();

  virtual void Init(int serviceNumber);
  virtual int SetServiceInfo(const ServiceRecord* record);
  // 0 when all size bytes were queued, 1 when it stopped at a command it
  // could not measure, that runs past the end, or that is longer than a block.
  virtual int AddCommandsToQueue(const uint8_t* data, int size);
  virtual int GetCommandLength(const uint8_t* data, int size);
  virtual int ParseCommand(const uint8_t* data, int size);
  virtual int DebugParseCommand(const uint8_t* data, int size);
  virtual void SetCurrentWindow(int windowId);
  virtual void ClearWindows(uint8_t windowBitmap);
  virtual void DeleteWindows(uint8_t windowBitmap);
  virtual void DisplayWindows(uint8_t windowBitmap);
  virtual void HideWindows(uint8_t windowBitmap);
  virtual void ToggleWindows(uint8_t windowBitmap);
  virtual void DefineWindow(int windowId, const WindowParameters* parameters);
  virtual void SetWindowAttributes(const WindowAttributes* attributes);
  virtual void SetPenAttributes(const PenAttributes* attributes);
  virtual void SetPenLocation(const PenLocation* location);
  virtual void SetPenColor(const PenColor* color);
  virtual void Delay(int tenths);
  virtual void DelayCancel();
  virtual void Reset();
  virtual void AddCharacter(uint8_t code, int codeSet);
  virtual void EndOfText();
  virtual void Backspace();
  virtual void FormFeed();
  virtual void CarriageReturn();
  virtual void HorizontalCarriageReturn();
  virtual int PeekServiceBlock(int* totalSize, int* blockSize, int* serviceNumber, int* extended);
  virtual int GetServiceBlock(uint8_t* block);
  virtual int GetServiceBlockData(uint8_t* data);
  virtual int SetDebugFlags(uint32_t flags);
  virtual void SetDebugPrintFunction(DebugPrintFunction function);
  virtual void SetDebugFlagShift(uint32_t shift);

  // The service's state: its record, its eight windows and the current one.
  const ServiceRecord& GetServiceRecord() const { return serviceRecord; }
  const CQRX8Caption708Window& GetWindow(int windowId) const { return windows[windowId & 7]; }
  int GetCurrentWindow() const { return currentWindow; }
  const char* GetChannelName() { return blockQueue.GetChannelName(); }
  bool QueueEmpty() const { return blockQueue.IsEmpty(); }
  void ClearQueue() { blockQueue.Clear(); }
  // Bit bit of *flags is set whenever a block goes into the queue, so the
  // owner of many services finds the ones holding data without asking all.
  void SetQueueFlag(uint64_t* flags, int bit) {
    queueFlags = flags;
    queueBit = uint64_t{1} << (bit & 63);
  }
  uint32_t GetDebugFlags() const { return debug.debugFlags; }

 protected:
  // The length of the one command at data that the size bytes hold whole; 0
  // (or less, as measured) for none. Null data or no bytes print the
  // bad-params line that both the parser and the dump give.
  int MeasureGivenCommand(const uint8_t* data, int size);
  // Hands the record that the command's parameter bytes hold to its handler.
  template <class Record>
  void Apply(void (CQRX8Caption708Service::*handler)(const Record*), const uint8_t* command) {
    const Record record = cc708::ReadParameters<Record>(command);
    (this->*handler)(&record);
  }

  ServiceRecord serviceRecord;
  CQRX8Caption708ServiceBlockQueue blockQueue;
  CQRX8Caption708Window windows[8];
  int32_t currentWindow;
  CQRX8CaptionDebug debug;
  uint64_t* queueFlags = nullptr;
  uint64_t queueBit = 0;
};
