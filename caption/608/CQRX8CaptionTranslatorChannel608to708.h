// One CEA-608 channel (CC1-CC4, Text1-Text4) translated into one CEA-708
// service: the 608 decoder keeps the caption memories, cursor and mode; the
// handler overrides add the 708 commands that rebuild the same picture, each
// queued as one service block of the channel's service.
#pragma once

#include <cstdint>

#include "caption/608/CQRX8CaptionDecodeChannel608.h"
#include "caption/708/CQRX8Caption708ServiceBlockQueue.h"
#include "caption/708/CQRX8CaptionEncoder708.h"
#include "caption/708/QRX8Caption708Framing.h"

// The translator's view of one 708 window.
struct CaptionWindowInfo {
  int defined;                        // the window exists for the translator
  int hasText;                        // a character went into it since it was defined
  WindowParameters windowParameters;  // visible = the window's visibility as sent
  WindowAttributes windowAttributes;
  PenAttributes penAttributes;
  PenColor penColor;
  PenLocation penLocation;
};

class CQRX8CaptionTranslatorChannel608to708 : public CQRX8CaptionDecodeChannel608 {
 public:
  CQRX8CaptionTranslatorChannel608to708();
  ~CQRX8CaptionTranslatorChannel608to708() override;

  int Reset() override;
  void SetChannel(int channel) override;

  int Parse608Characters(uint8_t c1, uint8_t c2, const char** description) override;
  int Parse608TabOffsetCommand(uint8_t c1, uint8_t c2, const char** description) override;
  int Parse608CharacterSetCommand(uint8_t c1, uint8_t c2, const char** description) override;
  int Parse608BackgroundAttributeCommand(uint8_t c1, uint8_t c2, const char** description) override;
  int Parse608PACCommand(uint8_t c1, uint8_t c2, const char** description) override;
  int Parse608MidRowCommand(uint8_t c1, uint8_t c2, const char** description) override;
  int Parse608SpecialCharacterCommand(uint8_t c1, uint8_t c2, const char** description) override;
  int DoBackspace() override;
  int DoDeleteToEndOfRow() override;
  int DoRollUp(int rows) override;
  int DoFlashOn() override;
  int DoTextRestart() override;
  int DoResumeTextDisplay() override;
  int DoEraseDisplayedMemory() override;
  int DoCarriageReturn() override;
  int DoEraseNonDisplayedMemory() override;
  int DoEndOfCaption() override;

  virtual void SetServiceNumber(int service);
  virtual int GetServiceNumber();
  virtual void SetOutputEnable(int enable);
  virtual int GetOutputEnable();
  virtual int InitWindow(int window, int mode);
  virtual int InitWindowParameters(WindowParameters* parameters, int mode);
  virtual int InitWindowAttributes(WindowAttributes* attributes, int mode);
  virtual int InitPenAttributes(PenAttributes* attributes, int mode);
  virtual int InitPenColor(PenColor* color, int mode);
  virtual int InitPenLocation(PenLocation* location, int mode);
  virtual int DeleteWindowRecord(int window);
  virtual int IsWindowDefined(int window);
  virtual int WindowHasText(int window);
  virtual int GetCurrentEditWindow(int* window, int mode, int* newlyDefined);
  virtual int GetCurrentWindowId();
  virtual int PeekServiceBlock(int* totalSize, int* blockSize, int* serviceNumber, int* extended);
  virtual int GetServiceBlock(uint8_t* out);
  virtual int GetServiceBlockData(uint8_t* out);
  virtual int ComputePenLocation(PenLocation* location, int window);
  virtual int GetWindowTopRow(int window);
  virtual int ComputePenColor(PenColor* color);
  virtual int ComputePenAttributes(PenAttributes* attributes);
  virtual int Translate608Char(uint8_t c, uint8_t* code, uint8_t* extension);
  virtual int Send708Char(int service, uint8_t code);
  virtual int Send708CharPair(int service, uint8_t first, uint8_t second);
  virtual int Send708SetCurrentWindow(int service, int window);
  virtual int Send708DefineWindow(int service, int window, const WindowParameters* parameters);
  virtual int Send708ClearWindows(int service, uint8_t mask);
  virtual int Send708DeleteWindows(int service, uint8_t mask);
  virtual int Send708DisplayWindows(int service, uint8_t mask);
  virtual int Send708HideWindows(int service, uint8_t mask);
  virtual int Send708ToggleWindows(int service, uint8_t mask);
  virtual int Send708SetWindowAttributes(int service, const WindowAttributes* attributes);
  virtual int Send708SetPenAttributes(int service, const PenAttributes* attributes);
  virtual int Send708SetPenColor(int service, const PenColor* color);
  virtual int Send708SetPenLocation(int service, const PenLocation* location);
  virtual int Send708Delay(int service, int tenths);
  virtual int Send708DelayCancel(int service);
  virtual int Send708Reset(int service);
  // Drops the built blocks no packet has taken yet.
  void ClearServiceBlocks() { serviceBlockQueue.Clear(); }

  // Read-only views for the owner's checks and tests.
  const CaptionWindowInfo& Window(int window) const { return windows[window & 7]; }
  int DisplayedPopOnWindow() const { return displayedPopOnWindow; }
  int PopOnEditWindow() const { return popOnEditWindow; }
  int RollUpWindow() const { return rollUpWindow; }
  int PaintOnWindow() const { return paintOnWindow; }
  int TextWindow() const { return textWindow; }
  int LastPopOnWindow() const { return lastPopOnWindow; }

 protected:
  int serviceNumber;
  int displayedPopOnWindow;
  int popOnEditWindow;
  int rollUpWindow;
  int paintOnWindow;
  int textWindow;
  int lastPopOnWindow;
  CaptionWindowInfo windows[8];
  int outputEnable;
  CQRX8CaptionEncoder708 encoder;
  CQRX8Caption708ServiceBlockQueue serviceBlockQueue;

 private:
  // The service's 708 state as the decoder has it from the commands sent, so
  // that a window is defined, made current or given a pen move only when the
  // decoder lacks it: redundant pen moves break rows in some decoders.
  struct SentPen {
    int top;     // the screen row of the window's first row
    int row;     // -1: not known
    int column;  // 32: past the window's last cell, where a character on column 32 leaves it
    bool hasAttributes, hasColor;  // whether attributes and color are the pen's
    PenAttributes attributes;
    PenColor color;
  };
  uint8_t windowsSent = 0;  // bit n: window n defined
  int currentSent = -1;     // the current window, -1 none
  SentPen sent[8] = {};
  // A redraw packs its commands into blocks of a few bytes each.
  bool packing = false;
  int packed = 0;
  uint8_t pack[dtvcc::kMaxBlockSize];

  void MarkCurrentWindowText();
  bool IsWindowShown(int window);
  void ForgetWindow(int window);
  int FreeWindow();
  int HiddenOrFreeWindow(int shown);
  int SendTranslated(uint8_t code, uint8_t extension);
  int SendPenState(int window, bool location);
  int SendPenTo(int window, int column);
  int SendCell(int window, int column, uint8_t code, uint8_t extension);
  int ShowTextWindowAlone(int r, bool clear);
  int EditWindow(bool define);
  int DefineAtCursor(int window);
  void PlaceWindow(int window);
  int PrepareWindow(bool define);
  void SendStyleAt(int window, int memory, int row, int column);
  int RedrawWindow(int window, int top, int rows, bool rollUp);
  bool DrawRow(int window, int memory, int row, int top);
  int RollUpRows();
  // One command as one service block of the service: build writes it.
  template <typename Build>
  int SendBlock(int service, Build build);
  int QueueBlock(int service, int headerLength, int position);
  int PackBlock(int service, int headerLength, int position);
  int FlushPack();
  void PenMovedBy(uint8_t code, bool extended);
};
