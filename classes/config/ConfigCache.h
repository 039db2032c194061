// A Config over another one that keeps the values it has read or written,
// so reads of parameters that do not change behind the application's back
// cost no exchange with the manager. Parameters whose descriptor says
// "volatile", and those without a descriptor, are never cached.
#pragma once

#include <semaphore.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "classes/config/Config.h"
#include "classes/config/ConfigEventListener.h"

class ConfigFactoryImpl;
class MQClient;

class ConfigCache : public Config, public ConfigEventListener {
 public:
  // Takes ownership of config.
  explicit ConfigCache(Config* config);
  ~ConfigCache() override;

  ConfigCache(const ConfigCache&) = delete;
  ConfigCache& operator=(const ConfigCache&) = delete;

  int Set(int paramID, int value) override;
  int GetConfigParam(int paramID) override;
  int GetConfigID() override;
  ConfigStamp GetStamp() override;
  ParamDescriptor* GetDescriptor(eParamID paramID) override;
  ParamDescriptor* GetDescriptorByName(std::string name) override;
  std::vector<eParamID> GetAllParamIDs() override;
  int Get(int paramID, int& value) override;
  int Set(int paramID, std::string value) override;
  void Get(int paramID, std::string& value) override;
  int AddConfigEventListener(ConfigEventListener* listener) override;
  int Reserved14(uint32_t a, uint32_t b) override;
  int RemoveConfigEventListener(ConfigEventListener* listener) override;
  int WaitForConfigEvent(ConfigEvent* event, int timeoutMs, int pollMs) override;

  void OnIntegerChange(int paramID, int value, const ConfigStamp* stamp) override;
  void OnStringChange(int paramID, std::string value, const ConfigStamp* stamp) override;

  // 1 when the parameter is not to be cached. The descriptor is asked for
  // once per parameter; reads and writes come from one thread.
  int IsVolatile(int paramID);

  Config* GetWrappedConfig() const { return _Config; }
  // The factory that handed this cache out forgets it when it is deleted;
  // null once that factory is gone or has disconnected it.
  void SetOwner(ConfigFactoryImpl* owner) { _Owner = owner; }
  ConfigFactoryImpl* GetOwner() const { return _Owner; }

 protected:
  enum : uint8_t { kUnknown = 0, kVolatile = 1, kNotVolatile = 2 };
  // Change callbacks bump their parameter's slot; a miss stores what it read
  // only when the slot did not move meanwhile. Slots are shared by hashing,
  // so a collision costs one more read later, never a stale value.
  static constexpr size_t kChangeSlots = 64;
  static size_t SlotOf(int paramID);

  // The cached value or one really obtained from the wrapped Config; false
  // when the wrapped read failed (value 0 then).
  bool ReadInteger(int paramID, int* value);
  bool ReadWrapped(int paramID, int* value);

  Config* _Config;
  std::map<int, int> _IntCache;
  std::map<int, uint8_t> _VolatileMap;
  std::map<int, std::string> _StringCache;
  ConfigStamp _Stamp;
  sem_t _Semaphore;

  MQClient* _Client;  // _Config when it can tell a failed read from a 0
  uint32_t _Changes[kChangeSlots];
  ConfigFactoryImpl* _Owner;
};
