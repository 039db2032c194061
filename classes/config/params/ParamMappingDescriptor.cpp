/*
 * Forwards each registration to the CProxyMap or CSurrogateMap singleton, putting this object's
 * generic identifier in front of the arguments. The object itself stores only that identifier, so
 * the pairs are held by the maps and not by the descriptor. Proxy calls go to the first map and
 * surrogate calls to the second; neither call fills the other map, so a pair needed in both must
 * be added twice.
 */
#include "classes/config/params/ParamMappingDescriptor.h"

#include "classes/config/params/CProxyMap.h"
#include "classes/config/params/CSurrogateMap.h"

// Registers nothing by itself; pairs reach the maps only through the Add methods.
ParamMappingDescriptor::ParamMappingDescriptor(eParamID generic) : paramID(generic) {}
ParamMappingDescriptor::~ParamMappingDescriptor() {}
eParamID ParamMappingDescriptor::GetParamID() const { return paramID; }

// The generic is fetched through the virtual GetParamID, so a subclass that overrides it changes
// the key used by every Add method.
void ParamMappingDescriptor::AddOutputFormatProxy(int32_t value, eParamID surrogate) {
  CProxyMap::Instance().AddOutputFormatProxy(GetParamID(), value, surrogate);
}
void ParamMappingDescriptor::AddProcAmpProxy(int32_t value, eParamID surrogate) {
  CProxyMap::Instance().AddProcAmpProxy(GetParamID(), value, surrogate);
}
void ParamMappingDescriptor::AddOutputTimingProxy(int32_t value, eParamID surrogate) {
  CProxyMap::Instance().AddOutputTimingProxy(GetParamID(), value, surrogate);
}
void ParamMappingDescriptor::AddNetworkProxy(int32_t value, eParamID surrogate) {
  CProxyMap::Instance().AddNetworkProxy(GetParamID(), value, surrogate);
}
// Takes no selecting value, unlike the other proxy kinds: a generic is paired with its universal
// identifier alone.
void ParamMappingDescriptor::AddUniversalProxy(eParamID universal) {
  CProxyMap::Instance().AddUniversalProxy(GetParamID(), universal);
}

void ParamMappingDescriptor::AddOutputFormatSurrogate(int32_t value, eParamID surrogate) {
  CSurrogateMap::Instance().AddOutputFormatSurrogate(GetParamID(), value, surrogate);
}
void ParamMappingDescriptor::AddProcAmpSurrogate(int32_t value, eParamID surrogate) {
  CSurrogateMap::Instance().AddProcAmpSurrogate(GetParamID(), value, surrogate);
}
void ParamMappingDescriptor::AddOutputTimingSurrogate(int32_t value, eParamID surrogate) {
  CSurrogateMap::Instance().AddOutputTimingSurrogate(GetParamID(), value, surrogate);
}
void ParamMappingDescriptor::AddNetworkSurrogate(int32_t value, eParamID surrogate) {
  CSurrogateMap::Instance().AddNetworkSurrogate(GetParamID(), value, surrogate);
}
void ParamMappingDescriptor::AddInputSurrogate(int32_t value, eParamID surrogate) {
  CSurrogateMap::Instance().AddInputSurrogate(GetParamID(), value, surrogate);
}
void ParamMappingDescriptor::AddUniversalSurrogate(eParamID universal) {
  CSurrogateMap::Instance().AddUniversalSurrogate(GetParamID(), universal);
}
