// Registry from class ID to the factory of its class. Create hands out the
// one shared object of a class, which the deserializer fills and no receiver
// deletes.
#pragma once

#include <cstdint>

class Serializable;

class ClassFactory {
 public:
  explicit ClassFactory(int classID);
  virtual ~ClassFactory();
  virtual int GetClassID() const;
  virtual Serializable* GetInstance() = 0;

  // The shared object of the class, its class ID stamped again; null with a
  // line on standard error for an ID without a factory.
  static Serializable* Create(int classID);
  // Fills the registry on first use (thread-safe).
  static void Init();
  static void Register(ClassFactory* factory);
  // Deletes every factory and empties the registry; a later Create builds
  // fresh factories.
  static void DeleteAll();

 protected:
  int32_t classID;
};
