// Where save files live (SaveDataPath): the game directory, a directory below it or below a
// special folder named by SAVEPATH and SAVEPATH_CSIDL, or, when the game directory cannot be
// written and no save path is configured, a per-game directory under $XDG_DATA_HOME.
#pragma once

#include <cstdint>
#include <string>

#include "app/user_folders.h"
#include "base/dynamic_variables.h"

namespace velmora {

struct CSaveDirectoryInputs {
  std::string gameDataPath;
  // ini.SavePath and ini.SavePathCSIDL.
  std::string savePath;
  std::int32_t savePathCsidl = -1;
  // ini.GameId; the game directory's name stands in when it is empty.
  std::string gameId;
  bool gameDirectoryWritable = true;
  CUserDirectories user;
};

struct CSaveDirectoryChoice {
  std::string path;
  // False when the saves go to the game directory itself, which exists already.
  bool create = false;
};

// The name of the save folder under $XDG_DATA_HOME/velmora: the game id as one folder name
// ("/" becomes "_"), or the game directory's name when the id is empty, "." or "..".
std::string saveFolderName(const std::string& gameId, const std::string& gameDataPath);

CSaveDirectoryChoice chooseSaveDirectory(const CSaveDirectoryInputs& inputs);

// At start-up, after the configuration is read: chooses the directory from the settings store and
// the environment, creates it (a failure is not reported: saving reports it later) and stores
// SaveDataPath.
void resolveSaveDirectory(CDynamicVariables& store);

}  // namespace velmora
