// Writing pack archives: the packer tool and the tests build archives with the same encoding the
// engine reads (signature, index, then the entries' bytes in the order of their names).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace velmora {

enum class ArchiveFormat { Pf0 = 0, Pf1 = 1, Pf2 = 2, Pf3 = 3 };

// A "pf0" name field holds 260 bytes including the terminating zero.
inline constexpr std::size_t kPf0MaxNameLength = 259;

// The 3-byte signature that starts an archive of `format` ("pf0" to "pf3").
std::string archiveSignature(ArchiveFormat format);

// Returns the bytes of a whole archive holding `entries` (entry name -> bytes; names use "\"
// between directory levels), laid out as if the archive started at file position `base`: "pf0"
// offsets are relative to the archive start, "pf1" to "pf3" offsets are file positions (base +
// position inside the archive). The entries' bytes follow the index in byte order of the names.
// Throws std::length_error when a "pf0" name is longer than kPf0MaxNameLength or the archive
// would not fit the 32-bit offsets and sizes of the format.
std::string buildArchive(ArchiveFormat format, const std::map<std::string, std::string>& entries,
                         std::uint32_t base = 0);

// Entry name -> length in bytes, in the byte order of the names that the entries' bytes follow.
using EntrySizes = std::map<std::string, std::uint64_t>;

// Everything of the archive buildArchive would write that precedes the entries' bytes (the
// signature and the index), for entries of the given sizes. A packer writes this and then
// streams the entries' bytes in the map's order, so large files need not be held in memory.
// Throws std::length_error like buildArchive.
std::string buildArchiveHead(ArchiveFormat format, const EntrySizes& entrySizes,
                             std::uint32_t base = 0);

}  // namespace velmora
