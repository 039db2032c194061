#include "platform/kr9/CQRX8Card.h"

// Placeholder until the simulated card lands.
CQRX8Card::CQRX8Card(unsigned short, bool, unsigned short, const char*) : opened_(false) {}
CQRX8Card::~CQRX8Card() {}
bool CQRX8Card::WriteRegister(uint32_t, uint32_t, uint32_t, uint32_t) { return false; }
bool CQRX8Card::ReadRegister(uint32_t, uint32_t*, uint32_t, uint32_t) { return false; }
bool CQRX8Card::EnableEvent(uint32_t, uint32_t) { return false; }
bool CQRX8Card::GetEventCount(uint32_t, uint32_t*) { return false; }
bool CQRX8Card::WaitForEvent(uint32_t, uint32_t) { return false; }
bool CQRX8Card::IdleWait(uint32_t) { return false; }
bool CQRX8Card::BoardOpened() { return opened_; }
bool CQRX8Card::GetFrameRate(QRX8FrameRate*) { return false; }
bool CQRX8Card::GetZ5ConverterOutStandard(QRX8Standard*) { return false; }
