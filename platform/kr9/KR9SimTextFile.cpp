#include "platform/kr9/KR9SimTextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kr9sim {

bool KR9SimTextFile::Read(const std::string& path, const char* what, std::string* text,
                          std::string* error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (error) *error = std::string("cannot open ") + what + path + ": " + std::strerror(errno);
    return false;
  }
  text->clear();
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text->append(buf, n);
  std::fclose(f);
  return true;
}

}  // namespace kr9sim
