/*
 * Runs one parametrised check over a table of paths. Each row gives a path, the separator byte to
 * split on, and the expected directory, directory with separator, stem and path without extension.
 * SplitsThePath builds a CFileName from the first two fields and compares all four parts.
 */
#include <gtest/gtest.h>

#include "base/file_name.h"

namespace velmora {
namespace {

struct FileNameCase {
  std::string path;
  char separator;
  std::string directory;
  std::string directoryWithSeparator;
  std::string stem;
  std::string pathWithoutExtension;
};

class FileNameParts : public testing::TestWithParam<FileNameCase> {};

TEST_P(FileNameParts, SplitsThePath) {
  const FileNameCase& expected = GetParam();
  const CFileName name(expected.path, expected.separator);
  EXPECT_EQ(name.directory(), expected.directory) << expected.path;
  EXPECT_EQ(name.directoryWithSeparator(), expected.directoryWithSeparator) << expected.path;
  EXPECT_EQ(name.stem(), expected.stem) << expected.path;
  EXPECT_EQ(name.pathWithoutExtension(), expected.pathWithoutExtension) << expected.path;
}

// Only the last extension is dropped, so archive.tar.gz gives archive.tar, and a dot inside the
// directory is not an extension. A trailing separator leaves an empty stem, and with '/' as the
// separator a backslash is an ordinary byte.
const FileNameCase kCases[] = {
    {"C:\\games\\velmora.exe", '\\', "C:\\games", "C:\\games\\", "velmora", "C:\\games\\velmora"},
    {"velmora.exe", '\\', "", "", "velmora", "velmora"},
    {"archive.tar.gz", '\\', "", "", "archive.tar", "archive.tar"},
    {"dir.d\\name", '\\', "dir.d", "dir.d\\", "name", "dir.d\\name"},
    {"dir\\", '\\', "dir", "dir\\", "", "dir\\"},
    {"", '\\', "", "", "", ""},
    // Shift_JIS: 0x83 0x5C is one character, its second byte is no separator.
    {"\x83\x5C.pfs", '\\', "", "", "\x83\x5C", "\x83\x5C"},
    {"bg\\\x83\x5C\\room.png", '\\', "bg\\\x83\x5C", "bg\\\x83\x5C\\", "room",
     "bg\\\x83\x5C\\room"},
    {"bg\\\x81", '\\', "bg", "bg\\", "\x81", "bg\\\x81"},
    // Disk paths: "/" and plain bytes, so a UTF-8 name never hides a separator.
    {"/usr/games/velmora", '/', "/usr/games", "/usr/games/", "velmora", "/usr/games/velmora"},
    {"/velmora", '/', "", "", "velmora", "velmora"},
    {"\xE3\x81\x82\xE3\x82/game.bin", '/', "\xE3\x81\x82\xE3\x82", "\xE3\x81\x82\xE3\x82/", "game",
     "\xE3\x81\x82\xE3\x82/game"},
    {"a\\b/c.d", '/', "a\\b", "a\\b/", "c", "a\\b/c"},
};

// ValuesIn instantiates SplitsThePath once for each row of kCases.
INSTANTIATE_TEST_SUITE_P(Cases, FileNameParts, testing::ValuesIn(kCases));

}  // namespace
}  // namespace velmora
