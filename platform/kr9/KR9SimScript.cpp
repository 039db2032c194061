/*
 * Drains a script text in one call by opening it in a local reader and handing that to ReadAll.
 */
#include "platform/kr9/KR9SimScript.h"

#include "platform/kr9/KR9SimTextFile.h"

namespace kr9sim {

bool KR9SimScript::Parse(const std::string& text, const std::string& baseDir, int rate,
                         std::vector<Step>* steps, std::string* error) {
  Reader reader(baseDir, rate);
  reader.OpenText(text);
  return KR9SimTextFile::ReadAll(&reader, steps, error);
}

}  // namespace kr9sim
