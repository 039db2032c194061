// Factory of class ID 6. Its one SectorHeader is made on first use and lives
// for the whole process.
#pragma once

#include "classes/config/ClassFactory.h"
#include "classes/config/SectorHeader.h"

class SectorHeaderFactory : public ClassFactory {
 public:
  SectorHeaderFactory();  // registers itself
  ~SectorHeaderFactory() override;
  Serializable* GetInstance() override;
};
