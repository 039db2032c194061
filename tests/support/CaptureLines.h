// Print function for tests: collects every debug line with its category.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace testlines {

struct Line {
  uint32_t category;
  std::string text;
};

inline std::vector<Line>& Lines() {
  static std::vector<Line> lines;
  return lines;
}

inline void Capture(uint32_t category, const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Lines().push_back({category, text});
}

inline std::string Joined() {
  std::string all;
  for (const Line& l : Lines()) all += l.text;
  return all;
}

}  // namespace testlines
