/*
 * Tests CVelmoraPackFile, which opens a game file name from a loose disk file first and otherwise
 * from an entry in an archive. It also tests the process-wide CArchiveIndex, which holds mounted
 * archives and names known to be missing until clearCache empties both. Entry names use
 * backslashes. A name with a directory part can come from the main pack, from an archive named
 * after a leading directory prefix, or from that archive's numbered patch files, and the tests fix
 * which one wins. Once a file is open, its size, position and seeks are relative to its entry and
 * never leave it.
 */
#include "files/pack_file.h"

#include "files/archive_index.h"
#include "files/pack_fixture.h"

namespace velmora {
namespace {

using testing::PackFixture;

class PackFileTest : public PackFixture {
 protected:
  // Opens `name` and returns its whole contents, or "<missing>".
  static std::string contentsOf(const std::string& name) {
    CVelmoraPackFile file;
    if (file.open(name)) return "<missing>";
    return readRest(file);
  }
  // Returns the archive the entry was read from, which is empty for a loose file.
  static std::string archiveOf(const std::string& name) {
    CVelmoraPackFile file;
    if (file.open(name)) return "<missing>";
    return file.archivePath();
  }
};

TEST_F(PackFileTest, LooseFileWinsOverArchiveEntry) {
  writeArchive("root.pfs", ArchiveFormat::Pf2, {{"system.ini", "packed"}});
  writeFile("system.ini", "loose");
  CVelmoraPackFile file;
  ASSERT_FALSE(file.open("system.ini"));
  EXPECT_EQ(readRest(file), "loose");
  EXPECT_EQ(file.archivePath(), "");
  // A loose file gets a header covering the whole file: offset 0 and size 5 for "loose".
  EXPECT_EQ(file.header().offset, 0u);
  EXPECT_EQ(file.header().size, 5u);
  EXPECT_EQ(file.size(), 5);
}

TEST_F(PackFileTest, SlashAndBackslashNamesOpenTheSameFile) {
  writeArchive("root.pfs", ArchiveFormat::Pf1, {{"bg\\room.png", "room"}});
  writeFile("ev/cg.png", "cg");
  for (const char* name : {"bg/room.png", "bg\\room.png"}) {
    // Both spellings reach the entry stored with "\\".
    EXPECT_EQ(contentsOf(name), "room") << name;
    EXPECT_EQ(archiveOf(name), "root.pfs") << name;
  }
  EXPECT_EQ(contentsOf("ev\\cg.png"), "cg");
  EXPECT_EQ(contentsOf("ev/cg.png"), "cg");
}

TEST_F(PackFileTest, ArchiveLookupIsCaseSensitiveButLooseLookupIsNot) {
  writeArchive("root.pfs", ArchiveFormat::Pf3, {{"Bg\\Room.png", "room"}});
  writeFile("Data/File.TXT", "loose");
  // Archive names compare exactly, so lower case misses "Bg\\Room.png". Loose files go through the
  // case-ignoring disk lookup.
  EXPECT_EQ(contentsOf("bg\\room.png"), "<missing>");
  EXPECT_EQ(contentsOf("Bg\\Room.png"), "room");
  EXPECT_EQ(contentsOf("data\\file.txt"), "loose");
  EXPECT_EQ(contentsOf("DATA/FILE.txt"), "loose");
}

TEST_F(PackFileTest, KnownMissingNameIsNotSearchedAgainUntilCacheIsCleared) {
  CVelmoraPackFile file;
  EXPECT_TRUE(file.open("se/none.ogg"));
  // The miss is recorded under the name's backslash form.
  EXPECT_EQ(CArchiveIndex::instance().knownMissing.count("se\\none.ogg"), 1u);

  // The archive appears afterwards: it is not mounted while the name is known to be missing.
  writeArchive("se.pfs", ArchiveFormat::Pf0, {{"none.ogg", "ogg"}});
  EXPECT_TRUE(file.open("se\\none.ogg"));
  // The name is known to be missing, so neither "se" nor "se.pfs" is tried and nothing is mounted.
  EXPECT_EQ(mounted("se"), nullptr);
  EXPECT_EQ(mounted("se.pfs"), nullptr);

  CArchiveIndex::instance().clearCache();
  // After clearCache the search runs again and mounts se.pfs.
  ASSERT_FALSE(file.open("se\\none.ogg"));
  EXPECT_EQ(file.archivePath(), "se.pfs");
  EXPECT_EQ(readRest(file), "ogg");
}

TEST_F(PackFileTest, NameWithoutSeparatorIsNotRememberedAsMissing) {
  CVelmoraPackFile file;
  EXPECT_TRUE(file.open("none.ogg"));
  // A name without a directory part is not recorded as missing.
  EXPECT_TRUE(CArchiveIndex::instance().knownMissing.empty());
}

TEST_F(PackFileTest, SubdirectoryArchivesAreTriedAfterTheMainArchive) {
  writeArchive("root.pfs", ArchiveFormat::Pf2, {{"voice\\ch01\\main.ogg", "from root"}});
  writeArchive("voice.pfs", ArchiveFormat::Pf1,
               {{"ch01\\main.ogg", "from voice.pfs"}, {"ch01\\both.ogg", "from voice.pfs"}});
  writeArchive("voice.pfs.001", ArchiveFormat::Pf0, {{"ch01\\patched.ogg", "voice patch"}});
  writeArchive("voice/ch01.pfs", ArchiveFormat::Pf3,
               {{"both.ogg", "from ch01.pfs"}, {"own.ogg", "from ch01.pfs"}});
  writeArchive("voice/ch01.pfs.000", ArchiveFormat::Pf2, {{"own.ogg", "ch01 patch"}});

  // The main archive is searched first, so its main.ogg wins over voice.pfs.
  EXPECT_EQ(contentsOf("voice\\ch01\\main.ogg"), "from root");
  // both.ogg is in voice.pfs and in ch01.pfs. The shorter prefix "voice" is mounted first, so
  // voice.pfs wins.
  EXPECT_EQ(contentsOf("voice\\ch01\\both.ogg"), "from voice.pfs");
  // patched.ogg exists only in the patch file voice.pfs.001, which is searched along with
  // voice.pfs.
  EXPECT_EQ(archiveOf("voice/ch01/patched.ogg"), "voice.pfs.001");
  EXPECT_EQ(contentsOf("voice\\ch01\\patched.ogg"), "voice patch");
  // Not in voice.pfs: the longer prefix voice\ch01 is mounted as voice\ch01.pfs, with its own
  // patch series.
  EXPECT_EQ(contentsOf("voice\\ch01\\own.ogg"), "ch01 patch");
  // The archive path is built from the backslash name, and the patch's own.ogg wins over the one
  // in ch01.pfs.
  EXPECT_EQ(archiveOf("voice\\ch01\\own.ogg"), "voice\\ch01.pfs.000");
  EXPECT_NE(mounted("voice\\ch01.pfs"), nullptr);
}

TEST_F(PackFileTest, MountedArchivesAreSearchedBeforeMountingShorterPrefixes) {
  writeArchive("voice.pfs", ArchiveFormat::Pf1, {{"ch01\\a.ogg", "from voice.pfs"}});
  writeArchive("voice/ch01.pfs", ArchiveFormat::Pf1, {{"a.ogg", "from ch01.pfs"}});
  CVelmoraPackFile mounter;
  // mountMain mounts voice\\ch01.pfs ahead of any lookup; false means success.
  ASSERT_FALSE(mounter.mountMain("voice\\ch01.pfs"));
  EXPECT_EQ(contentsOf("voice\\ch01\\a.ogg"), "from ch01.pfs");
  // The entry is found in the already-mounted archive, so voice.pfs is never mounted.
  EXPECT_EQ(mounted("voice.pfs"), nullptr);

  CArchiveIndex::instance().clearCache();
  // With nothing mounted, the shorter prefix "voice" is tried first again.
  EXPECT_EQ(contentsOf("voice\\ch01\\a.ogg"), "from voice.pfs");
}

TEST_F(PackFileTest, ArchivePathWithoutExtensionIsTriedBeforeThePfsName) {
  writeArchive("se", ArchiveFormat::Pf1, {{"a.ogg", "bare"}});
  writeArchive("se.pfs", ArchiveFormat::Pf1, {{"a.ogg", "pfs"}});
  // The bare path "se" is tried before "se.pfs", and once the entry is found se.pfs is never
  // mounted.
  EXPECT_EQ(contentsOf("se\\a.ogg"), "bare");
  EXPECT_EQ(mounted("se.pfs"), nullptr);
}

TEST_F(PackFileTest, MissingMainArchiveFallsThroughToSubdirectoryArchives) {
  // The main pack path names a missing file, so lookup moves on to the prefix archive bgm.pfs.
  setPackPath("does-not-exist.pfs");
  writeArchive("bgm.pfs", ArchiveFormat::Pf2, {{"title.ogg", "title"}});
  EXPECT_EQ(contentsOf("bgm\\title.ogg"), "title");
  EXPECT_EQ(mounted("does-not-exist.pfs"), nullptr);
}

TEST_F(PackFileTest, PositionsAreRelativeToTheEntry) {
  writeArchive("root.pfs", ArchiveFormat::Pf1,
               {{"a.txt", "AAAA"}, {"b.txt", "0123456789abcdef"}, {"c.txt", "CCCC"}});
  CVelmoraPackFile file;
  ASSERT_FALSE(file.open("b.txt"));
  EXPECT_EQ(file.size(), 16);
  EXPECT_EQ(file.tell(), 0);

  // Reading 10 bytes at size - 4 returns the 4 that are left.
  char buffer[10];
  ASSERT_EQ(file.seek(12, 0), 0);
  // Position 12 of 16 leaves 4 bytes. The next read returns 0, and the position stays at 16.
  EXPECT_EQ(file.read(buffer, sizeof buffer), 4u);
  EXPECT_EQ(std::string(buffer, 4), "cdef");
  EXPECT_EQ(file.read(buffer, sizeof buffer), 0u);
  EXPECT_EQ(file.tell(), 16);

  // From the end, -6 gives 10; then -8 relative gives 2, and reading 3 bytes returns "234".
  ASSERT_EQ(file.seek(-6, 2), 0);
  EXPECT_EQ(file.tell(), 10);
  ASSERT_EQ(file.seek(-8, 1), 0);
  EXPECT_EQ(file.tell(), 2);
  EXPECT_EQ(file.read(buffer, 3), 3u);
  EXPECT_EQ(std::string(buffer, 3), "234");
}

// Seeks never leave the entry: absolute seeks are clamped to it and relative seeks that would
// leave it are ignored, so no read returns bytes of a neighbouring entry.
TEST_F(PackFileTest, SeeksStayInsideTheEntry) {
  writeArchive("root.pfs", ArchiveFormat::Pf0,
               {{"a.txt", "AAAA"}, {"b.txt", "0123456789"}, {"c.txt", "CCCC"}});
  struct Case {
    std::int64_t start;
    std::int64_t offset;
    int origin;
    std::int64_t expectedPosition;
  };
  // Entry "0123456789" (size 10), starting at 3. Absolute seeks clamp: 100 gives 10 and -5 gives
  // 0. From the end, 5 gives 10 and -3 gives 7. Relative seeks that would leave the entry are
  // ignored: 3+8 = 11 and 3-4 = -1 stay at 3, while 3+7 = 10 and 3-3 = 0 are taken. INT64_MAX and
  // INT64_MIN relative also stay at 3.
  const Case cases[] = {
      {3, 100, 0, 10}, {3, -5, 0, 0}, {3, INT64_MIN, 0, 0}, {3, INT64_MAX, 0, 10}, {3, 5, 2, 10},
      {3, -100, 2, 0}, {3, -3, 2, 7}, {3, INT64_MIN, 2, 0}, {3, -4, 1, 3},         {3, 8, 1, 3},
      {3, 7, 1, 10},   {3, -3, 1, 0}, {3, INT64_MAX, 1, 3}, {3, INT64_MIN, 1, 3}};
  for (const Case& c : cases) {
    CVelmoraPackFile file;
    ASSERT_FALSE(file.open("b.txt"));
    ASSERT_EQ(file.seek(c.start, 0), 0);
    // seek reports 0 even when it clamps or ignores the offset.
    EXPECT_EQ(file.seek(c.offset, c.origin), 0);
    EXPECT_EQ(file.tell(), c.expectedPosition) << "offset " << c.offset << " origin " << c.origin;
    const std::string rest = readRest(file);
    // Reading from the reported position returns only the rest of b.txt.
    EXPECT_EQ(rest, std::string("0123456789").substr(c.expectedPosition));
  }
}

TEST_F(PackFileTest, ClosedFileReportsFailure) {
  CVelmoraPackFile file;
  char byte;
  // A file that was never opened fails every call.
  EXPECT_EQ(file.read(&byte, 1), 0u);
  EXPECT_EQ(file.seek(0, 0), -1);
  EXPECT_EQ(file.tell(), -1);
  EXPECT_EQ(file.size(), -1);
  EXPECT_EQ(file.close(), -1);

  writeArchive("root.pfs", ArchiveFormat::Pf1, {{"a.txt", "abc"}});
  ASSERT_FALSE(file.open("a.txt"));
  EXPECT_EQ(file.name(), "a.txt");
  EXPECT_EQ(file.close(), 0);
  EXPECT_EQ(file.name(), "");
  // close clears the name and the archive path, and size then fails.
  EXPECT_EQ(file.archivePath(), "");
  EXPECT_EQ(file.size(), -1);
}

TEST_F(PackFileTest, CloneWithStateSharesTheStreamAndEntry) {
  writeArchive("root.pfs", ArchiveFormat::Pf2, {{"a.txt", "xx"}, {"b\\c.txt", "abcdef"}});
  CVelmoraPackFile file;
  ASSERT_FALSE(file.open("b/c.txt"));
  // The name is kept in backslash form even though it was opened with "/".
  EXPECT_EQ(file.name(), "b\\c.txt");
  auto copy = file.clone(true);
  // clone keeps the CVelmoraPackFile type.
  ASSERT_NE(std::dynamic_pointer_cast<CVelmoraPackFile>(copy), nullptr);
  EXPECT_EQ(copy->name(), "b\\c.txt");
  EXPECT_EQ(copy->size(), 6);
  char buffer[2];
  ASSERT_EQ(copy->read(buffer, 2), 2u);
  // The clone read 2 bytes and the source's position is now 2, so they share one position.
  EXPECT_EQ(file.tell(), 2);
  file.close();
  // The stream stays open for the clone after its source closed.
  EXPECT_EQ(readRest(*copy), "cdef");

  auto fresh = copy->clone(false);
  // clone(false) gives a closed file even from an open clone.
  EXPECT_EQ(fresh->tell(), -1);
  EXPECT_EQ(fresh->name(), "");
}

TEST_F(PackFileTest, FactoryCreatesEnginePackFiles) {
  CVelmoraPackFileFactory factory;
  EXPECT_NE(std::dynamic_pointer_cast<CVelmoraPackFile>(factory.create()), nullptr);
  CFileFactory plain;
  auto file = plain.create();
  // The plain factory's file is not a CPackFile.
  EXPECT_EQ(std::dynamic_pointer_cast<CPackFile>(file), nullptr);
}

TEST_F(PackFileTest, ReadGameFileReadsWholeEntries) {
  writeArchive("root.pfs", ArchiveFormat::Pf3, {{"script\\main.iet", "hello"}, {"empty", ""}});
  CMemory contents;
  // readGameFile returns false on success and fills contents with the whole entry. An empty entry
  // gives size 0, and a missing name returns true.
  ASSERT_FALSE(readGameFile("script/main.iet", contents));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(contents.data()), contents.size()), "hello");
  ASSERT_FALSE(readGameFile("empty", contents));
  EXPECT_EQ(contents.size(), 0u);
  EXPECT_TRUE(readGameFile("missing", contents));
}

}  // namespace
}  // namespace velmora
