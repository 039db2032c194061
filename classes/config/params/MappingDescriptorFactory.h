// Builds the record of the generic parameters once: one mapping descriptor
// per generic, each registering its pairs with CProxyMap and CSurrogateMap.
#pragma once

#include <map>

#include "classes/config/params/ParamID.h"
#include "classes/config/params/ParamMappingDescriptor.h"

// Never destroyed, like the descriptors it holds.
extern std::map<eParamID, ParamMappingDescriptor*>& g_mappingDescriptors;

class MappingDescriptorFactory {
 public:
  static MappingDescriptorFactory& Instance();

  MappingDescriptorFactory(const MappingDescriptorFactory&) = delete;
  MappingDescriptorFactory& operator=(const MappingDescriptorFactory&) = delete;

  // The first call builds everything and prints its duration; later calls,
  // from any thread, wait for that build and do nothing.
  void CreateMappingDescriptors();

  static constexpr int kGenericCount = 45;

 private:
  MappingDescriptorFactory();
  ~MappingDescriptorFactory();
  void Build();
};
