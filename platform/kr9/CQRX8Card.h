// The QRX8 video card as the card library presents it.
#pragma once

#include <cstdint>

#include "platform/kr9/QRX8Types.h"

namespace kr9sim {
class KR9Sim;
}

class CQRX8Card {
 public:
  CQRX8Card(unsigned short boardNumber, bool displayErrorMessage, unsigned short deviceId,
            const char* name);
  virtual ~CQRX8Card();

  // The default mask and shift address the whole register, the form that the simulation's inline
  // path for the extractor and inserter registers looks for.
  virtual bool WriteRegister(uint32_t registerNumber, uint32_t value, uint32_t mask = 0xFFFFFFFF,
                             uint32_t shift = 0);
  virtual bool ReadRegister(uint32_t registerNumber, uint32_t* value, uint32_t mask = 0xFFFFFFFF,
                            uint32_t shift = 0);
  virtual bool EnableEvent(uint32_t enable, uint32_t eventNumber);
  virtual bool GetEventCount(uint32_t eventNumber, uint32_t* count);
  // False covers both a timeout and an event that is not enabled; true means one new frame has
  // been latched.
  virtual bool WaitForEvent(uint32_t eventNumber, uint32_t timeoutMs);
  virtual bool IdleWait(uint32_t ms);

  bool BoardOpened();
  bool GetFrameRate(QRX8FrameRate* rate);
  bool GetZ5ConverterOutStandard(QRX8Standard* standard);

  CQRX8Card(const CQRX8Card&) = delete;
  CQRX8Card& operator=(const CQRX8Card&) = delete;

 private:
  // Set once in the constructor: a later board setting changes the simulation's flag, not what
  // BoardOpened answers here.
  bool opened_;
  kr9sim::KR9Sim* sim_;  // the card this object drives
};
