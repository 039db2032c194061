/*
 * Keeps the format number; the reading itself is left to derived classes.
 */
#include "classes/config/serialization/DeSerializer.h"

DeSerializer::DeSerializer(int f) : format(f) {}
DeSerializer::~DeSerializer() {}
