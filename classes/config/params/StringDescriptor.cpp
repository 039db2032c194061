/*
 * Reads through the row's stringInfo on each call without a null check, so a default text changed
 * later is seen.
 */
#include "classes/config/params/StringDescriptor.h"

StringDescriptor::StringDescriptor(const ParamTableRow& r) : ParamDescriptor(r) {}
StringDescriptor::~StringDescriptor() {}

int StringDescriptor::GetMinLength() const { return row.stringInfo->minLength; }
int StringDescriptor::GetMaxLength() const { return row.stringInfo->maxLength; }
std::string StringDescriptor::GetDefaultValue() const { return row.stringInfo->defaultValue; }
