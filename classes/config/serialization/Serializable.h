// Root of every object that crosses the process boundary, identified by its
// 32-bit class ID (0 IntegerValue, 1 StringValue, 6 SectorHeader, 7 Checkpoint).
#pragma once

#include <cstdint>

class Serializer;
class DeSerializer;

class Serializable {
 public:
  Serializable();
  explicit Serializable(int classID);
  virtual ~Serializable();

  virtual int GetClassID() const;
  virtual void SetClassID(int classID);
  // Same class ID; false for no object.
  virtual int IsEqual(const Serializable* other) const;
  virtual void Serialize(Serializer& out) const;
  virtual void Deserialize(DeSerializer& in);
  virtual int IsModified() const;
  virtual void SetModified(int modified);

 protected:
  int32_t classID;
  int32_t modified;
};
