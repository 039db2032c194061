// Debug settings every caption object carries: a flags mask, an optional
// print function and a flag shift. A line of category c is produced only when
// (c << shift) & flags is nonzero; a shift of 32 or more selects nothing.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "caption/708/QRX8CaptionTypes.h"

class CQRX8CaptionDebug {
 public:
  uint32_t debugFlags = 0;
  DebugPrintFunction debugPrintFunction = nullptr;
  uint32_t debugFlagShift = 0;

  // The category as the print function receives it; 0 when the shift is out of range.
  uint32_t Shifted(uint32_t category) const {
    return debugFlagShift >= 32 ? 0u : category << debugFlagShift;
  }
  bool IsOn(uint32_t category) const { return (Shifted(category) & debugFlags) != 0; }

  // Prints when the category is on, to the print function or standard output.
  void Print(uint32_t category, const char* format, ...) const
      __attribute__((format(printf, 3, 4)));
  void VPrint(uint32_t category, const char* format, va_list args) const;
  // Prints unconditionally through the print function (or standard output).
  void Emit(uint32_t category, const char* format, ...) const __attribute__((format(printf, 3, 4)));
};
