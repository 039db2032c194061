/*
 * Supplies the class ID, the modified flag and empty serialization hooks, so a class that
 * overrides neither hook is written as its ID alone.
 */
#include "classes/config/serialization/Serializable.h"

Serializable::Serializable() : classID(0), modified(0) {}
Serializable::Serializable(int id) : classID(id), modified(0) {}
Serializable::~Serializable() {}

int Serializable::GetClassID() const { return classID; }
void Serializable::SetClassID(int id) { classID = id; }

// Contents are not compared: two objects of one class are equal here whatever they hold.
int Serializable::IsEqual(const Serializable* other) const {
  return other != nullptr && other->GetClassID() == classID;
}

void Serializable::Serialize(Serializer&) const {}
void Serializable::Deserialize(DeSerializer&) {}
int Serializable::IsModified() const { return modified; }
void Serializable::SetModified(int m) { modified = m; }
