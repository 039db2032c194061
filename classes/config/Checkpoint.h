// Record of a configuration ID and an offset (class ID 7). Checkpoints
// compare by class only.
#pragma once

#include <cstdint>

#include "classes/config/serialization/Serializable.h"

class Checkpoint : public Serializable {
 public:
  Checkpoint();
  explicit Checkpoint(int configID);
  ~Checkpoint() override;

  void Serialize(Serializer& out) const override;
  void Deserialize(DeSerializer& in) override;

  int GetConfigID() const { return configID; }
  void SetConfigID(int v) { configID = v; }
  uint32_t GetOffset() const { return offset; }
  void SetOffset(uint32_t v) { offset = v; }

  static constexpr int kClassID = 7;

 private:
  int32_t configID;
  uint32_t offset;
};
