// Files written in pieces appear only when complete; an abandoned one leaves the old file alone
// and no temporary file behind; the writer reports each failing path once.
#include "files/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_directory.h"

namespace velmora {
namespace {

// Reads in binary mode, so the result compares byte for byte with what the test wrote.
std::string contentsOf(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream text;
  text << stream.rdbuf();
  return text.str();
}

TEST(AtomicFile, AppearsOnlyWhenCommittedAndCreatesItsDirectories) {
  TemporaryDirectory directory;
  const std::string path = directory.path() + "/new/dir/file.bin";
  CAtomicFile file;
  std::string reason;
  // open, write and commit return false on success. On failure, reason holds the text that the
  // assertion prints.
  ASSERT_FALSE(file.open(path, reason)) << reason;
  ASSERT_FALSE(file.write("abc", 3, reason)) << reason;
  ASSERT_FALSE(file.write("de", 2, reason)) << reason;
  // After two writes the target path still does not exist, so the written bytes are held aside
  // until commit.
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_FALSE(file.commit(reason)) << reason;
  EXPECT_EQ(contentsOf(path), "abcde");
  // After commit the contents are in place and no path + ".tmp" file is left beside them.
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(AtomicFile, AnAbandonedFileKeepsTheOldOneAndLeavesNoTemporaryFile) {
  TemporaryDirectory directory;
  const std::string path = directory.write("kept.bin", "old");
  {
    CAtomicFile file;
    std::string reason;
    ASSERT_FALSE(file.open(path, reason)) << reason;
    ASSERT_FALSE(file.write("new", 3, reason)) << reason;
  }
  EXPECT_EQ(contentsOf(path), "old");
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(SavedFileWriter, ReportsEachFailingPathOnce) {
  TemporaryDirectory directory;
  // A directory below a regular file can never be created, whoever runs the test.
  directory.write("plain-file", "x");
  std::vector<std::string> reports;
  CSavedFileWriter writer;
  // The callback collects report lines instead of printing them, so the test can count them.
  writer.setReport([&](const std::string& line) { reports.push_back(line); });
  const CMemory bytes = CMemory::copyOf("abc", 3);
  const std::string first = directory.path() + "/plain-file/a.dat";
  const std::string second = directory.path() + "/plain-file/b.dat";
  // writer.write returns true on failure. The repeated write to the first path adds no second
  // report, because reports are kept per path.
  EXPECT_TRUE(writer.write(first, bytes));
  EXPECT_TRUE(writer.write(first, bytes));
  EXPECT_TRUE(writer.write(second, bytes));
  // The successful write adds no report, so three failed writes give exactly two lines.
  EXPECT_FALSE(writer.write(directory.path() + "/fine.dat", bytes));
  ASSERT_EQ(reports.size(), 2u);
  // rfind(prefix, 0) == 0 checks that the line starts with the prefix. The reason after the colon
  // depends on the system and is not compared.
  EXPECT_EQ(reports[0].rfind("velmora: cannot write \"" + first + "\": ", 0), 0u) << reports[0];
  EXPECT_EQ(reports[1].rfind("velmora: cannot write \"" + second + "\": ", 0), 0u) << reports[1];
}

}  // namespace
}  // namespace velmora
