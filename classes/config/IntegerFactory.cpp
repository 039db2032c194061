/*
 * Hands every caller the same integer value, which lives until the factory is deleted.
 */
#include "classes/config/IntegerFactory.h"

IntegerFactory::IntegerFactory() : ClassFactory(IntegerValue::kClassID), instance(new IntegerValue()) { Register(this); }
IntegerFactory::~IntegerFactory() { delete instance; }
Serializable* IntegerFactory::GetInstance() { return instance; }
