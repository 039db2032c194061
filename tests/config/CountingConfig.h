// A Config that answers from maps and counts every call, for the caching
// wrapper and the parameter mapper.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "classes/config/Config.h"
#include "classes/config/params/DescriptorRegistry.h"

namespace cfgtest {

// Answers Config calls from two separate maps, one for integers and one for strings, which a test
// can fill and inspect directly. Reads and sets are counted before a refusal or a missing entry is
// dealt with, so the counters tell how often a caller got this far, not how often it succeeded.
// Descriptor queries go on to the global functions.
class CountingConfig : public Config {
 public:
  int Set(int paramID, int value) override {
    ++sets;
    if (!acceptSets) return 0;
    ints[paramID] = value;
    return 1;
  }
  int GetConfigParam(int paramID) override {
    ++reads;
    readIDs.push_back(paramID);
    // Runs before the lookup, so a value the callback stores for this ID is the one this read
    // returns.
    if (duringRead) duringRead(paramID);
    const auto it = ints.find(paramID);
    // An unknown ID reads as 0, just like a stored 0.
    return it == ints.end() ? 0 : it->second;
  }
  int GetConfigID() override { return 0; }
  ConfigStamp GetStamp() override { return stamp; }
  ParamDescriptor* GetDescriptor(eParamID paramID) override {
    ++descriptorLookups;
    return ::GetDescriptor(paramID);
  }
  ParamDescriptor* GetDescriptorByName(std::string name) override { return ::GetDescriptorByName(name); }
  std::vector<eParamID> GetAllParamIDs() override { return ::GetAllParamIDs(); }
  // Going through GetConfigParam, this also counts in reads and runs duringRead; the result is the
  // value, not a success flag.
  int Get(int paramID, int& value) override { return value = GetConfigParam(paramID); }
  int Set(int paramID, std::string value) override {
    ++stringSets;
    if (!acceptSets) return 0;
    strings[paramID] = value;
    return 1;
  }
  void Get(int paramID, std::string& value) override {
    ++stringReads;
    if (duringRead) duringRead(paramID);
    const auto it = strings.find(paramID);
    if (it != strings.end()) value = it->second;  // unknown: nothing obtained
  }
  int AddConfigEventListener(ConfigEventListener* l) override {
    added.push_back(l);
    return 1;
  }
  int RemoveConfigEventListener(ConfigEventListener* l) override {
    for (auto it = added.begin(); it != added.end(); ++it) {
      if (*it == l) {
        // Drops one entry, so a listener added twice needs two removals; erase invalidates the
        // iterator, hence the return.
        added.erase(it);
        removed.push_back(l);
        return 1;
      }
    }
    return 0;
  }

  std::map<int, int> ints;
  std::map<int, std::string> strings;
  ConfigStamp stamp;
  bool acceptSets = true;
  std::function<void(int)> duringRead;  // runs inside a read, as a callback would
  std::vector<ConfigEventListener*> added, removed;
  std::vector<int> readIDs;
  int reads = 0, sets = 0, stringReads = 0, stringSets = 0, descriptorLookups = 0;
};

}  // namespace cfgtest
