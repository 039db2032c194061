/*
 * Turns command-line parameter names or numbers into identifiers and finds their rows, by linear
 * search through the parameter table.
 */
#include "tools/configmgr/ParamNames.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

const ParamTableRow* FindParamRow(int paramID) {
  const ParamTableRow* rows = GetParamTable();
  for (int i = 0; i < kParamCount; ++i)
    if (rows[i].paramID == paramID) return &rows[i];
  return nullptr;
}

bool ParseParamName(const std::string& name, int* paramID) {
  if (name.empty()) return false;
  if (name.compare(0, 9, "eParamID_") == 0) {
    const ParamTableRow* rows = GetParamTable();
    for (int i = 0; i < kParamCount; ++i) {
      if (rows[i].name != nullptr && name == rows[i].name) {
        *paramID = rows[i].paramID;
        return true;
      }
    }
    return false;
  }
  char* end = nullptr;
  errno = 0;
  // Base 0 accepts hexadecimal, decimal and octal. strtoul would wrap a minus sign silently, hence
  // the test for it; 0xFFFFFFFF passes and becomes -1.
  const unsigned long v = strtoul(name.c_str(), &end, 0);
  if (errno != 0 || *end != '\0' || v > 0xFFFFFFFFul || name[0] == '-') return false;
  *paramID = static_cast<int>(static_cast<unsigned>(v));
  return true;
}
