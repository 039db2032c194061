// Read-only view of one row of the parameter table. Every query reads the
// row at the time of the call; nothing is copied out of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "classes/config/params/ParamTable.h"

class ParamDescriptor {
 public:
  explicit ParamDescriptor(const ParamTableRow& row);
  virtual ~ParamDescriptor();

  virtual eParamID GetParamID() const;
  virtual int32_t GetDisplayType() const;
  virtual std::string GetName() const;
  virtual int32_t GetCategory() const;
  virtual int32_t GetUpdateMode() const;
  virtual int32_t GetPresetFlag() const;
  virtual int32_t GetPersistClass() const;
  virtual int32_t GetStatusFlag() const;
  virtual std::string GetLongLabel() const;
  virtual std::string GetShortLabel() const;
  // The width hint is not used: every row has one short label.
  virtual std::string GetShortLabel(int maxWidth) const;
  virtual std::string GetPattern() const;
  // Rows that depend on this one, in table order.
  virtual std::vector<eParamID> GetDependents() const;
  // Rows this one depends on, in table order.
  virtual std::vector<eParamID> GetDependencies() const;
  virtual std::vector<std::string> GetAttributes() const;
  // Whole-text, case-sensitive match.
  virtual bool HasAttribute(std::string attribute) const;

  ParamDescriptor(const ParamDescriptor&) = delete;
  ParamDescriptor& operator=(const ParamDescriptor&) = delete;

 protected:
  const ParamTableRow& row;

 private:
  std::vector<eParamID> CollectDependencies(int32_t kind) const;
};
