// Collecting the files of a folder as archive entries.
#pragma once

#include <filesystem>

#include "entry_source.h"

namespace velmora::pack {

// Every regular file under `folder` (recursively; symbolic links to files are followed, links to
// directories are not descended into), named by its path relative to `folder` with "\" between
// the levels. Names keep the bytes they have on disk: nothing is converted between character
// sets. The file `skip` (the archive being written, when it lies inside the folder) is left
// out. Throws PackError when the folder cannot be read or two files map to the same name.
EntrySources scanFolder(const std::filesystem::path& folder, const std::filesystem::path& skip);

}  // namespace velmora::pack
