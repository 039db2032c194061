// Parameter names on the stand-in's command line, and what the parameter
// table says of a row. The table is read directly: the descriptor registry
// of a process the stand-in shares (tests) stays as that process left it.
#pragma once

#include <string>

#include "classes/config/params/ParamTable.h"

// "eParamID_..." names of the table, or an identifier in hexadecimal
// (0x79090000) or decimal.
bool ParseParamName(const std::string& name, int* paramID);

// The table's row of an identifier, or null.
const ParamTableRow* FindParamRow(int paramID);
