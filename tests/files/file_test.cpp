/*
 * Tests CFile on disk files. open returns false on success and accepts backslash names, seek takes
 * origins 0, 1 and 2, and calls on a closed file fail. clone(true) shares the stream and position;
 * clone(false) is closed.
 */
#include "files/file.h"

#include "files/pack_fixture.h"

namespace velmora {
namespace {

using testing::PackFixture;

class FileTest : public PackFixture {};

TEST_F(FileTest, ReadsSeeksAndReportsSize) {
  writeFile("data.bin", "0123456789");
  CFile file;
  ASSERT_FALSE(file.open("data.bin"));
  EXPECT_EQ(file.name(), "data.bin");
  EXPECT_EQ(file.size(), 10);
  char buffer[4];
  ASSERT_EQ(file.read(buffer, 4), 4u);
  EXPECT_EQ(file.size(), 10);
  EXPECT_EQ(file.tell(), 4);  // size() keeps the position
  // From the end of 10 bytes, -2 gives position 8, leaving "89".
  EXPECT_EQ(file.seek(-2, 2), 0);
  EXPECT_EQ(readRest(file), "89");
  EXPECT_EQ(file.seek(3, 0), 0);
  // 3, then +2 relative, gives 5.
  EXPECT_EQ(file.seek(2, 1), 0);
  EXPECT_EQ(file.tell(), 5);
  // 7 is not an origin, so seek fails.
  EXPECT_EQ(file.seek(0, 7), -1);
  EXPECT_EQ(file.close(), 0);
  EXPECT_EQ(file.name(), "");
  EXPECT_EQ(file.close(), -1);
  EXPECT_EQ(file.read(buffer, 4), 0u);
  EXPECT_EQ(file.tell(), -1);
  EXPECT_EQ(file.size(), -1);
  EXPECT_EQ(file.seek(0, 0), -1);
}

TEST_F(FileTest, OpensWithBackslashesAndRefusesDirectoriesAndMissingFiles) {
  writeFile("dir/sub/file.txt", "x");
  CFile file;
  EXPECT_FALSE(file.open("dir\\sub\\file.txt"));
  // A directory does not open and leaves the file closed.
  EXPECT_TRUE(file.open("dir"));
  EXPECT_FALSE(file.isOpen());
  EXPECT_TRUE(file.open("dir\\missing.txt"));
  EXPECT_TRUE(file.open(""));
}

TEST_F(FileTest, CloneWithStateSharesStreamAndPosition) {
  writeFile("data.bin", "abcdef");
  CFile file;
  ASSERT_FALSE(file.open("data.bin"));
  auto copy = file.clone(true);
  EXPECT_EQ(copy->name(), "data.bin");
  char byte;
  ASSERT_EQ(copy->read(&byte, 1), 1u);
  // Reading through the clone moved the source's position too.
  EXPECT_EQ(file.tell(), 1);
  EXPECT_EQ(file.close(), 0);
  EXPECT_EQ(readRest(*copy), "bcdef");
  auto fresh = file.clone(false);
  EXPECT_FALSE(fresh->isOpen());
}

}  // namespace
}  // namespace velmora
