/*
 * Tests the file commands: copy from the archive layer or the disk to a newly created path, delete
 * of a disk file, clear_cache, and unknown command names. It also tests createFileForWriting,
 * which builds every directory of a path. Each test runs in PackFixture's scratch directory with
 * root.pfs as the pack path. The calls show that runFileCommand passes its second and third
 * strings to copy and its fourth to delete. Results are FileCommandResult values;
 * fileCommandMessage returns the text for a failure and null for Done.
 */
#include "files/file_commands.h"

#include "files/create_file.h"
#include "files/pack_file.h"
#include "files/pack_fixture.h"

namespace velmora {
namespace {

using testing::PackFixture;

class FileCommandsTest : public PackFixture {};

TEST_F(FileCommandsTest, CopiesALargeEntryInBlocksToACreatedDirectory) {
  // Two and a half blocks, with a pattern that shows a misplaced block.
  std::string large(kCopyBlockSize * 5 / 2, '\0');
  // Byte 0 is 0 but byte 4096 is (28672 + 1) mod 256 = 1, so equal offsets in different 4096-byte
  // runs differ.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 + i / 4096);
  // The neighbouring entries a.txt and z.txt would show up in the copy if reads ran past the large
  // entry.
  writeArchive("root.pfs", ArchiveFormat::Pf2,
               {{"a.txt", "before"}, {"movie\\large.bin", large}, {"z.txt", "after"}});
  // The source uses "/" while the archive stores "\\". The destination mixes both separators, and
  // out/deep does not exist yet.
  EXPECT_EQ(runFileCommand("copy", "movie/large.bin", "out\\deep/copy.bin", ""),
            FileCommandResult::Done);
  const std::string copied = readFile("out/deep/copy.bin");
  EXPECT_EQ(copied.size(), large.size());
  // Comparing with == inside EXPECT_TRUE keeps a mismatch from printing megabytes of bytes.
  EXPECT_TRUE(copied == large);
}

TEST_F(FileCommandsTest, ReportsMissingSourceAndUncreatableDestination) {
  writeFile("src.txt", "source");
  writeFile("blocker", "a file where a directory is needed");
  EXPECT_EQ(copyGameFile("missing.txt", "dst.txt"), FileCommandResult::SourceMissing);
  // A missing source leaves no destination file behind.
  EXPECT_FALSE(std::filesystem::exists("dst.txt"));
  // "blocker" is a regular file, so no directory of that name can be made under it.
  EXPECT_EQ(copyGameFile("src.txt", "blocker/dst.txt"), FileCommandResult::DestinationNotCreated);
  EXPECT_STREQ(fileCommandMessage(FileCommandResult::SourceMissing), "ファイルが見つかりません。");
  EXPECT_STREQ(fileCommandMessage(FileCommandResult::DestinationNotCreated),
               "書き込み先ファイルが作成できません。");
  EXPECT_EQ(fileCommandMessage(FileCommandResult::Done), nullptr);
}

TEST_F(FileCommandsTest, DeletesDiskFilesSilently) {
  writeFile("save/Slot1.dat", "x");
  // The name differs from the disk only in case and separator, and delete still finds it.
  EXPECT_EQ(runFileCommand("delete", "", "", "save\\slot1.dat"), FileCommandResult::Done);
  EXPECT_FALSE(std::filesystem::exists("save/Slot1.dat"));
  // Deleting a file that is already gone still reports Done.
  EXPECT_EQ(runFileCommand("delete", "", "", "save\\slot1.dat"), FileCommandResult::Done);
}

TEST_F(FileCommandsTest, ClearCacheRereadsReplacedArchives) {
  writeArchive("root.pfs", ArchiveFormat::Pf1, {{"a.txt", "old"}});
  CVelmoraPackFile file;
  ASSERT_FALSE(file.open("a.txt"));
  EXPECT_EQ(readRest(file), "old");
  // sub\gone.txt has a directory part, so its failed lookup is remembered as missing.
  EXPECT_TRUE(file.open("sub\\gone.txt"));

  writeArchive("root.pfs", ArchiveFormat::Pf1, {{"a.txt", "new"}, {"sub\\gone.txt", "back"}});
  // The archive now holds the entry, but the cached index still answers, so the open still fails.
  EXPECT_TRUE(file.open("sub\\gone.txt"));
  // After clear_cache, the archive is read again and the remembered miss is forgotten.
  EXPECT_EQ(runFileCommand("clear_cache", "", "", ""), FileCommandResult::Done);
  ASSERT_FALSE(file.open("a.txt"));
  EXPECT_EQ(readRest(file), "new");
  EXPECT_FALSE(file.open("sub\\gone.txt"));
}

TEST_F(FileCommandsTest, UnknownCommandDoesNothing) {
  writeFile("keep.txt", "x");
  // "remove" is not a command, so even with every argument filled nothing is copied or deleted.
  EXPECT_EQ(runFileCommand("remove", "keep.txt", "copy.txt", "keep.txt"), FileCommandResult::Done);
  EXPECT_TRUE(std::filesystem::exists("keep.txt"));
  EXPECT_FALSE(std::filesystem::exists("copy.txt"));
}

class CreateFileTest : public PackFixture {};

TEST_F(CreateFileTest, CreatesEveryDirectoryOfThePath) {
  UniqueFile file;
  // Mixed separators still give three nested directories. The open FILE* goes to file, and false
  // means success.
  ASSERT_FALSE(createFileForWriting("save\\slot/1\\data.dat", &file));
  ASSERT_NE(file, nullptr);
  std::fputs("written", file.get());
  // The file is reset before it is read back, so the written bytes are on disk.
  file.reset();
  EXPECT_EQ(readFile("save/slot/1/data.dat"), "written");
  // Without a receiver the file is created and closed.
  EXPECT_FALSE(createFileForWriting("other/empty.dat"));
  EXPECT_TRUE(std::filesystem::exists("other/empty.dat"));
}

TEST_F(CreateFileTest, ShiftJisTrailByteIsNotASeparator) {
  // "表" ends in 0x5C: the directory is "表示", not "\x95".
  const std::string directory = "\x95\x5C\x8E\xA6";
  ASSERT_FALSE(createFileForWriting(directory + "\\a.dat"));
  EXPECT_TRUE(std::filesystem::is_directory(directory));
  // No directory named by the lead byte alone is created.
  EXPECT_FALSE(std::filesystem::exists("\x95"));
  EXPECT_TRUE(std::filesystem::exists(directory + "/a.dat"));
}

TEST_F(CreateFileTest, Utf8NamesAreNotSteppedAsShiftJis) {
  // The UTF-8 bytes E3 81 82 ("あ") would swallow the following "\" if read as Shift_JIS.
  const std::string directory = "\xE3\x81\x82";
  ASSERT_FALSE(createFileForWriting(directory + "\\a.dat"));
  // a.dat lands inside the three-byte UTF-8 directory.
  EXPECT_TRUE(std::filesystem::exists(directory + "/a.dat"));
}

TEST_F(CreateFileTest, FailsWhenADirectoryCannotBeMade) {
  writeFile("blocker", "file");
  // Both calls fail: one path runs through a regular file, and the other ends in a separator with
  // no file name.
  EXPECT_TRUE(createFileForWriting("blocker\\a.dat"));
  EXPECT_TRUE(createFileForWriting("dir-only/"));
}

}  // namespace
}  // namespace velmora
