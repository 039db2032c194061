// A card that records every call in order and answers register reads from
// a table (0 for a register not in it).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/kr9/CQRX8Card.h"

namespace testsupport {

struct CardCall {
  std::string op;  // "write", "read", "enable", "count", "wait", "idle"
  uint32_t a = 0, b = 0, c = 0, d = 0;
};

class RecordingCard : public CQRX8Card {
 public:
  struct Write {
    uint32_t reg, value, mask, shift;
  };

  RecordingCard() : CQRX8Card(0, false, 207, nullptr) {}
  ~RecordingCard() override { ++destroyed; }

  bool WriteRegister(uint32_t reg, uint32_t value, uint32_t mask, uint32_t shift) override {
    calls.push_back({"write", reg, value, mask, shift});
    return true;
  }
  bool ReadRegister(uint32_t reg, uint32_t* value, uint32_t mask, uint32_t shift) override {
    calls.push_back({"read", reg, mask, shift, 0});
    auto it = registers.find(reg);
    if (value != nullptr) *value = it == registers.end() ? 0 : it->second;
    return true;
  }
  bool EnableEvent(uint32_t enable, uint32_t event) override {
    calls.push_back({"enable", enable, event, 0, 0});
    return true;
  }
  bool GetEventCount(uint32_t event, uint32_t* count) override {
    calls.push_back({"count", event, 0, 0, 0});
    *count = 0;
    return true;
  }
  bool WaitForEvent(uint32_t event, uint32_t limit) override {
    calls.push_back({"wait", event, limit, 0, 0});
    return frameArrives;
  }
  bool IdleWait(uint32_t ms) override {
    calls.push_back({"idle", ms, 0, 0, 0});
    return true;
  }

  // Operation names in call order, with the register number for reads and writes.
  std::vector<std::string> Trace() const {
    std::vector<std::string> out;
    for (const CardCall& c : calls) {
      if (c.op == "read" || c.op == "write")
        out.push_back(c.op + " " + std::to_string(c.a));
      else
        out.push_back(c.op);
    }
    return out;
  }

  // The register writes alone, in call order.
  std::vector<Write> Writes() const {
    std::vector<Write> out;
    for (const CardCall& c : calls) {
      if (c.op == "write") out.push_back({c.a, c.b, c.c, c.d});
    }
    return out;
  }

  std::map<uint32_t, uint32_t> registers;
  std::vector<CardCall> calls;
  bool frameArrives = true;
  static inline int destroyed = 0;
};

}  // namespace testsupport
