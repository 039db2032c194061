/*
 * Answers reads from its own maps and asks the wrapped Config on a miss. A miss notes the
 * parameter's change counter, reads with the semaphore released, and stores the result only if the
 * counter has not moved. Change callbacks bump the counter and refresh values already held. The
 * semaphore guards the value maps, the counters and the stamp, while the map of volatile marks is
 * used without it.
 */
#include "classes/config/ConfigCache.h"

#include "classes/config/ConfigFactoryImpl.h"
#include "classes/config/MQClient.h"
#include "classes/config/SemaphoreHelper.h"
#include "classes/config/params/ParamDescriptor.h"

namespace {

// Preset of a string read: still there afterwards means nothing came.
const std::string& Unread() {
  static const std::string text("\x01kr9-cache-unread\x01", 19);
  return text;
}

}  // namespace

// The cast gives null for a Config that is not an MQClient, and ReadWrapped then takes the plain
// read.
ConfigCache::ConfigCache(Config* config)
    : _Config(config), _Client(dynamic_cast<MQClient*>(config)), _Changes(), _Owner(nullptr) {
  SemaphoreHelper::Init(&_Semaphore);
  if (_Config != nullptr) _Stamp = _Config->GetStamp();
}

ConfigCache::~ConfigCache() {
  if (_Owner != nullptr) _Owner->Forget(this);
  if (_Config != nullptr) {
    // Once removed, the wrapped client's listener thread is not inside one
    // of our callbacks and never enters one again.
    while (_Config->RemoveConfigEventListener(this) == 1) {
    }
    delete _Config;
  }
  // Comes last because a callback running before the removal above takes this semaphore.
  sem_destroy(&_Semaphore);
}

size_t ConfigCache::SlotOf(int paramID) {
  const uint32_t id = static_cast<uint32_t>(paramID);
  // Folds the upper bytes into the lowest before the modulo. ID 258 (0x102) becomes 0x103 and
  // lands in slot 3, which ID 3 shares.
  return (id ^ (id >> 8) ^ (id >> 16) ^ (id >> 24)) % kChangeSlots;
}

int ConfigCache::IsVolatile(int paramID) {
  // A first lookup inserts 0, which is kUnknown, so the descriptor is then consulted and the
  // answer kept.
  uint8_t& mark = _VolatileMap[paramID];
  if (mark == kUnknown) {
    bool isVolatile = true;
    const ParamDescriptor* d = _Config->GetDescriptor(static_cast<eParamID>(paramID));
    if (d != nullptr) isVolatile = d->HasAttribute("volatile");
    mark = isVolatile ? kVolatile : kNotVolatile;
  }
  return mark == kVolatile ? 1 : 0;
}

bool ConfigCache::ReadWrapped(int paramID, int* value) {
  if (_Client != nullptr) return _Client->ReadConfigParam(paramID, value);
  *value = _Config->GetConfigParam(paramID);  // cannot tell a failure from a 0
  return true;
}

bool ConfigCache::ReadInteger(int paramID, int* value) {
  uint32_t changes;
  {
    // This scope ends before the wrapped read, so a callback arriving during that read can take
    // the semaphore and is not held up by it.
    SemaphoreHelper guard(&_Semaphore);
    const auto it = _IntCache.find(paramID);
    if (it != _IntCache.end()) {
      *value = it->second;
      return true;
    }
    changes = _Changes[SlotOf(paramID)];
  }
  if (!ReadWrapped(paramID, value)) return false;
  SemaphoreHelper guard(&_Semaphore);
  // If the counter was 5 at the miss and a callback made it 6, the value just read may be older
  // than the change. It still goes to the caller but not into the map.
  if (_Changes[SlotOf(paramID)] == changes) _IntCache[paramID] = *value;
  return true;
}

int ConfigCache::GetConfigParam(int paramID) {
  if (IsVolatile(paramID)) return _Config->GetConfigParam(paramID);
  int value = 0;
  ReadInteger(paramID, &value);
  return value;
}

int ConfigCache::Set(int paramID, int value) {
  // A volatile parameter is written each time, since there is no held value to compare with.
  if (IsVolatile(paramID)) return _Config->Set(paramID, value);
  int current = 0;
  // Only a value really obtained makes the write unnecessary.
  if (ReadInteger(paramID, &current) && current == value) return 1;
  // A refused write leaves the map as it was.
  if (_Config->Set(paramID, value) == 0) return 0;
  SemaphoreHelper guard(&_Semaphore);
  _IntCache[paramID] = value;
  return 1;
}

int ConfigCache::Get(int paramID, int& value) {
  // The return repeats the value and is no success flag.
  value = GetConfigParam(paramID);
  return value;
}

void ConfigCache::Get(int paramID, std::string& value) {
  if (IsVolatile(paramID)) {
    _Config->Get(paramID, value);
    return;
  }
  uint32_t changes;
  {
    SemaphoreHelper guard(&_Semaphore);
    const auto it = _StringCache.find(paramID);
    if (it != _StringCache.end()) {
      value = it->second;
      return;
    }
    changes = _Changes[SlotOf(paramID)];
  }
  std::string text = Unread();
  _Config->Get(paramID, text);
  if (text == Unread()) return;  // nothing came: the caller's text stays
  SemaphoreHelper guard(&_Semaphore);
  // The map gets its copy first, because the next line moves the text out.
  if (_Changes[SlotOf(paramID)] == changes) _StringCache[paramID] = text;
  value = std::move(text);
}

int ConfigCache::Set(int paramID, std::string value) {
  // Unlike the integer Set, this writes even when the held text is equal; being volatile only
  // decides whether the text is kept.
  if (_Config->Set(paramID, value) == 0) return 0;
  if (!IsVolatile(paramID)) {
    SemaphoreHelper guard(&_Semaphore);
    _StringCache[paramID] = std::move(value);
  }
  return 1;
}

void ConfigCache::OnIntegerChange(int paramID, int value, const ConfigStamp* stamp) {
  SemaphoreHelper guard(&_Semaphore);
  // Bumped even when no value is held, since a miss may be reading this parameter right now.
  ++_Changes[SlotOf(paramID)];
  const auto it = _IntCache.find(paramID);
  // A value not held is not added; the next read fetches it.
  if (it != _IntCache.end()) it->second = value;
  if (stamp != nullptr) _Stamp = *stamp;
}

void ConfigCache::OnStringChange(int paramID, std::string value, const ConfigStamp* stamp) {
  SemaphoreHelper guard(&_Semaphore);
  ++_Changes[SlotOf(paramID)];
  const auto it = _StringCache.find(paramID);
  if (it != _StringCache.end()) it->second = std::move(value);
  if (stamp != nullptr) _Stamp = *stamp;
}

ConfigStamp ConfigCache::GetStamp() {
  SemaphoreHelper guard(&_Semaphore);
  return _Stamp;
}

int ConfigCache::GetConfigID() { return _Config->GetConfigID(); }
ParamDescriptor* ConfigCache::GetDescriptor(eParamID paramID) { return _Config->GetDescriptor(paramID); }
ParamDescriptor* ConfigCache::GetDescriptorByName(std::string name) {
  return _Config->GetDescriptorByName(std::move(name));
}
std::vector<eParamID> ConfigCache::GetAllParamIDs() { return _Config->GetAllParamIDs(); }
// The listener is attached to the wrapped Config itself, so its callbacks do not pass through this
// cache.
int ConfigCache::AddConfigEventListener(ConfigEventListener* listener) {
  return _Config->AddConfigEventListener(listener);
}
int ConfigCache::Reserved14(uint32_t a, uint32_t b) { return _Config->Reserved14(a, b); }
int ConfigCache::RemoveConfigEventListener(ConfigEventListener* listener) {
  return _Config->RemoveConfigEventListener(listener);
}
int ConfigCache::WaitForConfigEvent(ConfigEvent* event, int timeoutMs, int pollMs) {
  return _Config->WaitForConfigEvent(event, timeoutMs, pollMs);
}
