/*
 * Turns the parameter table into a process-wide map of descriptors and answers lookups by
 * identifier or name. InitDescriptors must run before the lookups, which find nothing in the empty
 * map; it passes each row to DescriptorFactory_CreateInstance and stores the result under the
 * row's identifier. Lookups return the stored pointers, which callers must not delete. Nothing
 * here locks, so filling has to finish before other threads read.
 */
#include "classes/config/params/DescriptorRegistry.h"

#include <cstdio>

#include "platform/kr9/KR9SerialNumber.h"

#ifndef KR9_DEFAULT_SYSTEM_PASSWORD
#error "KR9_DEFAULT_SYSTEM_PASSWORD must be set by the build"
#endif

std::map<eParamID, ParamDescriptor*>& g_paramDescriptors = *new std::map<eParamID, ParamDescriptor*>();

// Defaults of the text parameters, in row order. The system password comes
// from the build settings rather than the source.
StringParamInfo g_stringParamInfo[kStringParamCount] = {
    {0, 20, "qor-kr9"},            // SysName
    {0, 20, "00:10:18:33:0C:92"},  // MACAddress, replaced by the unit's own
    {0, 20, "KR9"},                // KR9Groups
    {0, 20, KR9_DEFAULT_SYSTEM_PASSWORD},
    {0, 20, "PstOne"},
    {0, 20, "PstTwo"},
    {0, 20, "PstThree"},
    {0, 20, "PstFour"},
    {0, 20, "PstFive"},
    {0, 20, "PstSix"},
    {0, 20, "PstSeven"},
    {0, 20, "PstEight"},
    {0, 20, "PstNine"},
    {0, 20, "PstTen"},
    {0, 20, ""},  // ConfigPath
};

void InitDescriptors() { CreateDescriptorsFromTables(g_paramDescriptors); }

void CreateDescriptorsFromTables(std::map<eParamID, ParamDescriptor*>& descriptors) {
  // A repeated call does nothing, so descriptor pointers already handed out remain the registered
  // ones.
  if (!descriptors.empty()) return;
  const ParamTableRow* rows = GetParamTable();
  for (int32_t i = 0; i < kParamCount; ++i) {
    ParamDescriptor* d = DescriptorFactory_CreateInstance(rows[i]);
    if (!d) {
      fprintf(stderr, "::CreateDescriptorsFromTables - DescriptorFactory_CreateInstance returned NULL\n");
      // A row that yields no descriptor is reported and skipped; the remaining rows are still
      // registered.
      continue;
    }
    descriptors[rows[i].paramID] = d;
  }
}

ParamDescriptor* DescriptorFactory_CreateInstance(const ParamTableRow& row) {
  switch (row.valueType) {
    case kValueString:
      if (row.paramID == eParamID_MACAddress && row.stringInfo) {
        // Overwrites the default in the info the row points to, so it must happen before the
        // descriptor is made and can be asked for it.
        row.stringInfo->defaultValue = KR9SerialNumber::GetMacAddress();
      }
      return new StringDescriptor(row);
    case kValueInteger:
      if (row.paramID == eParamID_SerialNumber && row.integerInfo) {
        row.integerInfo->defaultValue = KR9SerialNumber::GetSerialNumber();
      }
      return new IntegerDescriptor(row);
    case kValueEnum:
      return new EnumDescriptor(row);
    case kValueDecimal:
      return new DecimalDescriptor(row);
  }
  // Reached only for a value type outside the four cases above.
  return nullptr;
}

bool IsValidParamID(eParamID paramID) { return g_paramDescriptors.count(paramID) != 0; }

ParamDescriptor* GetDescriptor(eParamID paramID) {
  if (!IsValidParamID(paramID)) {
    fprintf(stderr, "::GetDescriptor - invalid paramID %d\n", static_cast<int>(paramID));
    return nullptr;
  }
  return g_paramDescriptors.find(paramID)->second;
}

ParamDescriptor* GetDescriptorByName(std::string name) {
  // Names have no index of their own, so this walks the map in identifier order and the first
  // match wins.
  for (const auto& entry : g_paramDescriptors) {
    if (entry.second->GetName() == name) return entry.second;
  }
  return nullptr;
}

// Ascending by identifier, the order of the map. GetAllParamNames walks it the same way, so equal
// positions match.
std::vector<eParamID> GetAllParamIDs() {
  std::vector<eParamID> ids;
  ids.reserve(g_paramDescriptors.size());
  for (const auto& entry : g_paramDescriptors) ids.push_back(entry.first);
  return ids;
}

std::vector<std::string> GetAllParamNames() {
  std::vector<std::string> names;
  names.reserve(g_paramDescriptors.size());
  for (const auto& entry : g_paramDescriptors) names.push_back(entry.second->GetName());
  return names;
}
