/*
 * Keeps one process-wide map from class ID to factory and hands out objects from it. Create takes
 * the mutex, lets Init fill an empty map, then looks up the ID and asks that factory for its
 * instance.
 */
#include "classes/config/ClassFactory.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "classes/config/CheckpointFactory.h"
#include "classes/config/IntegerFactory.h"
#include "classes/config/SectorHeaderFactory.h"
#include "classes/config/StringFactory.h"
#include "classes/config/serialization/Serializable.h"

namespace {

// Held for good behind a pointer so the factories stay reachable at exit.
std::map<int, ClassFactory*>& Registry() {
  static std::map<int, ClassFactory*>* registry = new std::map<int, ClassFactory*>();
  return *registry;
}

// The listener thread and the application may both make the first Create.
std::recursive_mutex& RegistryMutex() {
  static std::recursive_mutex* m = new std::recursive_mutex();
  return *m;
}

}  // namespace

ClassFactory::ClassFactory(int id) : classID(id) {}
ClassFactory::~ClassFactory() {}
int ClassFactory::GetClassID() const { return classID; }

void ClassFactory::Init() {
  // Create already holds this mutex when it gets here, and a factory constructor that calls
  // Register takes it once more, so it has to be recursive.
  std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
  // An empty map is the sign of first use, which is why DeleteAll makes the next Create build
  // again.
  if (!Registry().empty()) return;
  new IntegerFactory();
  new StringFactory();
  new SectorHeaderFactory();
  new CheckpointFactory();
}

void ClassFactory::Register(ClassFactory* factory) {
  if (factory == nullptr) return;
  std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
  Registry()[factory->GetClassID()] = factory;
}

void ClassFactory::DeleteAll() {
  std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
  // A Checkpoint dies with its factory here, so no pointer to it from Create may be used
  // afterwards.
  for (auto& entry : Registry()) delete entry.second;
  Registry().clear();
}

Serializable* ClassFactory::Create(int id) {
  std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
  Init();
  auto it = Registry().find(id);
  if (it == Registry().end()) {
    fprintf(stderr, "Unable to find class factory for classID = %d\n", id);
    return nullptr;
  }
  Serializable* object = it->second->GetInstance();
  if (object != nullptr) object->SetClassID(id);
  return object;
}
