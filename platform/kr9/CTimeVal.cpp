/*
 * Measures elapsed time on the monotonic clock, so setting the system date does not disturb it;
 * results truncate to whole milliseconds.
 */
#include "platform/kr9/CTimeVal.h"

#include <time.h>

namespace {
int64_t NowUs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}
}  // namespace

CTimeVal::CTimeVal() : startUs_(NowUs()) {}
void CTimeVal::start() { startUs_ = NowUs(); }
int64_t CTimeVal::get_elapsed_ms() const { return (NowUs() - startUs_) / 1000; }
