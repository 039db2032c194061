#include "caption/708/CQRX8CaptionDebug.h"

#include <cstdio>

namespace {

// Hands a va_list to a variadic print function: format into a bounded line
// first, then pass it on as a plain string.
void EmitV(DebugPrintFunction fn, uint32_t shifted, const char* format, va_list args) {
  if (fn == nullptr) {
    std::vprintf(format, args);
    return;
  }
  char line[1024];
  std::vsnprintf(line, sizeof line, format, args);
  fn(shifted, "%s", line);
}

}  // namespace

void CQRX8CaptionDebug::VPrint(uint32_t category, const char* format, va_list args) const {
  if (!IsOn(category)) return;
  EmitV(debugPrintFunction, Shifted(category), format, args);
}

void CQRX8CaptionDebug::Print(uint32_t category, const char* format, ...) const {
  if (!IsOn(category)) return;
  va_list args;
  va_start(args, format);
  EmitV(debugPrintFunction, Shifted(category), format, args);
  va_end(args);
}

void CQRX8CaptionDebug::Emit(uint32_t category, const char* format, ...) const {
  va_list args;
  va_start(args, format);
  EmitV(debugPrintFunction, Shifted(category), format, args);
  va_end(args);
}
