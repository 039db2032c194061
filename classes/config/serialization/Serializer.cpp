/*
 * Keeps the format and the running byte count that concrete writers share.
 */
#include "classes/config/serialization/Serializer.h"

#include <cstring>

Serializer::Serializer(int f) : format(f), byteCount(0) {}
Serializer::~Serializer() {}

void Serializer::WriteClassID(const int& classID) {
  WriteUInt32("ClassID", static_cast<unsigned>(classID));
}

void Serializer::Advance(unsigned n) { byteCount += n; }

// "ab" takes 3 bytes, an empty text 1.
unsigned Serializer::TextSize(const std::string& text) {
  return static_cast<unsigned>(strnlen(text.c_str(), text.size())) + 1;
}
