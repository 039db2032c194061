/*
 * Makes the shared factory on first request, with no local configuration; after a release the next
 * request makes another.
 */
#include "classes/config/ConfigFactory.h"

#include "classes/config/ConfigFactoryImpl.h"

namespace {
ConfigFactory* s_instance = nullptr;
}

ConfigFactory* ConfigFactory::GetInstance() {
  if (s_instance == nullptr) s_instance = new ConfigFactoryImpl(nullptr);
  return s_instance;
}

void ConfigFactory::ReleaseInstance() {
  delete s_instance;
  s_instance = nullptr;
}
