// velmora-pack streams entry bytes after the head that buildArchiveHead writes. These tests hold
// the streamed layout to the in-memory writer the engine's reader is tested against, and check
// the size limits that only the streamed path can reach without gigabytes of memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

#include "files/archive_writer.h"

namespace velmora {
namespace {

constexpr ArchiveFormat kFormats[] = {ArchiveFormat::Pf0, ArchiveFormat::Pf1, ArchiveFormat::Pf2,
                                      ArchiveFormat::Pf3};
constexpr std::uint64_t kGiB = std::uint64_t(1) << 30;

EntrySizes sizesOf(const std::map<std::string, std::string>& entries) {
  EntrySizes sizes;
  for (const auto& [name, bytes] : entries) sizes.emplace(name, bytes.size());
  return sizes;
}

TEST(ArchiveHeadTest, HeadThenBytesInNameOrderIsTheWholeArchive) {
  const std::map<std::string, std::string> entries = {
      {"a.txt", "hello\n"},
      {"B.txt", "B"},
      {"bg\\room.png", std::string("\x89PNG\r\n\x1a\n\0\xff", 10)},
      {"empty", ""},
      {"\xe9\x9f\xb3\\\xe5\xa3\xb0.ogg", "utf-8 name"},
  };
  for (ArchiveFormat format : kFormats) {
    for (std::uint32_t base : {0u, 35664u}) {
      SCOPED_TRACE(archiveSignature(format) + " at " + std::to_string(base));
      std::string streamed = buildArchiveHead(format, sizesOf(entries), base);
      for (const auto& entry : entries) streamed += entry.second;
      EXPECT_EQ(streamed, buildArchive(format, entries, base));
    }
  }
}

TEST(ArchiveHeadTest, EmptyFolderGivesAnArchiveWithNoEntries) {
  EXPECT_EQ(buildArchiveHead(ArchiveFormat::Pf0, {}), std::string("pf0\0\0\0\0", 7));
  for (ArchiveFormat format : kFormats)
    EXPECT_EQ(buildArchiveHead(format, {}), buildArchive(format, {}));
}

TEST(ArchiveHeadTest, Pf0NamesUpTo259BytesFit) {
  EXPECT_NO_THROW(buildArchiveHead(ArchiveFormat::Pf0, {{std::string(259, 'n'), 1}}));
  EXPECT_THROW(buildArchiveHead(ArchiveFormat::Pf0, {{std::string(260, 'n'), 1}}),
               std::length_error);
  // The later formats store names with a length and have no such limit.
  EXPECT_NO_THROW(buildArchiveHead(ArchiveFormat::Pf3, {{std::string(260, 'n'), 1}}));
}

// Offsets and sizes are 32-bit: an entry that would start beyond 4 GiB, or one larger than
// 4 GiB, is refused rather than written with wrapped numbers.
TEST(ArchiveHeadTest, ArchivesBeyondThirtyTwoBitOffsetsAreRefused) {
  const EntrySizes tooFar = {{"a", 3 * kGiB}, {"b", 2 * kGiB}, {"c", 1}};
  const EntrySizes tooLarge = {{"a", 5 * kGiB}};
  const EntrySizes fits = {{"a", 2 * kGiB}, {"b", kGiB}};
  for (ArchiveFormat format : kFormats) {
    SCOPED_TRACE(archiveSignature(format));
    EXPECT_THROW(buildArchiveHead(format, tooFar), std::length_error);
    EXPECT_THROW(buildArchiveHead(format, tooLarge), std::length_error);
    EXPECT_NO_THROW(buildArchiveHead(format, fits));
  }
  // Offsets of the later formats are file positions, so the start position counts too.
  EXPECT_THROW(buildArchiveHead(ArchiveFormat::Pf1, {{"a", 1}}, 0xFFFFFFF0u), std::length_error);
}

}  // namespace
}  // namespace velmora
