/*
 * Wraps a pointer to one table row and reads from it on demand, with a null pointer standing for
 * no choice. Copies share the row, which must outlive its views.
 */
#include "classes/config/params/EnumValueDescriptor.h"

EnumValueDescriptor::EnumValueDescriptor(const EnumValueRow& r) : row(&r) {}
EnumValueDescriptor::EnumValueDescriptor(const EnumValueDescriptor& other) : row(other.row) {}
EnumValueDescriptor::EnumValueDescriptor() : row(nullptr) {}
EnumValueDescriptor::~EnumValueDescriptor() {}

EnumValueDescriptor& EnumValueDescriptor::operator=(const EnumValueDescriptor& other) {
  row = other.row;
  return *this;
}

int32_t EnumValueDescriptor::GetValue() const { return row ? row->value : 0; }

std::string EnumValueDescriptor::GetShortLabel() const {
  // A null label also gives an empty string, as std::string must not be built from a null pointer.
  return row && row->shortLabel ? std::string(row->shortLabel) : std::string();
}

std::string EnumValueDescriptor::GetLongLabel() const {
  return row && row->longLabel ? std::string(row->longLabel) : std::string();
}
