// Lines of the simulated card's scripts and caption files.
#include "platform/kr9/KR9SimTextFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using kr9sim::KR9SimTextFile;

// The lines of text, read from memory, or from a file when file is given.
std::vector<std::string> Lines(const std::string& text, bool caption, const char* file = nullptr) {
  KR9SimTextFile::LineReader reader(text);
  if (file) {
    {
      std::ofstream out(file, std::ios::binary);
      out << text;
    }
    std::string error;
    EXPECT_TRUE(reader.Open(file, "", &error)) << error;
  }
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
  const std::string path = ::testing::TempDir() + "kr9sim_lines.txt";
  for (const char* file : {static_cast<const char*>(nullptr), path.c_str()}) {
    SCOPED_TRACE(file ? "from a file" : "from memory");
    EXPECT_EQ(V{}, Lines("", false, file));
    EXPECT_EQ(V{"a"}, Lines("a", false, file));
    EXPECT_EQ(V{"a"}, Lines("a\n", false, file));  // nothing after the final '\n'
    EXPECT_EQ((V{"a", "", "b"}), Lines("a\n\nb", false, file));
    EXPECT_EQ((V{"", ""}), Lines("\n\n", false, file));
    EXPECT_EQ((V{"x \r", " y\t"}), Lines("x \r\n y\t", false, file));
    EXPECT_EQ((V{std::string("a\0b", 3)}), Lines(std::string("a\0b\n", 4), false, file));
    // Caption files: trailing blanks and '\r' go, and the byte-order mark of
    // the first line only.
    EXPECT_EQ((V{"x", " y", "\xEF\xBB\xBFz"}),
              Lines("\xEF\xBB\xBFx \r\n y\t\r\n\xEF\xBB\xBFz\n", true, file));
  }
  // Lines longer than the file reader's block come whole; one longer than
  // the bound stops the file.
  const std::string block(100000, 'b');
  EXPECT_EQ((V{"a", block, "c"}), Lines("a\n" + block + "\nc", false, path.c_str()));
  KR9SimTextFile::LineReader reader;
  {
    std::ofstream out(path);
    out << "a\n" << std::string(KR9SimTextFile::kMaxLineBytes + 1, 'x') << "\nc\n";
  }
  std::string error, line;
  ASSERT_TRUE(reader.Open(path, "", &error)) << error;
  EXPECT_TRUE(reader.Next(&line));
  EXPECT_FALSE(reader.TooLong());
  EXPECT_FALSE(reader.Next(&line));
  EXPECT_TRUE(reader.TooLong());
  EXPECT_EQ(2, reader.LineNumber());
  EXPECT_FALSE(reader.Next(&line));
  std::remove(path.c_str());
}

}  // namespace
