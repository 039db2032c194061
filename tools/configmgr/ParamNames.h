// Parameter names on the stand-in's command line: "eParamID_..." names, or
// an identifier in hexadecimal (0x79090000) or decimal.
#pragma once

#include <string>

bool ParseParamName(const std::string& name, int* paramID);
