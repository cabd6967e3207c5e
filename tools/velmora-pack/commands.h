// The three commands of velmora-pack. Each throws PackError on failure.
#pragma once

#include <optional>
#include <string>

#include "files/archive_writer.h"

namespace velmora::pack {

// Packs every regular file under `folder` into the archive `out`.
void packFolder(ArchiveFormat format, const std::string& folder, const std::string& out);

// Prints "<name> <offset> <size>" for each entry of `archive` in index order. Returns false
// (after printing what it could read) when the index is damaged.
bool listArchive(const std::string& archive);

// Writes to `out` a copy of `executable` with an archive appended: the folder packed, or the
// given archive re-packed (its "pf1" to "pf3" offsets are file positions, so they must change).
// Without `format`, a folder becomes "pf3" and an archive keeps its own format.
void appendArchive(const std::string& executable, const std::string& folderOrArchive,
                   const std::string& out, std::optional<ArchiveFormat> format);

}  // namespace velmora::pack
