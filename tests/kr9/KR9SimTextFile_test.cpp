// Lines of the simulated card's scripts and caption files.
#include "platform/kr9/KR9SimTextFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kr9sim::KR9SimTextFile;

std::vector<std::string> Lines(const std::string& text, bool caption) {
  KR9SimTextFile::LineReader reader(text);
  std::vector<std::string> lines;
  std::string line;
  while (caption ? reader.NextCaptionLine(&line) : reader.Next(&line)) {
    EXPECT_EQ(static_cast<int>(lines.size()) + 1, reader.LineNumber());
    lines.push_back(line);
  }
  return lines;
}

TEST(KR9SimTextFile, LinesOneAtATime) {
  using V = std::vector<std::string>;
  EXPECT_EQ(V{}, Lines("", false));
  EXPECT_EQ(V{"a"}, Lines("a", false));
  EXPECT_EQ(V{"a"}, Lines("a\n", false));  // nothing after the final '\n'
  EXPECT_EQ((V{"a", "", "b"}), Lines("a\n\nb", false));
  EXPECT_EQ((V{"", ""}), Lines("\n\n", false));
  EXPECT_EQ((V{"x \r", " y\t"}), Lines("x \r\n y\t", false));
  // Caption files: trailing blanks and '\r' go, and the byte-order mark of
  // the first line only.
  EXPECT_EQ((V{"x", " y", "\xEF\xBB\xBFz"}),
            Lines("\xEF\xBB\xBFx \r\n y\t\r\n\xEF\xBB\xBFz\n", true));
}

}  // namespace
