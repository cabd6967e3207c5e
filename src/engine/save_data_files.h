// Whole-file reads and crash-safe writes for the save directory.
#pragma once

#include <string>

#include "files/memory.h"

namespace velmora {

// The disk path of `fileName` (a game name, "\" or "/" between levels) inside `directory`; an
// empty directory leaves the name relative to the process's current directory.
std::string saveFileDiskPath(const std::string& directory, const std::string& fileName);

// Writes `bytes` to `diskPath` so that the file is either the old one or the complete new one:
// the bytes go to "<diskPath>.tmp", are flushed to the disk, and the temporary file is renamed
// over the target. Missing directories along the path are created first. False on success; on
// failure `reason` says what went wrong and no temporary file is left behind.
bool writeFileAtomically(const std::string& diskPath, const CMemory& bytes, std::string& reason);

// Reads the whole file. False on success (the convention of opening operations); true when it
// cannot be opened or read.
bool readWholeFile(const std::string& diskPath, CMemory& contents);

}  // namespace velmora
