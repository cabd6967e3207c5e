/*
 * Tests the layer that maps game path names onto the real disk. It covers UTF-8 checking, turning
 * backslashes into slashes without splitting Shift_JIS double-byte characters, and CP932 to UTF-8
 * conversion. It also covers resolveDiskPath, which matches each path component while ignoring
 * letter case. DiskPathTest cases run in PackFixture's scratch directory: they create files with
 * writeFile, then check which on-disk spelling a request resolves to. Shift_JIS names are also
 * found when the disk stores them in UTF-8, and CFile::open uses the same resolution.
 */
#include "files/disk_path.h"

#include "files/file.h"
#include "files/pack_fixture.h"

namespace velmora {
namespace {

using testing::PackFixture;

// "表示" in Shift_JIS: the first character's trail byte is 0x5C, the byte of "\".
const std::string kShiftJisName = "\x95\x5C\x8E\xA6";
const std::string kUtf8Name = "\xE8\xA1\xA8\xE7\xA4\xBA";  // "表示" in UTF-8

TEST(Utf8Validity, AcceptsWellFormedTextOnly) {
  struct Case {
    std::string text;
    bool valid;
  };
  // The well-formed four-byte case shows that sequences longer than three bytes pass. The
  // Shift_JIS name fails because it is not valid UTF-8.
  const Case cases[] = {
      {"", true},
      {"plain/ascii\\path", true},
      {kUtf8Name, true},
      {"\xF0\x9F\x8E\xB5", true},
      {kShiftJisName, false},
      {"\xC0\xAF", false},          // overlong "/"
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xE3\x81", false},          // cut short
      {"\x80", false},
  };
  // Streaming c.text names the failing case in the test output.
  for (const Case& c : cases) EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
}

TEST(DiskSeparators, BackslashesBecomeSlashesExceptShiftJisTrailBytes) {
  EXPECT_EQ(toDiskSeparators("bg\\room.png"), "bg/room.png");
  EXPECT_EQ(toDiskSeparators("a/b\\c"), "a/b/c");
  // UTF-8 bytes are never taken for Shift_JIS lead bytes.
  EXPECT_EQ(toDiskSeparators(kUtf8Name + "\\a"), kUtf8Name + "/a");
  // 0x95 acts as a lead byte, so the 0x5C after it stays inside the character and only the final
  // backslash becomes "/".
  EXPECT_EQ(toDiskSeparators(kShiftJisName + "\\a"), kShiftJisName + "/a");
  // A leading backslash has no lead byte before it, so it is converted.
  EXPECT_EQ(toDiskSeparators("\\" + kShiftJisName), "/" + kShiftJisName);
}

TEST(ShiftJisConversion, ConvertsCodePage932) {
  std::string utf8;
  // shiftJisToUtf8 returns true on success, and the ASCII ".txt" passes through unchanged.
  ASSERT_TRUE(shiftJisToUtf8(kShiftJisName + ".txt", utf8));
  EXPECT_EQ(utf8, kUtf8Name + ".txt");
  // A lead byte without its trail byte is not valid CP932.
  EXPECT_FALSE(shiftJisToUtf8("\x95", utf8));
}

class DiskPathTest : public PackFixture {};

TEST_F(DiskPathTest, FindsNamesIgnoringLetterCase) {
  writeFile("Data/Sub/File.TXT", "x");
  EXPECT_EQ(resolveDiskPath("Data\\Sub\\File.TXT"), "Data/Sub/File.TXT");
  EXPECT_EQ(resolveDiskPath("data\\sub\\file.txt"), "Data/Sub/File.TXT");
  EXPECT_EQ(resolveDiskPath("DATA/SUB/file.Txt"), "Data/Sub/File.TXT");
  // The leading "./" is kept and the doubled slash collapses. Each existing component takes its
  // spelling from the disk.
  EXPECT_EQ(resolveDiskPath("./data//sub/file.txt"), "./Data/Sub/File.TXT");
  // Once a component is not found, the rest of the path stays as given, with only its separators
  // converted.
  EXPECT_EQ(resolveDiskPath("data\\missing.txt"), "data/missing.txt");
  EXPECT_EQ(resolveDiskPath(""), "");
}

TEST_F(DiskPathTest, PrefersAnExactMatchAndThenTheSmallestSpelling) {
  writeFile("a.txt", "lower");
  writeFile("A.TXT", "upper");
  writeFile("A.txt", "mixed");
  EXPECT_EQ(resolveDiskPath("a.txt"), "a.txt");
  // No file is spelled exactly "a.Txt", so the smallest byte string among the case-insensitive
  // matches wins. "A.TXT" beats "A.txt" because 'T' (0x54) sorts before 't' (0x74), and both beat
  // "a.txt" because 'A' sorts before 'a'.
  EXPECT_EQ(resolveDiskPath("a.Txt"), "A.TXT");
}

TEST_F(DiskPathTest, DirectoriesMatchOnlyDirectoriesOnTheWay) {
  writeFile("voice", "a file named like the directory");
  writeFile("VOICE/a.ogg", "ogg");
  // The regular file "voice" also matches, ignoring case, but a middle component only accepts a
  // directory, so "VOICE" is chosen.
  EXPECT_EQ(resolveDiskPath("voice\\a.ogg"), "VOICE/a.ogg");
}

TEST_F(DiskPathTest, ShiftJisNamesAreAlsoFoundInUtf8) {
  writeFile(kUtf8Name + "/Readme.txt", "converted");
  // The Shift_JIS directory name is converted to find the UTF-8 directory, and "readme" is matched
  // to "Readme".
  EXPECT_EQ(resolveDiskPath(kShiftJisName + "\\readme.txt"), kUtf8Name + "/Readme.txt");
  CFile file;
  ASSERT_FALSE(file.open(kShiftJisName + "\\README.TXT"));
  EXPECT_EQ(readRest(file), "converted");
  // The name as stored on disk keeps the name given to open.
  EXPECT_EQ(file.name(), kShiftJisName + "\\README.TXT");
}

TEST_F(DiskPathTest, RawShiftJisNamesOnDiskAreFoundToo) {
  writeFile(kShiftJisName + ".txt", "raw");
  // When the disk stores the raw Shift_JIS bytes, the name is found without conversion.
  EXPECT_EQ(resolveDiskPath(kShiftJisName + ".txt"), kShiftJisName + ".txt");
}

TEST_F(DiskPathTest, AbsolutePathsKeepTheirRoot) {
  writeFile("Dir/File.txt", "x");
  const std::string absolute = std::filesystem::current_path().string();
  // The root taken from current_path, the fixture's scratch directory, is kept as given. Only the
  // components below it are matched.
  EXPECT_EQ(resolveDiskPath(absolute + "/dir/file.txt"), absolute + "/Dir/File.txt");
}

}  // namespace
}  // namespace velmora
