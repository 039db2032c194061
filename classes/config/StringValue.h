// A string configuration value (class ID 1).
#pragma once

#include "classes/config/ConfigValue.h"

class StringValue : public ConfigValue {
 public:
  StringValue();
  StringValue(int configID, int paramID, int paramType, std::string value);
  ~StringValue() override;

  int IsEqual(const Serializable* other) const override;
  void Serialize(Serializer& out) const override;
  void Deserialize(DeSerializer& in) override;
  ConfigValue* Clone() const override;
  void CopyFrom(const ConfigValue* other) override;
  void CopyValue(const ConfigValue* other) override;
  void SetToDefault() override;
  std::string ToString() const override;

  void GetValue(std::string* out) const;  // a null out is a no-op
  void SetValue(std::string value);

  // New objects the caller owns; the three-argument form uses configID 0.
  static StringValue* Create(int configID, int paramID, int paramType, std::string value);
  static StringValue* Create(int paramID, int paramType, std::string value);

  static constexpr int kClassID = 1;

 protected:
  std::string value;
  mutable sem_t valueSemaphore;  // guards `value`; taken before the base one
};
