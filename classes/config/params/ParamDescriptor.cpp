/*
 * Turns the raw fields of a table row into values the caller owns: C strings become std::string,
 * and the pointer-and-count arrays become vectors. Both dependency queries filter one shared array
 * and differ only in the kind they ask for. The constructor keeps a reference, so the row must
 * outlive its descriptor.
 */
#include "classes/config/params/ParamDescriptor.h"

namespace {
// Building a std::string from a null pointer is undefined, so a null field reads as empty text.
std::string Text(const char* s) { return s ? std::string(s) : std::string(); }
}  // namespace

ParamDescriptor::ParamDescriptor(const ParamTableRow& r) : row(r) {}
ParamDescriptor::~ParamDescriptor() {}

eParamID ParamDescriptor::GetParamID() const { return row.paramID; }
int32_t ParamDescriptor::GetDisplayType() const { return row.displayType; }
std::string ParamDescriptor::GetName() const { return Text(row.name); }
int32_t ParamDescriptor::GetCategory() const { return row.category; }
int32_t ParamDescriptor::GetUpdateMode() const { return row.updateMode; }
int32_t ParamDescriptor::GetPresetFlag() const { return row.presetFlag; }
int32_t ParamDescriptor::GetPersistClass() const { return row.persistClass; }
int32_t ParamDescriptor::GetStatusFlag() const { return row.statusFlag; }
std::string ParamDescriptor::GetLongLabel() const { return Text(row.longLabel); }
std::string ParamDescriptor::GetShortLabel() const { return Text(row.shortLabel); }
std::string ParamDescriptor::GetShortLabel(int) const { return Text(row.shortLabel); }
std::string ParamDescriptor::GetPattern() const { return Text(row.pattern); }

// A row without links has a null array and yields an empty vector. After Link(A, B), asking A for
// kDependency gives B, and asking B for kDependent gives A.
std::vector<eParamID> ParamDescriptor::CollectDependencies(int32_t kind) const {
  std::vector<eParamID> ids;
  if (!row.dependencies) return ids;
  for (uint32_t i = 0; i < row.dependencyCount; ++i) {
    if (row.dependencies[i].kind == kind) ids.push_back(row.dependencies[i].otherID);
  }
  return ids;
}

std::vector<eParamID> ParamDescriptor::GetDependents() const { return CollectDependencies(kDependent); }
std::vector<eParamID> ParamDescriptor::GetDependencies() const { return CollectDependencies(kDependency); }

std::vector<std::string> ParamDescriptor::GetAttributes() const {
  std::vector<std::string> texts;
  if (!row.attributes) return texts;
  for (uint32_t i = 0; i < row.attributeCount; ++i) {
    if (row.attributes[i]) texts.emplace_back(row.attributes[i]);
  }
  return texts;
}

// The std::string on the left makes this compare text rather than addresses; null entries are
// skipped before the comparison.
bool ParamDescriptor::HasAttribute(std::string attribute) const {
  if (!row.attributes) return false;
  for (uint32_t i = 0; i < row.attributeCount; ++i) {
    if (row.attributes[i] && attribute == row.attributes[i]) return true;
  }
  return false;
}
