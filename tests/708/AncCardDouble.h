// A card double for the CDP registers: incoming buffers read byte by byte
// through register 159 (status bits 19-18, select latch bits 17-8), caption
// present in register 157 bit 0, outgoing CDP bytes through registers 160-162,
// and a log of every register access.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "platform/kr9/CQRX8Card.h"
#include "tests/support/TestHelpers.h"

namespace testcard {

using testsupport::Bytes;

struct Access {
  bool write;
  uint32_t reg;
  uint32_t value;
};

class AncCard : public CQRX8Card {
 public:
  AncCard() : CQRX8Card(0, false, 0, "test") { std::memset(in, 0, sizeof in); }

  // Puts a CDP into incoming buffer b (count byte first) and marks it present.
  void Deliver(const Bytes& cdp, int b = 0) {
    in[b][0] = static_cast<uint8_t>(cdp.size());
    for (size_t i = 0; i < cdp.size() && i < 255; i++) in[b][i + 1] = cdp[i];
    curBuf = b;
    present = true;
  }

  bool WriteRegister(uint32_t reg, uint32_t value, uint32_t mask, uint32_t shift) override {
    log.push_back({true, reg, value});
    const uint32_t v = (value << shift) & mask;
    if (reg == 159) {
      sel = (v >> 16) & 3;
      idx = (v >> 8) & 0xFF;
      return true;
    }
    if (reg == 162) {
      lastBuf = static_cast<int>((v >> 16) & 3);
      out[lastBuf][(v >> 8) & 0xFF] = static_cast<uint8_t>(v & 0xFF);
    }
    if (reg == 160) {
      const int dc = static_cast<int>((v >> 16) & 0xFF);
      committed.push_back(Bytes(out[lastBuf], out[lastBuf] + dc));
      committedBuffers.push_back(lastBuf);
    }
    regs[reg] = (regs[reg] & ~mask) | v;
    return true;
  }

  bool ReadRegister(uint32_t reg, uint32_t* value, uint32_t mask, uint32_t shift) override {
    log.push_back({false, reg, 0});
    uint32_t v;
    if (reg == 157)
      v = present ? 1u : 0u;
    else if (reg == 159)
      v = static_cast<uint32_t>(curBuf) << 18 | sel << 16 | idx << 8 | in[sel][idx];
    else
      v = regs[reg];
    *value = (v & mask) >> shift;
    return true;
  }

  uint8_t in[4][256];
  bool present = false;
  int curBuf = 0;
  uint32_t sel = 0, idx = 0;
  uint8_t out[4][256] = {};
  int lastBuf = 0;
  std::map<uint32_t, uint32_t> regs;
  std::vector<Access> log;
  std::vector<Bytes> committed;
  std::vector<int> committedBuffers;
};

}  // namespace testcard
