#include "app/pack_path.h"

#include <cstdio>

#include "base/file_name.h"

namespace velmora {

bool canOpenDiskFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

std::string choosePackPath(const std::string& gameDataPath, const std::string& executablePath) {
  // The game directory may differ from the executable's (-game), so the archive named after the
  // executable is looked for beside the game's files, where an author puts it.
  const std::string named = gameDataPath + "/" + CFileName(executablePath, '/').stem() + ".pfs";
  if (canOpenDiskFile(named)) return named;
  const std::string root = gameDataPath + "/root.pfs";
  if (canOpenDiskFile(root)) return root;
  return executablePath;
}

}  // namespace velmora
