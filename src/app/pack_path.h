// Choosing the main pack archive at start-up.
#pragma once

#include <string>

namespace velmora {

// True when `path` can be opened for reading as a plain disk file (opened and closed again).
bool canOpenDiskFile(const std::string& path);

// The main pack archive for a game directory: "<executable stem>.pfs" in the game directory,
// else "root.pfs" there, else the executable itself (an archive appended to it).
std::string choosePackPath(const std::string& gameDataPath, const std::string& executablePath);

}  // namespace velmora
