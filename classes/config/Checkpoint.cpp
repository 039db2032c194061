/*
 * Saves and restores a checkpoint after its base class part, with offset before configID in both
 * directions.
 */
#include "classes/config/Checkpoint.h"

#include "classes/config/serialization/DeSerializer.h"
#include "classes/config/serialization/Serializer.h"

// Configuration ID -1 stands until SetConfigID or Deserialize replaces it.
Checkpoint::Checkpoint() : Checkpoint(-1) {}
Checkpoint::Checkpoint(int cfg) : Serializable(kClassID), configID(cfg), offset(0) {}
Checkpoint::~Checkpoint() {}

void Checkpoint::Serialize(Serializer& out) const {
  Serializable::Serialize(out);
  out.WriteUInt32("offset", offset);
  out.WriteInt("configID", configID);
}

void Checkpoint::Deserialize(DeSerializer& in) {
  Serializable::Deserialize(in);
  in.ReadUInt32("offset", &offset);
  in.ReadInt("configID", &configID);
}
