// Millisecond stopwatch of the card library.
#pragma once

#include <cstdint>

class CTimeVal {
 public:
  CTimeVal();
  void start();
  int64_t get_elapsed_ms() const;

 private:
  int64_t startUs_;
};
