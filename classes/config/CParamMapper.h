// Which parameter holds a generic parameter's value right now, from the
// current value of its selector; and the parameters that depend on one.
#pragma once

#include <vector>

#include "classes/config/Config.h"
#include "classes/config/params/CSurrogateMap.h"
#include "classes/config/params/ParamID.h"

class CParamMapper {
 public:
  // Builds the mapping the first time a mapper is made.
  explicit CParamMapper(Config& config);
  virtual ~CParamMapper();

  CParamMapper(const CParamMapper&) = delete;
  CParamMapper& operator=(const CParamMapper&) = delete;

  // Reads the generic's selector (audio generics: none, their input-
  // independent copy); the generic itself when nothing is paired.
  virtual eParamID GetSurrogate(const eParamID& id);
  // Kind-0 dependents of the parameter's descriptor; empty without one.
  virtual std::vector<eParamID> GetDependentParams(const eParamID& id);
  // Reads the video input; audio generics give their copy for that input.
  eParamID GetInputSurrogate(eParamID id);

 private:
  Config& config;
  CSurrogateMap& surrogates;
};
