// An integer configuration value (class ID 0).
#pragma once

#include "classes/config/ConfigValue.h"

class IntegerValue : public ConfigValue {
 public:
  IntegerValue();
  IntegerValue(int configID, int paramID, int paramType, int value);
  ~IntegerValue() override;

  int IsEqual(const Serializable* other) const override;
  void Serialize(Serializer& out) const override;
  void Deserialize(DeSerializer& in) override;
  ConfigValue* Clone() const override;
  void CopyFrom(const ConfigValue* other) override;
  void CopyValue(const ConfigValue* other) override;
  void SetToDefault() override;
  std::string ToString() const override;

  void GetValue(int* out) const;  // a null out is a no-op
  void SetValue(int value);

  // New objects the caller owns; the three-argument form uses configID 0.
  static IntegerValue* Create(int configID, int paramID, int paramType, int value);
  static IntegerValue* Create(int paramID, int paramType, int value);

  static constexpr int kClassID = 0;

 protected:
  int32_t value;
  mutable sem_t valueSemaphore;  // guards `value`; taken before the base one
};
