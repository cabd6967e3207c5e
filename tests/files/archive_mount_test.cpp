/*
 * Checks that pack archives in each of the four formats mount from a plain file or from inside an
 * executable, and that every registered entry reads back byte for byte. Archives come from the
 * fixture's buildArchive or writeArchive, are written to disk, are mounted or opened through
 * CVelmoraPackFile, and the registered entry table is inspected with `mounted`. CArchiveIndex
 * caches each mounted path, so cases that rewrite root.pfs clear the cache first; otherwise the
 * earlier table is reused. Truncated, corrupt or foreign files must yield only intact entries.
 * mountMain, open and listEntries return false on success.
 */
#include <cstring>

#include "files/archive_index.h"
#include "files/pack_file.h"
#include "files/pack_fixture.h"
#include "velmora/archive_key.h"

namespace velmora {
namespace {

using testing::PackFixture;
using testing::u32Bytes;

const ArchiveFormat kFormats[] = {ArchiveFormat::Pf0, ArchiveFormat::Pf1, ArchiveFormat::Pf2,
                                  ArchiveFormat::Pf3};

// The entries cover a backslash directory separator, binary data with an embedded zero byte (hence
// the explicit length 7), an empty entry, and a name given as raw bytes.
const std::map<std::string, std::string> kEntries = {
    {"a.txt", "first entry"},
    {"bg\\room.png", std::string("\x89PNG\0\x01\x02", 7)},
    {"empty.dat", ""},
    {"\x95\x5C\x8E\xA6.txt", "Shift_JIS name with a 0x5C trail byte"},
};

// How an archive can sit inside a larger file.
enum class Placement { Plain, ExecutableOffset28, ExecutableTrailer, ElfTrailer };

// Wraps an archive the way it is found in an executable: after a header and some code, with its
// start stored at offset 28 or in the last 4 bytes.
std::string placeArchive(Placement placement, ArchiveFormat format,
                         const std::map<std::string, std::string>& entries) {
  // For executables the archive is placed after a 200-byte prefix padded with 0x90. The start,
  // 200, is stored either at offset 28 or in the file's last 4 bytes, with offset 28 zeroed in
  // that case.
  if (placement == Placement::Plain) return buildArchive(format, entries);
  std::string prefix = placement == Placement::ElfTrailer ? std::string(
                                                                "\x7F"
                                                                "ELF",
                                                                4)
                                                          : "MZ";
  prefix.resize(200, '\x90');
  const auto base = static_cast<std::uint32_t>(prefix.size());
  if (placement == Placement::ExecutableOffset28) {
    prefix.replace(28, 4, u32Bytes(base));
  } else {
    prefix.replace(28, 4, u32Bytes(0));
  }
  // `base` is passed to buildArchive so the archive is built for a start 200 bytes into the file.
  std::string file = prefix + buildArchive(format, entries, base);
  if (placement != Placement::ExecutableOffset28) file += u32Bytes(base);
  return file;
}

class ArchiveMountTest : public PackFixture {
 protected:
  // Every registered entry of `archivePath` must read back exactly the bytes of `expected`.
  static void expectEntriesReadBack(const std::string& archivePath,
                                    const std::map<std::string, std::string>& expected) {
    // The loop walks the mounted table rather than `expected`, so it checks only the entries that
    // survived; callers check counts separately.
    const EntryTable* table = mounted(archivePath);
    ASSERT_NE(table, nullptr);
    for (const auto& [name, header] : *table) {
      auto original = expected.find(name);
      ASSERT_NE(original, expected.end()) << "unexpected entry " << name;
      CVelmoraPackFile file;
      ASSERT_FALSE(file.open(name));
      EXPECT_EQ(readRest(file), original->second) << name;
    }
  }
};

// Each of the 16 format and placement pairs is mounted, counted, read back and listed, and the
// listing must start with "a.txt".
TEST_F(ArchiveMountTest, EveryFormatAndPlacementMountsAndReadsBack) {
  const Placement placements[] = {Placement::Plain, Placement::ExecutableOffset28,
                                  Placement::ExecutableTrailer, Placement::ElfTrailer};
  for (ArchiveFormat format : kFormats) {
    for (Placement placement : placements) {
      SCOPED_TRACE(::testing::Message() << "format " << static_cast<int>(format) << " placement "
                                        << static_cast<int>(placement));
      CArchiveIndex::instance().clearCache();
      writeFile("root.pfs", placeArchive(placement, format, kEntries));
      CVelmoraPackFile file;
      ASSERT_FALSE(file.mountMain("root.pfs"));
      ASSERT_EQ(mounted("root.pfs")->size(), kEntries.size());
      expectEntriesReadBack("root.pfs", kEntries);
      std::vector<std::string> names;
      ASSERT_FALSE(file.listEntries("root.pfs", names));
      EXPECT_EQ(names.size(), kEntries.size());
      EXPECT_EQ(names.front(), "a.txt");
    }
  }
}

TEST_F(ArchiveMountTest, Pf3IndexIsScrambledWithTheArchiveKey) {
  const std::string archive = buildArchive(ArchiveFormat::Pf3, {{"secret.txt", "plain"}});
  // The entry name must not appear in the clear, while the entry data does.
  EXPECT_EQ(archive.find("secret.txt"), std::string::npos);
  // The first index byte is the low byte of the index table count 0, scrambled by key byte 0.
  EXPECT_EQ(static_cast<std::uint8_t>(archive[7]), kArchiveKey[0]);
  EXPECT_NE(archive.find("plain"), std::string::npos);
}

TEST_F(ArchiveMountTest, EmptyPf0ArchiveMountsWithoutEntries) {
  writeArchive("root.pfs", ArchiveFormat::Pf0, {});
  // An empty pf0 archive is only the signature and a zero 4-byte count, 7 bytes in all, and it
  // still mounts with an empty table.
  EXPECT_EQ(readFile("root.pfs"), std::string("pf0\0\0\0\0", 7));
  CVelmoraPackFile file;
  EXPECT_FALSE(file.mountMain("root.pfs"));
  ASSERT_NE(mounted("root.pfs"), nullptr);
  EXPECT_TRUE(mounted("root.pfs")->empty());
}

TEST_F(ArchiveMountTest, UnknownSignatureIsRejectedWhereverTheArchiveStarts) {
  const Placement placements[] = {Placement::Plain, Placement::ExecutableOffset28,
                                  Placement::ExecutableTrailer, Placement::ElfTrailer};
  for (Placement placement : placements) {
    CArchiveIndex::instance().clearCache();
    std::string file = placeArchive(placement, ArchiveFormat::Pf1, {{"a.txt", "a"}});
    // This changes the digit of the "pf1" signature, leaving an unknown signature wherever the
    // archive starts.
    file[file.find("pf1") + 2] = '4';
    writeFile("root.pfs", file);
    CVelmoraPackFile pack;
    EXPECT_TRUE(pack.mountMain("root.pfs")) << static_cast<int>(placement);
    // A rejected archive stays registered (empty) and is not read again.
    ASSERT_NE(mounted("root.pfs"), nullptr);
    EXPECT_TRUE(mounted("root.pfs")->empty());
    // The second mount succeeds from the cache without reading the file again, and the entry still
    // cannot be opened.
    EXPECT_FALSE(pack.mountMain("root.pfs"));
    EXPECT_TRUE(pack.open("a.txt"));
  }
}

TEST_F(ArchiveMountTest, ShortOrForeignFilesAreNotArchives) {
  // Each of these is too short to hold a signature and count, or carries an executable header
  // without a usable archive start; all must fail to mount.
  const std::string contents[] = {"",
                                  "p",
                                  "pf",
                                  "MZ",
                                  std::string("\x7F"
                                              "ELF",
                                              4),
                                  "pf0",
                                  "pf1",
                                  "pf2\x05",
                                  "ELF?",
                                  "MZ" + std::string(40, '\0')};
  for (const std::string& bytes : contents) {
    CArchiveIndex::instance().clearCache();
    writeFile("root.pfs", bytes);
    CVelmoraPackFile pack;
    EXPECT_TRUE(pack.mountMain("root.pfs")) << bytes;
  }
}

TEST_F(ArchiveMountTest, MissingArchiveIsNotRegistered) {
  CVelmoraPackFile pack;
  EXPECT_TRUE(pack.mountMain("root.pfs"));
  EXPECT_EQ(mounted("root.pfs"), nullptr);
  std::vector<std::string> names{"stale"};
  // Listing an unmounted archive fails and also empties the output vector.
  EXPECT_TRUE(pack.listEntries("root.pfs", names));
  EXPECT_TRUE(names.empty());
}

TEST_F(ArchiveMountTest, LaterPatchesWinAndPatchesAreNotPatched) {
  // Patches are the main path plus a three-digit suffix and may use any format. For a name found
  // in several, the highest suffix wins, as with a.txt taken from .005 over .002.
  writeArchive("root.pfs", ArchiveFormat::Pf3, {{"a.txt", "main a"}, {"m.txt", "main m"}});
  writeArchive("root.pfs.002", ArchiveFormat::Pf0, {{"a.txt", "patch2 a"}, {"b.txt", "patch2 b"}});
  writeArchive("root.pfs.005", ArchiveFormat::Pf1, {{"a.txt", "patch5 a"}});
  writeArchive("root.pfs.999", ArchiveFormat::Pf2, {{"z.txt", "patch999 z"}});
  writeArchive("root.pfs.002.000", ArchiveFormat::Pf1, {{"c.txt", "patch of a patch"}});

  struct Expected {
    const char* name;
    const char* contents;
    const char* archive;
  };
  const Expected expected[] = {{"a.txt", "patch5 a", "root.pfs.005"},
                               {"b.txt", "patch2 b", "root.pfs.002"},
                               {"m.txt", "main m", "root.pfs"},
                               {"z.txt", "patch999 z", "root.pfs.999"}};
  for (const Expected& e : expected) {
    CVelmoraPackFile file;
    ASSERT_FALSE(file.open(e.name)) << e.name;
    EXPECT_EQ(readRest(file), e.contents);
    EXPECT_EQ(file.archivePath(), e.archive);
  }
  CVelmoraPackFile file;
  // A patch of a patch is never mounted, so c.txt cannot be found even though its file exists.
  EXPECT_TRUE(file.open("c.txt"));
  EXPECT_EQ(mounted("root.pfs.002.000"), nullptr);
  EXPECT_NE(mounted("root.pfs.002"), nullptr);
}

TEST_F(ArchiveMountTest, MountingTheSamePathTwiceReadsItOnce) {
  writeArchive("root.pfs", ArchiveFormat::Pf1, {{"a.txt", "old"}});
  CVelmoraPackFile pack;
  ASSERT_FALSE(pack.mountMain("root.pfs"));
  writeArchive("root.pfs", ArchiveFormat::Pf1, {{"b.txt", "new"}});
  // The second mount uses the cached table even though the file changed, and even after it is
  // removed; only clearing the cache forces a read, which then fails.
  EXPECT_FALSE(pack.mountMain("root.pfs"));
  EXPECT_EQ(mounted("root.pfs")->count("a.txt"), 1u);
  EXPECT_EQ(mounted("root.pfs")->count("b.txt"), 0u);
  std::filesystem::remove("root.pfs");
  EXPECT_FALSE(pack.mountMain("root.pfs"));

  CArchiveIndex::instance().clearCache();
  EXPECT_TRUE(pack.mountMain("root.pfs"));
}

TEST_F(ArchiveMountTest, Pf0NamesFillTheirFieldOrAreCutAtIt) {
  const std::string longest(259, 'n');
  // A pf0 name field is 260 bytes, so 259 characters plus the terminator fit, while 260 characters
  // make buildArchive throw.
  writeArchive("root.pfs", ArchiveFormat::Pf0, {{longest, "whole name"}});
  CVelmoraPackFile file;
  ASSERT_FALSE(file.open(longest));
  EXPECT_EQ(readRest(file), "whole name");
  EXPECT_THROW(buildArchive(ArchiveFormat::Pf0, {{longest + "n", ""}}), std::length_error);

  // A name field with no terminator is cut at its 260 bytes.
  std::string archive = buildArchive(ArchiveFormat::Pf0, {{longest, "unterminated"}});
  // Offset 7 + 259 is the terminator of the first name field, right after the 7-byte header.
  // Overwriting it leaves a 260-byte name with no terminator.
  archive[7 + 259] = 'x';
  writeFile("root.pfs", archive);
  CArchiveIndex::instance().clearCache();
  ASSERT_FALSE(file.open(longest + "x"));
  EXPECT_EQ(readRest(file), "unterminated");
}

TEST_F(ArchiveMountTest, Pf0BytesAfterTheTerminatorAreIgnored) {
  std::string archive = buildArchive(ArchiveFormat::Pf0, {{"a.txt", "a"}});
  // "a.txt" plus its terminator fills bytes 7 to 12, so the junk at 13 onward lies in the unused
  // rest of the name field.
  archive.replace(7 + 6, 5, "junk!");
  writeFile("root.pfs", archive);
  CVelmoraPackFile file;
  ASSERT_FALSE(file.open("a.txt"));
  EXPECT_EQ(readRest(file), "a");
}

// A truncated archive never yields an entry that reads wrong bytes or reaches past the file.
TEST_F(ArchiveMountTest, TruncatedArchivesKeepOnlyIntactEntries) {
  const std::map<std::string, std::string> entries = {{"a.txt", "first"}, {"b\\c.txt", "second"}};
  for (ArchiveFormat format : kFormats) {
    const std::string whole = buildArchive(format, entries);
    // Every prefix shorter than the whole archive is tried. Mounting may succeed or fail, but
    // anything registered must be incomplete and must read back correctly.
    for (std::size_t length = 0; length < whole.size(); ++length) {
      SCOPED_TRACE(::testing::Message()
                   << "format " << static_cast<int>(format) << " length " << length);
      CArchiveIndex::instance().clearCache();
      writeFile("root.pfs", whole.substr(0, length));
      CVelmoraPackFile pack;
      pack.mountMain("root.pfs");
      if (const EntryTable* table = mounted("root.pfs")) {
        EXPECT_LT(table->size(), entries.size());
        expectEntriesReadBack("root.pfs", entries);
      }
    }
  }
}

TEST_F(ArchiveMountTest, EntriesBeyondTheEndOfTheFileAreDropped) {
  for (ArchiveFormat format : kFormats) {
    CArchiveIndex::instance().clearCache();
    // The last entry in name order is cut short, the others stay whole.
    std::string archive = buildArchive(format, {{"a.txt", "aaaa"}, {"z.txt", "zzzz"}});
    // Dropping the last byte cuts the data of the last entry by one byte.
    archive.pop_back();
    writeFile("root.pfs", archive);
    CVelmoraPackFile pack;
    EXPECT_FALSE(pack.mountMain("root.pfs"));
    ASSERT_NE(mounted("root.pfs"), nullptr);
    EXPECT_EQ(mounted("root.pfs")->count("a.txt"), 1u);
    EXPECT_EQ(mounted("root.pfs")->count("z.txt"), 0u) << static_cast<int>(format);
  }
}

TEST_F(ArchiveMountTest, Pf0OffsetsThatWrapAroundAreDropped) {
  std::string archive = buildArchive(ArchiveFormat::Pf0, {{"a.txt", "aaaa"}});
  // Offset 0xFFFFFFFF, size 2: the sum overflows 32 bits and would point at the start.
  archive.replace(7 + 260, 8, u32Bytes(0xFFFFFFFFu) + u32Bytes(2));
  writeFile("root.pfs", archive);
  CVelmoraPackFile pack;
  EXPECT_FALSE(pack.mountMain("root.pfs"));
  EXPECT_TRUE(mounted("root.pfs")->empty());
}

// Layout of an unscrambled pf1/pf2 archive: "pfN", u32 index size, then the index block:
// u32 index-table count (0), u32 entry count, then the first entry's u32 name length.
constexpr std::size_t kIndexSizeAt = 3;
// 11 is 3 signature bytes, 4 for the index size and 4 for the index-table count; the first name
// length follows 4 bytes later, at 15.
constexpr std::size_t kEntryCountAt = 11;
constexpr std::size_t kFirstNameLengthAt = 15;

TEST_F(ArchiveMountTest, CorruptIndexEndsDecodingAndKeepsEarlierEntries) {
  const std::map<std::string, std::string> entries = {{"a.txt", "aaaa"}, {"b.txt", "bbbb"}};
  struct Case {
    const char* what;
    ArchiveFormat format;
    std::size_t at;
    std::uint32_t value;
    std::size_t entriesKept;
  };
  // 15 + 4 + 5 + 8 = 32: the first name length, the five bytes of "a.txt", and the 8 bytes that
  // follow before the second entry's name length.
  const std::size_t pf1SecondName = kFirstNameLengthAt + 4 + 5 + 8;
  // A count of 3 for two entries still keeps both, while a huge count keeps none. A bad second
  // name keeps the first entry. For pf2, kIndexSizeAt + 4 is the index-table count.
  const Case cases[] = {
      {"huge count", ArchiveFormat::Pf1, kEntryCountAt, 0xFFFFFFFFu, 0},
      {"count one too many", ArchiveFormat::Pf1, kEntryCountAt, 3, 2},
      {"huge name length", ArchiveFormat::Pf1, kFirstNameLengthAt, 0xFFFFFFF0u, 0},
      {"second name too long", ArchiveFormat::Pf1, pf1SecondName, 1000, 1},
      {"huge index table", ArchiveFormat::Pf2, kIndexSizeAt + 4, 0x20000000u, 0},
      {"huge nested block", ArchiveFormat::Pf2, kFirstNameLengthAt + 4 + 5, 0xFFFFFFFFu, 0},
      {"nested name too long", ArchiveFormat::Pf2, kFirstNameLengthAt + 4 + 5 + 8, 0x7FFFFFFFu, 0},
  };
  for (const Case& c : cases) {
    CArchiveIndex::instance().clearCache();
    std::string archive = buildArchive(c.format, entries);
    archive.replace(c.at, 4, u32Bytes(c.value));
    writeFile("root.pfs", archive);
    CVelmoraPackFile pack;
    // The mount's result is not checked, because only the registered table and the bytes of its
    // entries matter here.
    pack.mountMain("root.pfs");
    ASSERT_NE(mounted("root.pfs"), nullptr) << c.what;
    EXPECT_EQ(mounted("root.pfs")->size(), c.entriesKept) << c.what;
    expectEntriesReadBack("root.pfs", entries);
  }
}

TEST_F(ArchiveMountTest, IndexLargerThanTheFileIsRefused) {
  std::string archive = buildArchive(ArchiveFormat::Pf3, {{"a.txt", "aaaa"}});
  // An index size larger than the file makes the mount fail, while the path stays registered with
  // an empty table.
  archive.replace(kIndexSizeAt, 4, u32Bytes(0xFFFFFFF0u));
  writeFile("root.pfs", archive);
  CVelmoraPackFile pack;
  EXPECT_TRUE(pack.mountMain("root.pfs"));
  ASSERT_NE(mounted("root.pfs"), nullptr);
  EXPECT_TRUE(mounted("root.pfs")->empty());
}

TEST_F(ArchiveMountTest, StoredArchiveNameIsReplacedByTheMountedPath) {
  writeArchive("data/main.pfs", ArchiveFormat::Pf2, {{"a.txt", "aaaa"}});
  setPackPath("data\\main.pfs");
  CVelmoraPackFile file;
  ASSERT_FALSE(file.open("a.txt"));
  // The reported archive is the pack path as set, in its backslash form, rather than a name stored
  // inside the archive.
  EXPECT_EQ(file.archivePath(), "data\\main.pfs");
  EXPECT_EQ(readRest(file), "aaaa");
}

TEST_F(ArchiveMountTest, PatchesAreFoundWithTheLooseFileRules) {
  writeArchive("Data/Root.PFS", ArchiveFormat::Pf1, {{"a.txt", "main"}, {"b.txt", "main"}});
  writeArchive("data_other/root.pfs.001", ArchiveFormat::Pf1, {{"a.txt", "wrong directory"}});
  writeArchive("Data/ROOT.PFS.003", ArchiveFormat::Pf1, {{"a.txt", "patch 3"}});
  writeArchive("Data/root.pfs.007", ArchiveFormat::Pf1, {{"b.txt", "patch 7"}});
  // The pack path differs in case and separator from the files on disk, yet the main archive and
  // its patches in Data are found, while the patch in data_other is ignored.
  setPackPath("data\\root.pfs");
  CVelmoraPackFile file;
  ASSERT_FALSE(file.open("a.txt"));
  EXPECT_EQ(readRest(file), "patch 3");
  // The reported patch path keeps the spelling of the pack path plus the suffix, not the
  // upper-case name on disk.
  EXPECT_EQ(file.archivePath(), "data\\root.pfs.003");
  ASSERT_FALSE(file.open("b.txt"));
  EXPECT_EQ(readRest(file), "patch 7");
}

}  // namespace
}  // namespace velmora
