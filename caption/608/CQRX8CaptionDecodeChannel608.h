// Decoder of one CEA-608 caption channel (CC1-CC4, Text1-Text4): two caption
// memories of 15 rows by 32 columns with an attribute word per cell, the
// cursor, the caption mode and the roll-up base row.
//
// Every operation is virtual and every call between them goes through the
// virtual table, so the 608-to-708 channel translator can add its output to
// any handler. Pairs arrive without their parity bits.
#pragma once

#include <cstdint>

#include "caption/608/QRX8Caption608Types.h"
#include "caption/708/CQRX8CaptionDebug.h"
#include "caption/708/QRX8CaptionTypes.h"

class CQRX8CaptionDecodeChannel608 {
 public:
  enum : int { kRows = 15, kColumns = 32 };

  CQRX8CaptionDecodeChannel608();
  virtual ~CQRX8CaptionDecodeChannel608();

  virtual int InitChannelState();
  virtual int Reset();
  virtual void SetChannel(int channel);
  virtual int IsTextChannel();
  virtual QRX8Caption608Channel GetChannelForCCData(uint8_t c1, uint8_t c2, int field);
  virtual int Parse608CCData(uint8_t c1, uint8_t c2, const char** description);
  virtual int CheckParity(uint8_t c1, uint8_t c2, const char** description);
  virtual uint8_t AddOddParity(uint8_t code);
  virtual int GetRow();
  virtual int GetColumn();
  virtual uint8_t GetChar(int row, int column, CellAttributes* attributes);
  virtual int GetCellAttributes(int memory, int row, int column, CellAttributes* attributes);
  virtual int SetDebugFlags(uint32_t flags);
  virtual void SetDebugPrintFunction(DebugPrintFunction function);
  virtual void SetDebugFlagShift(uint32_t shift);

  // Code groups.
  virtual int Parse608Characters(uint8_t c1, uint8_t c2, const char** description);
  virtual int Parse608TabOffsetCommand(uint8_t c1, uint8_t c2, const char** description);
  virtual int Parse608CharacterSetCommand(uint8_t c1, uint8_t c2, const char** description);
  virtual int Parse608BackgroundAttributeCommand(uint8_t c1, uint8_t c2, const char** description);
  virtual int Parse608PACCommand(uint8_t c1, uint8_t c2, const char** description);
  virtual int Parse608MidRowCommand(uint8_t c1, uint8_t c2, const char** description);
  virtual int Parse608SpecialCharacterCommand(uint8_t c1, uint8_t c2, const char** description);
  virtual int Parse608MiscControlCommand(uint8_t c1, uint8_t c2, const char** description);

  // Miscellaneous control commands.
  virtual int DoResumeCaptionLoading();
  virtual int DoBackspace();
  virtual int DoDeleteToEndOfRow();
  virtual int DoRollUp(int rows);
  virtual int DoFlashOn();
  virtual int DoResumeDirectCaptioning();
  virtual int DoTextRestart();
  virtual int DoResumeTextDisplay();
  virtual int DoEraseDisplayedMemory();
  virtual int DoCarriageReturn();
  virtual int DoEraseNonDisplayedMemory();
  virtual int DoEndOfCaption();

  // Caption memory and cursor.
  virtual int EraseMemory(int memory);
  virtual int SetRow(int row);
  virtual int MoveRow(int delta);
  virtual int SetColumn(int column);
  virtual int MoveColumn(int delta);
  virtual int SetCaptionMode(int mode);
  virtual QRX8Caption608Mode GetCaptionMode();
  virtual void MoveRollUpBaseRow(int baseRow);
  virtual void PutChar(uint8_t code, const CellAttributes* attributes);
  virtual void SetCellAttributes(int row, int column, const CellAttributes* attributes);
  virtual void SetDefaultAttributes(CellAttributes* attributes);
  virtual const char* GetChannelName();

  // The channel rule for a decoder whose own channel is `own`, with `text`
  // telling whether the field is currently on a text channel. The XDS
  // decoder applies it with text 0 and XDS as its own channel.
  static QRX8Caption608Channel ApplyChannelRule(uint8_t c1, uint8_t c2, int field, int text,
                                                QRX8Caption608Channel own);

 protected:
  // The memory characters and attribute words go to: the one off screen in
  // pop-on mode on a caption channel, else the displayed one.
  int EditMemory();
  // Forgets the word an indent PAC or background/foreground code left at
  // the cursor cell for the next character.
  void ClearPendingAttributes() { pendingColumn = 0; }
  // The cursor stays on column 32 after a cell is written there: true while
  // that cell of the edit memory is the one just written, so that a
  // backspace clears it alone and DER finds nothing after the cursor.
  bool LastColumnWritten();
  // The attribute word in force at a cell of memory m, column 0 (the row
  // start) to 32: the first explicit word from the column leftwards, or the
  // default word; the explicit bit always set.
  CellAttributes WordInForce(int m, int row, int column);
  // Characters, attribute words and extended characters of cells [from, to]
  // of a row of memory m back to empty.
  void ClearCells(int m, int row, int from, int to);

  uint8_t charMemory[2][kRows + 1][kColumns + 1];
  CellAttributes attrMemory[2][kRows + 1][kColumns + 1];
  // The extended character a cell holds, whose code in charMemory is only
  // its look-alike: its second byte, plus 0x40 for the second set; 0 for
  // every other cell. The 608-to-708 translator redraws windows from it.
  uint8_t extendedMemory[2][kRows + 1][kColumns + 1];
  int displayedMemory;
  int cursorRow;
  int cursorColumn;
  int rollUpBaseRow;
  int textBottomRow;
  QRX8Caption608Mode captionMode;
  QRX8Caption608Channel channel;
  int characterSet;
  // Word stored by an indent PAC or a background/foreground attribute code
  // at (pendingMemory, pendingRow, pendingColumn); the next character written
  // into that cell takes it, so it governs the rest of the row. Column 0: none.
  CellAttributes pendingAttributes;
  int pendingMemory;
  int pendingRow;
  int pendingColumn;
  // Memory whose column 32 on the cursor row was the last cell written, with
  // the cursor still there; -1 once the cursor moves or that memory is erased.
  int lastColumnMemory;
  CQRX8CaptionDebug debug;

 private:
  void SetPendingAttributes(const CellAttributes& attributes);
};
