/*
 * Holds the IDs and type that configuration values share, and guards their modified flag with a
 * semaphore. The setters raise the flag only when a field really changes, while Deserialize stores
 * the fields directly and leaves it alone.
 */
#include "classes/config/ConfigValue.h"

#include <cstdio>

#include "classes/config/SemaphoreHelper.h"
#include "classes/config/serialization/DeSerializer.h"
#include "classes/config/serialization/Serializer.h"

ConfigValue::ConfigValue() : ConfigValue(0, 0, 0, 0) {}

ConfigValue::ConfigValue(int cls, int cfg, int pid, int type)
    : Serializable(cls), configID(cfg), paramID(pid), paramType(type) {
  SemaphoreHelper::Init(&baseSemaphore);
}

ConfigValue::~ConfigValue() { sem_destroy(&baseSemaphore); }

int ConfigValue::IsEqual(const Serializable* other) const {
  if (!Serializable::IsEqual(other)) return 0;
  const ConfigValue* o = dynamic_cast<const ConfigValue*>(other);
  // The flags must match too: two values with the same IDs differ if just one is marked modified.
  return o != nullptr && o->GetConfigID() == configID && o->GetParamID() == paramID &&
         o->GetParamType() == paramType && o->IsModified() == IsModified();
}

void ConfigValue::Serialize(Serializer& out) const {
  out.WriteInt("ConfigID", configID);
  out.WriteInt("ParamID", paramID);
  out.WriteInt("ParamType", paramType);
}

void ConfigValue::Deserialize(DeSerializer& in) {
  unsigned v = 0;
  in.ReadUInt32("ConfigID", &v);
  // The cast brings negative numbers back: 0xFFFFFFFF becomes -1.
  configID = static_cast<int32_t>(v);
  in.ReadUInt32("ParamID", &v);
  paramID = static_cast<int32_t>(v);
  in.ReadUInt32("ParamType", &v);
  paramType = static_cast<int32_t>(v);
}

int ConfigValue::IsModified() const {
  SemaphoreHelper guard(&baseSemaphore);
  return Serializable::IsModified();
}

void ConfigValue::SetModified(int m) {
  // Callers must not hold baseSemaphore here: a semaphore is not recursive, so a second wait by
  // the same thread would block.
  SemaphoreHelper guard(&baseSemaphore);
  Serializable::SetModified(m);
}

int ConfigValue::GetConfigID() const { return configID; }
int ConfigValue::GetParamID() const { return paramID; }
int ConfigValue::GetParamType() const { return paramType; }

void ConfigValue::SetConfigID(int id) {
  if (id == configID) return;
  configID = id;
  SetModified(1);
}

void ConfigValue::SetParamID(int id) {
  if (id == paramID) return;
  paramID = id;
  SetModified(1);
}

void ConfigValue::SetParamType(int type) {
  if (type == paramType) return;
  paramType = type;
  SetModified(1);
}

void ConfigValue::CopyFrom(const ConfigValue* other) {
  // Only the configuration ID is taken over; the parameter ID and type stay as they are.
  if (other != nullptr) SetConfigID(other->GetConfigID());
}

void ConfigValue::SetToDefault() {}

std::string ConfigValue::ToString() const {
  // The longest text has 69 characters, with two 11-character numbers and eight hex digits, so
  // nothing is cut.
  char text[96];
  snprintf(text, sizeof text, "configID = %d, paramID = 0x%0X, paramType = %d", configID,
           static_cast<unsigned>(paramID), paramType);
  return text;
}
