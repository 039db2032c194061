// Test doubles for the converter's tests: a card that records every call
// (and answers register reads from a table) and a scripted configuration.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "classes/config/Config.h"
#include "platform/kr9/CQRX8Card.h"

struct CardCall {
  std::string op;  // "write", "read", "enable", "count", "wait", "idle"
  uint32_t a = 0, b = 0, c = 0, d = 0;
};

class RecordingCard : public CQRX8Card {
 public:
  RecordingCard() : CQRX8Card(0, false, 207, nullptr) {}
  ~RecordingCard() override { ++destroyed; }

  bool WriteRegister(uint32_t reg, uint32_t value, uint32_t mask, uint32_t shift) override {
    calls.push_back({"write", reg, value, mask, shift});
    return true;
  }
  bool ReadRegister(uint32_t reg, uint32_t* value, uint32_t mask, uint32_t shift) override {
    calls.push_back({"read", reg, mask, shift, 0});
    auto it = registers.find(reg);
    *value = it == registers.end() ? 0 : it->second;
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

  std::map<uint32_t, uint32_t> registers;
  std::vector<CardCall> calls;
  bool frameArrives = true;
  static inline int destroyed = 0;
};

// A configuration connection whose change events are queued by the test.
class ScriptedConfig : public Config {
 public:
  int Set(int, int) override { return 1; }
  int GetConfigParam(int id) override { return values.count(id) ? values[id] : 0; }
  int GetConfigID() override { return 0; }
  ConfigStamp GetStamp() override { return {}; }
  ParamDescriptor* GetDescriptor(eParamID) override { return nullptr; }
  ParamDescriptor* GetDescriptorByName(std::string) override { return nullptr; }
  std::vector<eParamID> GetAllParamIDs() override { return {}; }
  int Get(int id, int& value) override { return value = GetConfigParam(id); }
  int Set(int, std::string) override { return 1; }
  void Get(int, std::string&) override {}
  int WaitForConfigEvent(ConfigEvent* event, int timeoutMs, int pollMs) override {
    ++polls;
    lastTimeout = timeoutMs;
    lastPoll = pollMs;
    if (events.empty()) return 0;
    *event = events.front();
    events.pop_front();
    return 1;
  }

  void QueueInt(int id, int value) {
    ConfigEvent e;
    e.SetParamID(id);
    e.SetIntValue(value);
    events.push_back(e);
  }
  void QueueString(int id, const std::string& value) {
    ConfigEvent e;
    e.SetParamID(id);
    e.SetParamType(12);
    e.SetStrValue(value);
    events.push_back(e);
  }

  std::map<int, int> values;
  std::deque<ConfigEvent> events;
  int polls = 0, lastTimeout = -1, lastPoll = -1;
};
