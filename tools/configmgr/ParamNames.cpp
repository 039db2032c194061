#include "tools/configmgr/ParamNames.h"

#include <cerrno>
#include <cstdlib>

#include "classes/config/params/DescriptorRegistry.h"

bool ParseParamName(const std::string& name, int* paramID) {
  if (name.empty()) return false;
  if (name.compare(0, 9, "eParamID_") == 0) {
    InitDescriptors();  // the stand-in, unlike the converter, knows every parameter
    const ParamDescriptor* d = GetDescriptorByName(name);
    if (d == nullptr) return false;
    *paramID = d->GetParamID();
    return true;
  }
  char* end = nullptr;
  errno = 0;
  const unsigned long v = strtoul(name.c_str(), &end, 0);
  if (errno != 0 || *end != '\0' || v > 0xFFFFFFFFul || name[0] == '-') return false;
  *paramID = static_cast<int>(static_cast<unsigned>(v));
  return true;
}
