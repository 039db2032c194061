// Record of an odometer, a configuration version and a length (class ID 6).
#pragma once

#include <cstdint>

#include "classes/config/serialization/Serializable.h"

class SectorHeader : public Serializable {
 public:
  // Delegates to the three-argument form, so the fields start at 0.
  SectorHeader();
  SectorHeader(uint32_t odometer, uint32_t configVersion, uint32_t length);
  ~SectorHeader() override;

  int IsEqual(const Serializable* other) const override;
  void Serialize(Serializer& out) const override;
  void Deserialize(DeSerializer& in) override;

  uint32_t GetOdometer() const { return odometer; }
  void SetOdometer(uint32_t v) { odometer = v; }
  uint32_t GetConfigVersion() const { return configVersion; }
  void SetConfigVersion(uint32_t v) { configVersion = v; }
  uint32_t GetLength() const { return length; }
  void SetLength(uint32_t v) { length = v; }

  // Returns a new heap object that the caller owns and must delete.
  static SectorHeader* Create(uint32_t odometer, uint32_t configVersion, uint32_t length);

  // Given to the base constructor here and to the ClassFactory base by SectorHeaderFactory, so
  // both follow a change of this constant.
  static constexpr int kClassID = 6;

 private:
  uint32_t odometer;
  uint32_t configVersion;
  uint32_t length;
};
