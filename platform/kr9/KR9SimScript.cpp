#include "platform/kr9/KR9SimScript.h"

namespace kr9sim {

bool KR9SimScript::Parse(const std::string& text, const std::string& baseDir, int rate,
                         std::vector<Step>* steps, std::string* error) {
  Reader reader(baseDir, rate);
  reader.OpenText(text);
  std::vector<Step> out;
  Step s;
  std::string message;
  while (reader.Next(&s, &message)) out.push_back(s);
  if (!message.empty()) {
    if (error) *error = message;
    return false;
  }
  for (Step& step : out) steps->push_back(std::move(step));
  return true;
}

}  // namespace kr9sim
