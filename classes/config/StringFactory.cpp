/*
 * Creates one StringValue at construction, lends it out on request and deletes it at destruction.
 */
#include "classes/config/StringFactory.h"

StringFactory::StringFactory() : ClassFactory(StringValue::kClassID), instance(new StringValue()) { Register(this); }
StringFactory::~StringFactory() { delete instance; }
Serializable* StringFactory::GetInstance() { return instance; }
