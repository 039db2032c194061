// Base of the configuration values: the configuration, parameter and type a
// value belongs to. Not copyable: each object owns live semaphores (Clone is
// the copy).
#pragma once

#include <semaphore.h>

#include <cstdint>
#include <string>

#include "classes/config/serialization/Serializable.h"

class ConfigValue : public Serializable {
 public:
  ConfigValue();
  ConfigValue(int classID, int configID, int paramID, int paramType);
  ~ConfigValue() override;

  ConfigValue(const ConfigValue&) = delete;
  ConfigValue& operator=(const ConfigValue&) = delete;

  int IsEqual(const Serializable* other) const override;
  void Serialize(Serializer& out) const override;
  void Deserialize(DeSerializer& in) override;
  int IsModified() const override;
  void SetModified(int modified) override;

  virtual int GetConfigID() const;
  virtual void SetConfigID(int id);
  virtual int GetParamID() const;
  virtual void SetParamID(int id);
  virtual int GetParamType() const;
  virtual void SetParamType(int type);
  virtual ConfigValue* Clone() const = 0;
  virtual void CopyFrom(const ConfigValue* other);
  virtual void CopyValue(const ConfigValue* other) = 0;
  virtual void SetToDefault();
  virtual std::string ToString() const;

  static constexpr int kStringParamType = 12;

 protected:
  int32_t configID;
  int32_t paramID;
  int32_t paramType;
  mutable sem_t baseSemaphore;  // guards `modified`
};
