#include "platform/kr9/KR9SimTextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace kr9sim {

namespace {
// Scripts and caption files are small; a device file or a FIFO named by
// mistake must not be read for ever.
const long kMaxFileBytes = 16L << 20;
}  // namespace

bool KR9SimTextFile::Read(const std::string& path, const char* what, std::string* text,
                          std::string* error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (error) *error = std::string("cannot open ") + what + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileBytes) {
    if (error) {
      *error = std::string("cannot read ") + what + path + ": not a regular file of at most " +
               std::to_string(kMaxFileBytes >> 20) + " MiB";
    }
    std::fclose(f);
    return false;
  }
  text->clear();
  char buf[4096];
  size_t n;
  while (text->size() <= static_cast<size_t>(kMaxFileBytes) &&
         (n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    text->append(buf, n);
  }
  std::fclose(f);
  return true;
}

}  // namespace kr9sim
