// Reading the index of one pack archive file, without its patch archives: what `list` prints
// and what `append` re-packs. This is the packer's own small reader, separate from the engine's
// mount code, so that each can be checked against the other.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/archive_writer.h"

namespace velmora::pack {

struct ListedEntry {
  std::string name;
  // Position of the entry's first byte in the archive file ("pf0" offsets already have the
  // archive's base position added), the same number `velmora -which` prints.
  std::uint64_t offset = 0;
  std::uint32_t size = 0;
};

struct ArchiveListing {
  ArchiveFormat format = ArchiveFormat::Pf0;
  // Where the archive starts in the file: 0, or further on when it is appended to an executable.
  std::uint64_t base = 0;
  // In index order, duplicates included.
  std::vector<ListedEntry> entries;
  // Empty when the whole index was read; otherwise why it stopped early (entries holds what
  // was read before).
  std::string damage;
};

// Throws PackError when the file cannot be read or holds no archive signature.
ArchiveListing readArchiveListing(const std::string& path);

// The two kinds of executable the engine looks inside for an appended archive, told apart by
// the first bytes of the file.
bool startsAsMz(std::string_view head);
bool startsAsElf(std::string_view head);

// How the engine finds the start of an archive in a file whose first bytes are `head` (at least
// 32 bytes when the file has them) and whose last 4 bytes are `trailer`: an "MZ" file keeps it at
// offset 28, or in its last 4 bytes when that value is 0; an ELF file always in its last 4 bytes;
// any other file starts with the archive.
std::uint64_t archiveBase(const std::string& head, std::uint32_t trailer);

}  // namespace velmora::pack
