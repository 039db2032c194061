/*
 * Adds an integer with its own semaphore to the base value. Copying and restoring the default both
 * end in SetValue, which alone decides whether the object counts as modified; Deserialize stores
 * the number without touching the flag.
 */
#include "classes/config/IntegerValue.h"

#include <cstdio>

#include "classes/config/params/DescriptorRegistry.h"
#include "classes/config/SemaphoreHelper.h"
#include "classes/config/serialization/DeSerializer.h"
#include "classes/config/serialization/Serializer.h"

IntegerValue::IntegerValue() : IntegerValue(0, 0, 0, 0) {}

IntegerValue::IntegerValue(int cfg, int pid, int type, int v) : ConfigValue(kClassID, cfg, pid, type), value(v) {
  SemaphoreHelper::Init(&valueSemaphore);
}

IntegerValue::~IntegerValue() { sem_destroy(&valueSemaphore); }

int IntegerValue::IsEqual(const Serializable* other) const {
  if (!ConfigValue::IsEqual(other)) return 0;
  const IntegerValue* o = dynamic_cast<const IntegerValue*>(other);
  if (o == nullptr) return 0;
  int v = 0;
  o->GetValue(&v);
  return v == value;
}

void IntegerValue::Serialize(Serializer& out) const {
  ConfigValue::Serialize(out);
  SemaphoreHelper guard(&valueSemaphore);
  // Deserialize reverses this cast: -5 is written as 4294967291 and read back as -5.
  out.WriteUInt32("IntegerValue", static_cast<unsigned>(value));
}

void IntegerValue::Deserialize(DeSerializer& in) {
  ConfigValue::Deserialize(in);
  SemaphoreHelper guard(&valueSemaphore);
  unsigned v = 0;
  in.ReadUInt32("IntegerValue", &v);
  value = static_cast<int32_t>(v);
}

ConfigValue* IntegerValue::Clone() const {
  SemaphoreHelper guard(&valueSemaphore);
  // The modified flag is not passed on to the copy, which the caller owns.
  return new IntegerValue(GetConfigID(), GetParamID(), GetParamType(), value);
}

void IntegerValue::CopyFrom(const ConfigValue* other) {
  // Checked before the base copy, so null or a value of another type changes nothing, not even the
  // configuration ID.
  if (dynamic_cast<const IntegerValue*>(other) == nullptr) return;
  ConfigValue::CopyFrom(other);
  CopyValue(other);
}

void IntegerValue::CopyValue(const ConfigValue* other) {
  const IntegerValue* o = dynamic_cast<const IntegerValue*>(other);
  if (o == nullptr || o == this) return;
  int v = 0;
  // The number is fetched before SetValue locks this object, so the two value semaphores are never
  // held together and two objects copying from each other cannot deadlock.
  o->GetValue(&v);
  SetValue(v);
}

void IntegerValue::SetToDefault() {
  ConfigValue::SetToDefault();
  // With no descriptor, or one of another kind, the cast gives null and the current value stays.
  const IntegerDescriptor* d = dynamic_cast<const IntegerDescriptor*>(GetDescriptor(static_cast<eParamID>(GetParamID())));
  if (d != nullptr) SetValue(d->GetDefaultValue());
}

std::string IntegerValue::ToString() const {
  std::string text = ConfigValue::ToString();
  SemaphoreHelper guard(&valueSemaphore);
  char tail[32];
  snprintf(tail, sizeof tail, ", value = %d", value);
  return text + tail;
}

void IntegerValue::GetValue(int* out) const {
  if (out == nullptr) return;
  SemaphoreHelper guard(&valueSemaphore);
  *out = value;
}

void IntegerValue::SetValue(int v) {
  SemaphoreHelper guard(&valueSemaphore);
  // Setting 5 over 5 ends here and leaves the flag alone; setting 6 over 5 stores it and marks the
  // object.
  if (v == value) return;
  value = v;
  SetModified(1);
}

IntegerValue* IntegerValue::Create(int cfg, int pid, int type, int v) { return new IntegerValue(cfg, pid, type, v); }
IntegerValue* IntegerValue::Create(int pid, int type, int v) { return new IntegerValue(0, pid, type, v); }
