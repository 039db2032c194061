/*
 * Forwards register, event and wait calls to the one simulated card and keeps only an opened flag
 * of its own. The constructor makes sure the simulation has been set up before it reads that flag.
 * The rate and standard getters refuse a null pointer and cast the simulation's plain integers to
 * the QRX8 types.
 */
#include "platform/kr9/CQRX8Card.h"

#include "platform/kr9/KR9Sim.h"

// Every card object drives the one simulated card. The first one reads the
// simulation's environment (frame script, capture, pacing).
CQRX8Card::CQRX8Card(unsigned short, bool, unsigned short, const char*)
    : opened_(false), sim_(&kr9sim::KR9Sim::Instance()) {
  if (!sim_->environmentLoaded_) sim_->LoadEnvironment();
  // Read after the environment is loaded, because a board setting at the start of a script may
  // already have closed the card.
  opened_ = sim_->CardOpened();
}

CQRX8Card::~CQRX8Card() {}

bool CQRX8Card::WriteRegister(uint32_t registerNumber, uint32_t value, uint32_t mask,
                              uint32_t shift) {
  return sim_->Write(registerNumber, value, mask, shift);
}

bool CQRX8Card::ReadRegister(uint32_t registerNumber, uint32_t* value, uint32_t mask,
                             uint32_t shift) {
  return sim_->Read(registerNumber, value, mask, shift);
}

bool CQRX8Card::EnableEvent(uint32_t enable, uint32_t eventNumber) {
  return sim_->EnableEvent(enable, eventNumber);
}

bool CQRX8Card::GetEventCount(uint32_t eventNumber, uint32_t* count) {
  return sim_->EventCount(eventNumber, count);
}

bool CQRX8Card::WaitForEvent(uint32_t eventNumber, uint32_t timeoutMs) {
  return sim_->WaitForEvent(eventNumber, timeoutMs);
}

bool CQRX8Card::IdleWait(uint32_t ms) { return sim_->IdleWait(ms); }

bool CQRX8Card::BoardOpened() { return opened_; }

bool CQRX8Card::GetFrameRate(QRX8FrameRate* rate) {
  if (!rate) return false;
  *rate = static_cast<QRX8FrameRate>(sim_->FrameRate());
  return true;
}

bool CQRX8Card::GetZ5ConverterOutStandard(QRX8Standard* standard) {
  if (!standard) return false;
  *standard = static_cast<QRX8Standard>(sim_->Standard());
  return true;
}
