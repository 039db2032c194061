/*
 * Registers a factory on construction and hands out a single SectorHeader, created under a mutex
 * on the first request so that concurrent first calls cannot make two.
 */
#include "classes/config/SectorHeaderFactory.h"

#include <mutex>

namespace {
SectorHeader* g_sectorHeader = nullptr;  // never deleted, outlives its factory
std::mutex g_sectorHeaderMutex;
}  // namespace

SectorHeaderFactory::SectorHeaderFactory() : ClassFactory(SectorHeader::kClassID) { Register(this); }
SectorHeaderFactory::~SectorHeaderFactory() {}

Serializable* SectorHeaderFactory::GetInstance() {
  std::lock_guard<std::mutex> lock(g_sectorHeaderMutex);
  if (g_sectorHeader == nullptr) g_sectorHeader = new SectorHeader();
  return g_sectorHeader;
}
