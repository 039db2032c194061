/*
 * Ties one Checkpoint's lifetime to its factory, which enters itself in the registry on
 * construction.
 */
#include "classes/config/CheckpointFactory.h"

CheckpointFactory::CheckpointFactory() : ClassFactory(Checkpoint::kClassID), instance(new Checkpoint()) { Register(this); }
CheckpointFactory::~CheckpointFactory() { delete instance; }
Serializable* CheckpointFactory::GetInstance() { return instance; }
