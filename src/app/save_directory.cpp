#include "app/save_directory.h"

#include <unistd.h>

#include <cstdio>

#include "files/create_file.h"
#include "files/disk_path.h"

namespace velmora {

namespace {

std::string lastComponent(const std::string& path) {
  const std::size_t separator = path.rfind('/');
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace

std::string saveFolderName(const std::string& gameId, const std::string& gameDataPath) {
  std::string name = gameId;
  for (char& byte : name) {
    if (byte == '/') byte = '_';
  }
  if (name.empty() || name == "." || name == "..") name = lastComponent(gameDataPath);
  // A game directory at the file system's root has no name of its own.
  if (name.empty()) name = "game";
  return name;
}

namespace {

// $XDG_DATA_HOME/velmora/<game id>, or empty when the user has no data directory.
std::string perUserGameDirectory(const CSaveDirectoryInputs& inputs) {
  if (inputs.user.dataHome.empty()) return std::string();
  return inputs.user.dataHome + "/velmora/" + saveFolderName(inputs.gameId, inputs.gameDataPath);
}

}  // namespace

CSaveDirectoryChoice chooseSaveDirectory(const CSaveDirectoryInputs& inputs) {
  if (inputs.savePath.empty()) {
    const std::string perUser = perUserGameDirectory(inputs);
    if (inputs.gameDirectoryWritable || perUser.empty()) return {inputs.gameDataPath, false};
    return {perUser, true};
  }
  // Game data written on Windows separates levels with "\".
  const std::string relative = toDiskSeparators(inputs.savePath);
  if (inputs.savePathCsidl < 0) return {inputs.gameDataPath + "/" + relative, true};
  std::string folder = specialFolderPath(inputs.savePathCsidl, inputs.user);
  // A folder number this platform has no counterpart for would leave an empty folder path and
  // put the saves at the root of the file system; the game's own per-user data directory
  // stands in for it instead.
  if (folder.empty()) folder = perUserGameDirectory(inputs);
  if (folder.empty()) folder = inputs.gameDataPath;
  return {folder + "/" + relative, true};
}

void resolveSaveDirectory(CDynamicVariables& store) {
  CSaveDirectoryInputs inputs;
  inputs.gameDataPath = store.getString("GameDataPath");
  inputs.savePath = store.getString("ini.SavePath");
  inputs.savePathCsidl = store.getInt("ini.SavePathCSIDL");
  inputs.gameId = store.getString("ini.GameId");
  inputs.gameDirectoryWritable = ::access(inputs.gameDataPath.c_str(), W_OK) == 0;
  inputs.user = CUserDirectories::fromEnvironment();

  const CSaveDirectoryChoice choice = chooseSaveDirectory(inputs);
  if (choice.create) {
    // Creating a file in the directory creates every missing level above it.
    const std::string probe = choice.path + "/dummy";
    if (!createFileForWriting(probe)) std::remove(probe.c_str());
  }
  store.setString("SaveDataPath", choice.path);
}

}  // namespace velmora
