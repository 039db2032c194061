// Factory of class ID 7: owns the one shared object of its class.
#pragma once

#include "classes/config/Checkpoint.h"
#include "classes/config/ClassFactory.h"

class CheckpointFactory : public ClassFactory {
 public:
  CheckpointFactory();  // registers itself
  ~CheckpointFactory() override;
  Serializable* GetInstance() override;

 private:
  Checkpoint* instance;
};
