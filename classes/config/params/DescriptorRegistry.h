// The process-wide registry of parameter descriptors. It starts empty and is
// filled once, from the parameter table, by InitDescriptors; descriptors are
// never deleted.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "classes/config/params/DecimalDescriptor.h"
#include "classes/config/params/EnumDescriptor.h"
#include "classes/config/params/IntegerDescriptor.h"
#include "classes/config/params/ParamDescriptor.h"
#include "classes/config/params/ParamID.h"
#include "classes/config/params/ParamTable.h"
#include "classes/config/params/StringDescriptor.h"

// Never destroyed, so descriptors stay reachable until the process ends.
extern std::map<eParamID, ParamDescriptor*>& g_paramDescriptors;

void InitDescriptors();
// Fills an empty map with one descriptor per table row; a map that already
// holds entries is left alone.
void CreateDescriptorsFromTables(std::map<eParamID, ParamDescriptor*>& descriptors);
// A new descriptor of the row's value type, or nullptr for an unknown type.
ParamDescriptor* DescriptorFactory_CreateInstance(const ParamTableRow& row);

bool IsValidParamID(eParamID paramID);
// nullptr (with a line on stderr) when the identifier is not registered.
ParamDescriptor* GetDescriptor(eParamID paramID);
// Full name including the "eParamID_" prefix; case-sensitive.
ParamDescriptor* GetDescriptorByName(std::string name);
std::vector<eParamID> GetAllParamIDs();
std::vector<std::string> GetAllParamNames();
