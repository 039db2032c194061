#include "platform/kr9/CQRX8Card.h"

#include "platform/kr9/KR9Sim.h"

// Every card object drives the one simulated card. The first one reads the
// simulation's environment (frame script, capture, pacing).
CQRX8Card::CQRX8Card(unsigned short, bool, unsigned short, const char*) : opened_(false) {
  kr9sim::KR9Sim& sim = kr9sim::KR9Sim::Instance();
  if (!sim.environmentLoaded_) sim.LoadEnvironment();
  opened_ = sim.CardOpened();
}

CQRX8Card::~CQRX8Card() {}

bool CQRX8Card::WriteRegister(uint32_t registerNumber, uint32_t value, uint32_t mask,
                              uint32_t shift) {
  return kr9sim::KR9Sim::Instance().Write(registerNumber, value, mask, shift);
}

bool CQRX8Card::ReadRegister(uint32_t registerNumber, uint32_t* value, uint32_t mask,
                             uint32_t shift) {
  return kr9sim::KR9Sim::Instance().Read(registerNumber, value, mask, shift);
}

bool CQRX8Card::EnableEvent(uint32_t enable, uint32_t eventNumber) {
  return kr9sim::KR9Sim::Instance().EnableEvent(enable, eventNumber);
}

bool CQRX8Card::GetEventCount(uint32_t eventNumber, uint32_t* count) {
  return kr9sim::KR9Sim::Instance().EventCount(eventNumber, count);
}

bool CQRX8Card::WaitForEvent(uint32_t eventNumber, uint32_t timeoutMs) {
  return kr9sim::KR9Sim::Instance().WaitForEvent(eventNumber, timeoutMs);
}

bool CQRX8Card::IdleWait(uint32_t ms) { return kr9sim::KR9Sim::Instance().IdleWait(ms); }

bool CQRX8Card::BoardOpened() { return opened_; }

bool CQRX8Card::GetFrameRate(QRX8FrameRate* rate) {
  if (!rate) return false;
  *rate = static_cast<QRX8FrameRate>(kr9sim::KR9Sim::Instance().FrameRate());
  return true;
}

bool CQRX8Card::GetZ5ConverterOutStandard(QRX8Standard* standard) {
  if (!standard) return false;
  *standard = static_cast<QRX8Standard>(kr9sim::KR9Sim::Instance().Standard());
  return true;
}
