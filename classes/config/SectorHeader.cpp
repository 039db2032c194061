/*
 * Compares, writes and reads a record of three unsigned 32-bit numbers. Serialize and Deserialize
 * both run the base class step first and then take the fields in the same order under the same
 * names, so a change to one must be mirrored in the other.
 */
#include "classes/config/SectorHeader.h"

#include "classes/config/serialization/DeSerializer.h"
#include "classes/config/serialization/Serializer.h"

SectorHeader::SectorHeader() : SectorHeader(0, 0, 0) {}
SectorHeader::SectorHeader(uint32_t o, uint32_t v, uint32_t l)
    : Serializable(kClassID), odometer(o), configVersion(v), length(l) {}
SectorHeader::~SectorHeader() {}

int SectorHeader::IsEqual(const Serializable* other) const {
  if (other == nullptr || other->GetClassID() != GetClassID()) return 0;
  // Equal class IDs alone do not prove the type, so a failed cast also counts as unequal.
  const SectorHeader* o = dynamic_cast<const SectorHeader*>(other);
  return o != nullptr && o->GetOdometer() == GetOdometer() && o->GetConfigVersion() == GetConfigVersion() &&
         o->GetLength() == GetLength();
}

void SectorHeader::Serialize(Serializer& out) const {
  Serializable::Serialize(out);
  out.WriteUInt32("Odometer", odometer);
  out.WriteUInt32("ConfigVersion", configVersion);
  out.WriteUInt32("Length", length);
}

void SectorHeader::Deserialize(DeSerializer& in) {
  Serializable::Deserialize(in);
  in.ReadUInt32("Odometer", &odometer);
  in.ReadUInt32("ConfigVersion", &configVersion);
  in.ReadUInt32("Length", &length);
}

SectorHeader* SectorHeader::Create(uint32_t o, uint32_t v, uint32_t l) { return new SectorHeader(o, v, l); }
