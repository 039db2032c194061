// Test doubles for the converter's tests: the recording card and a
// scripted configuration.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "classes/config/Config.h"
#include "tests/support/RecordingCard.h"

using testsupport::CardCall;
using testsupport::RecordingCard;

// A configuration connection whose change events are queued by the test.
class ScriptedConfig : public Config {
 public:
  int Set(int, int) override { return 1; }
  // Looks the id up with count first, so asking for an unset parameter gives 0 without operator[]
  // adding an entry to the map.
  int GetConfigParam(int id) override { return values.count(id) ? values[id] : 0; }
  int GetConfigID() override { return 0; }
  ConfigStamp GetStamp() override { return {}; }
  ParamDescriptor* GetDescriptor(eParamID) override { return nullptr; }
  ParamDescriptor* GetDescriptorByName(std::string) override { return nullptr; }
  std::vector<eParamID> GetAllParamIDs() override { return {}; }
  // The result is the value itself, not a success flag: a parameter holding 0 returns 0 here as
  // well.
  int Get(int id, int& value) override { return value = GetConfigParam(id); }
  int Set(int, std::string) override { return 1; }
  void Get(int, std::string&) override {}
  // Never blocks: the timeouts are only recorded. With an empty queue it returns 0 and leaves
  // *event untouched; otherwise it copies out the oldest event, removes it and returns 1. Both
  // outcomes count in polls.
  int WaitForConfigEvent(ConfigEvent* event, int timeoutMs, int pollMs) override {
    ++polls;
    lastTimeout = timeoutMs;
    lastPoll = pollMs;
    if (events.empty()) return 0;
    *event = events.front();
    events.pop_front();
    return 1;
  }

  // Sets no parameter type, unlike QueueString, so the event keeps whatever type ConfigEvent
  // starts with.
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
