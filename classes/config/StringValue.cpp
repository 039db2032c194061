/*
 * Implements a text setting whose string has its own semaphore, on top of the identifiers and type
 * kept by ConfigValue. Copying between two objects goes through GetValue and then SetValue, so one
 * semaphore is released before the other is taken. SetToDefault asks the descriptor registry,
 * which must be filled by then for a default to be found.
 */
#include "classes/config/StringValue.h"

#include "classes/config/params/DescriptorRegistry.h"
#include "classes/config/SemaphoreHelper.h"
#include "classes/config/serialization/DeSerializer.h"
#include "classes/config/serialization/Serializer.h"

StringValue::StringValue() : StringValue(0, 0, 0, std::string()) {}

StringValue::StringValue(int cfg, int pid, int type, std::string v)
    : ConfigValue(kClassID, cfg, pid, type), value(std::move(v)) {
  // The other constructor delegates to this one, so the semaphore is set up exactly once per
  // object.
  SemaphoreHelper::Init(&valueSemaphore);
}

StringValue::~StringValue() { sem_destroy(&valueSemaphore); }

int StringValue::IsEqual(const Serializable* other) const {
  if (!ConfigValue::IsEqual(other)) return 0;
  const StringValue* o = dynamic_cast<const StringValue*>(other);
  if (o == nullptr) return 0;
  std::string v;
  o->GetValue(&v);
  return v == value;
}

void StringValue::Serialize(Serializer& out) const {
  ConfigValue::Serialize(out);
  SemaphoreHelper guard(&valueSemaphore);
  out.WriteString("StringValue", value);
}

void StringValue::Deserialize(DeSerializer& in) {
  ConfigValue::Deserialize(in);
  SemaphoreHelper guard(&valueSemaphore);
  // Fills the string directly instead of through SetValue, so this step does not itself mark the
  // object as modified.
  in.ReadString("StringValue", &value);
}

ConfigValue* StringValue::Clone() const {
  SemaphoreHelper guard(&valueSemaphore);
  return new StringValue(GetConfigID(), GetParamID(), GetParamType(), value);
}

void StringValue::CopyFrom(const ConfigValue* other) {
  // The type is checked before the base copy, so null or a value of another class changes nothing,
  // not even the base fields.
  if (dynamic_cast<const StringValue*>(other) == nullptr) return;
  ConfigValue::CopyFrom(other);
  CopyValue(other);
}

void StringValue::CopyValue(const ConfigValue* other) {
  const StringValue* o = dynamic_cast<const StringValue*>(other);
  if (o == nullptr || o == this) return;
  std::string v;
  o->GetValue(&v);
  SetValue(std::move(v));
}

void StringValue::SetToDefault() {
  ConfigValue::SetToDefault();
  // An unregistered identifier or a descriptor that is not for text gives null here, and the
  // current text stays.
  const StringDescriptor* d = dynamic_cast<const StringDescriptor*>(GetDescriptor(static_cast<eParamID>(GetParamID())));
  if (d != nullptr) SetValue(d->GetDefaultValue());
}

std::string StringValue::ToString() const {
  SemaphoreHelper guard(&valueSemaphore);
  std::string text = ConfigValue::ToString() + ", value = ";
  // The unit's password never reaches a log line in clear.
  text += GetParamID() == eParamID_SystemPassword ? std::string("********") : value;
  return text;
}

void StringValue::GetValue(std::string* out) const {
  if (out == nullptr) return;
  SemaphoreHelper guard(&valueSemaphore);
  *out = value;
}

void StringValue::SetValue(std::string v) {
  SemaphoreHelper guard(&valueSemaphore);
  // Storing the same text again leaves the modified flag as it was.
  if (v == value) return;
  value = std::move(v);
  SetModified(1);
}

StringValue* StringValue::Create(int cfg, int pid, int type, std::string v) {
  return new StringValue(cfg, pid, type, std::move(v));
}
StringValue* StringValue::Create(int pid, int type, std::string v) { return new StringValue(0, pid, type, std::move(v)); }
