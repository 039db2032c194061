// Whole-file reads for the simulated card's scripts and caption files.
#pragma once

#include <string>

namespace kr9sim {

class KR9SimTextFile {
 public:
  // Reads the file into *text. On failure *error (if given) holds
  // "cannot open <what><path>: <reason>".
  static bool Read(const std::string& path, const char* what, std::string* text,
                   std::string* error);
};

}  // namespace kr9sim
