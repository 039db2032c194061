// State of one CEA-708 window of a caption service: definition, window
// attributes, pen attributes, pen colour and pen location. No text is kept.
#pragma once

#include <cstdint>

#include "caption/708/CQRX8CaptionDebug.h"
#include "caption/708/QRX8CaptionTypes.h"

class CQRX8Caption708Window {
 public:
  // Black, opacity 0; constant-initialised so no window is ever built before them.
  static constexpr CaptionColor defaultFillColor = {0, 0, 0, 0};
  static constexpr CaptionColor defaultBorderColor = {0, 0, 0, 0};

  CQRX8Caption708Window();
  virtual ~CQRX8Caption708Window();

  virtual void Init(int windowId);
  virtual void InitWindowParameters();
  virtual void InitWindowAttributes();
  virtual void InitPenAttributes();
  virtual void InitPenColor();
  virtual void InitPenLocation();
  virtual void Clear();
  virtual void SetWindowId(int windowId);
  virtual void SetVisible(int visible);
  virtual int IsVisible() const;
  virtual void DefineWindow(const WindowParameters* parameters);
  virtual void SetWindowAttributes(const WindowAttributes* attributes);
  virtual void SetPenAttributes(const PenAttributes* attributes);
  virtual void SetPenLocation(const PenLocation* location);
  virtual void SetPenColor(const PenColor* color);
  virtual void AddCharacter(uint8_t code, int codeSet);
  virtual void EndOfText();
  virtual void Backspace();
  virtual void FormFeed();
  virtual void CarriageReturn();
  virtual void HorizontalCarriageReturn();
  virtual int SetDebugFlags(uint32_t flags);
  virtual void SetDebugPrintFunction(DebugPrintFunction function);
  virtual void SetDebugFlagShift(uint32_t shift);
  virtual void DebugPrintWindowParameters(const WindowParameters* record, int windowId);
  virtual void DebugPrintWindowAttributes(const WindowAttributes* record, int windowId);
  virtual void DebugPrintPenAttributes(const PenAttributes* record, int windowId);
  virtual void DebugPrintPenLocation(const PenLocation* record, int windowId);
  virtual void DebugPrintPenColor(const PenColor* record, int windowId);

  // The field lines of the record dumps under category 0x08, each begun with
  // indent, in the order of the bits in the command bytes. The command dump
  // prints the records it decodes with these too.
  static void PrintWindowParameterLines(const CQRX8CaptionDebug& d, const char* indent,
                                        const WindowParameters& r);
  static void PrintWindowAttributeLines(const CQRX8CaptionDebug& d, const char* indent,
                                        const WindowAttributes& r);
  static void PrintPenAttributeLines(const CQRX8CaptionDebug& d, const char* indent,
                                     const PenAttributes& r);
  static void PrintPenColorLines(const CQRX8CaptionDebug& d, const char* indent, const PenColor& r);

  // The window's state as the last commands left it.
  int GetId() const { return id; }
  int IsDefined() const { return defined; }
  const WindowParameters& GetWindowParameters() const { return windowParameters; }
  const WindowAttributes& GetWindowAttributes() const { return windowAttributes; }
  const PenAttributes& GetPenAttributes() const { return penAttributes; }
  const PenColor& GetPenColor() const { return penColor; }
  const PenLocation& GetPenLocation() const { return penLocation; }
  uint32_t GetDebugFlags() const { return debug.debugFlags; }

 protected:
  int32_t id;
  int32_t defined;
  WindowParameters windowParameters;
  WindowAttributes windowAttributes;
  PenAttributes penAttributes;
  PenColor penColor;
  PenLocation penLocation;
  CQRX8CaptionDebug debug;
};
