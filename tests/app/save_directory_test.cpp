/*
 * Checks where save data goes. specialFolderPath maps the ini.SavePathCSIDL numbers onto the home
 * and XDG directories held in a CUserDirectories, which fromEnvironment fills from HOME and the
 * XDG variables. chooseSaveDirectory picks a path, and whether it must be created, from the
 * save-path keys, the game id and whether the game directory is writable. resolveSaveDirectory
 * applies that choice to a settings store and the real file system.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "app/save_directory.h"
#include "app/user_folders.h"
#include "base/dynamic_variables.h"
#include "support/temp_directory.h"

namespace velmora {
namespace {

// A fixed user with every directory set, so that the expected paths do not depend on the
// environment.
CUserDirectories someUser() {
  CUserDirectories user;
  user.home = "/home/ren";
  user.configHome = "/home/ren/.config";
  user.dataHome = "/home/ren/.local/share";
  user.cacheHome = "/home/ren/.cache";
  return user;
}

// Several numbers share one folder: 0, 16 and 25 all give Desktop. Numbers with no counterpart,
// unknown numbers and a user with no home directory give an empty string.
TEST(SpecialFolders, MapToHomeAndXdgDirectories) {
  const CUserDirectories user = someUser();
  EXPECT_EQ(specialFolderPath(0, user), "/home/ren/Desktop");
  EXPECT_EQ(specialFolderPath(16, user), "/home/ren/Desktop");
  EXPECT_EQ(specialFolderPath(25, user), "/home/ren/Desktop");
  EXPECT_EQ(specialFolderPath(5, user), "/home/ren/Documents");
  EXPECT_EQ(specialFolderPath(26, user), "/home/ren/.config");
  EXPECT_EQ(specialFolderPath(28, user), "/home/ren/.local/share");
  EXPECT_EQ(specialFolderPath(35, user), "/home/ren/.local/share");
  EXPECT_EQ(specialFolderPath(40, user), "/home/ren");
  EXPECT_EQ(specialFolderPath(39, user), "/home/ren/Pictures");
  EXPECT_EQ(specialFolderPath(32, user), "/home/ren/.cache");
  EXPECT_EQ(specialFolderPath(2, user), "/home/ren/.local/share/applications");
  EXPECT_EQ(specialFolderPath(36, user), "") << "the Windows directory has no counterpart";
  EXPECT_EQ(specialFolderPath(37, user), "") << "the system directory has no counterpart";
  EXPECT_EQ(specialFolderPath(9999, user), "");
  EXPECT_EQ(specialFolderPath(0, CUserDirectories{}), "") << "no home directory";
}

// Sets environment variables for one test and puts the old values back.
class EnvironmentOverride {
 public:
  // Records the current value, or nullopt when the variable is unset, before changing it. A null
  // value unsets the variable.
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Restores in reverse order, so a variable set twice ends with the value it had before the first
  // set.
  ~EnvironmentOverride() {
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// The trailing slash on HOME is dropped. Relative or empty XDG values are ignored in favour of the
// defaults below home.
TEST(SpecialFolders, ReadTheXdgVariables) {
  EnvironmentOverride environment;
  environment.set("HOME", "/home/ren/");
  environment.set("XDG_CONFIG_HOME", "/xdg/config");
  environment.set("XDG_DATA_HOME", "relative/is/ignored");
  environment.set("XDG_CACHE_HOME", "");
  const CUserDirectories user = CUserDirectories::fromEnvironment();
  EXPECT_EQ(user.home, "/home/ren");
  EXPECT_EQ(user.configHome, "/xdg/config");
  EXPECT_EQ(user.dataHome, "/home/ren/.local/share");
  EXPECT_EQ(user.cacheHome, "/home/ren/.cache");
}

// csidl -1 means no special folder, writable says whether the game directory can be written, and
// expectedCreate says whether the chosen directory has to be made.
struct SaveCase {
  const char* name;
  std::string savePath;
  int csidl;
  std::string gameId;
  bool writable;
  std::string expectedPath;
  bool expectedCreate;
};

class SaveDirectoryChoice : public testing::TestWithParam<SaveCase> {};

TEST_P(SaveDirectoryChoice, FollowsTheSavePathKeys) {
  CSaveDirectoryInputs inputs;
  inputs.gameDataPath = "/games/first";
  inputs.savePath = GetParam().savePath;
  inputs.savePathCsidl = GetParam().csidl;
  inputs.gameId = GetParam().gameId;
  inputs.gameDirectoryWritable = GetParam().writable;
  inputs.user = someUser();
  const CSaveDirectoryChoice choice = chooseSaveDirectory(inputs);
  EXPECT_EQ(choice.path, GetParam().expectedPath) << GetParam().name;
  EXPECT_EQ(choice.create, GetParam().expectedCreate) << GetParam().name;
}

// Without a save path, the game directory is used as it is and the special folder is ignored. A
// save path goes below the special folder when the number is known, below the game directory when
// it is -1, and below velmora/<id> in the data home when the number is unknown. A read-only game
// directory with no save path falls back to velmora/<game id or directory name> under the data
// home, but a configured save path still goes below the game directory. Backslashes become
// separators, and the slashes in a game id become underscores.
const SaveCase kSaveCases[] = {
    {"no save path: the game directory", "", -1, "", true, "/games/first", false},
    {"no save path, special folder ignored", "", 26, "", true, "/games/first", false},
    {"below the game directory", "save", -1, "", true, "/games/first/save", true},
    {"backslashes become separators", "save\\slot", -1, "", true, "/games/first/save/slot", true},
    {"below a special folder", "Velmora\\First", 26, "", true, "/home/ren/.config/Velmora/First",
     true},
    {"below the profile", "saves", 40, "", false, "/home/ren/saves", true},
    {"unknown special folder: the per-user game directory", "saves", 12345, "id", true,
     "/home/ren/.local/share/velmora/id/saves", true},
    {"read-only game directory: per game id", "", -1, "first-game", false,
     "/home/ren/.local/share/velmora/first-game", true},
    {"read-only game directory: the directory's name", "", -1, "", false,
     "/home/ren/.local/share/velmora/first", true},
    {"read-only, a configured save path still counts", "save", -1, "id", false, "/games/first/save",
     true},
    {"a game id is one folder name", "", -1, "../../etc", false,
     "/home/ren/.local/share/velmora/.._.._etc", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, SaveDirectoryChoice, testing::ValuesIn(kSaveCases));

// An empty, "." or ".." id falls back to the last part of the game directory's path, and the root
// directory, which has no name, gives "game".
TEST(SaveFolderName, FallsBackToTheGameDirectoryName) {
  EXPECT_EQ(saveFolderName("", "/games/first"), "first");
  EXPECT_EQ(saveFolderName(".", "/games/first"), "first");
  EXPECT_EQ(saveFolderName("..", "/games/first"), "first");
  EXPECT_EQ(saveFolderName("a/b", "/games/first"), "a_b");
  EXPECT_EQ(saveFolderName("", "/"), "game");
}

// A file named dummy must not be left behind in the created directory.
TEST(SaveDirectory, CreatesTheDirectoryBelowTheGame) {
  TemporaryDirectory game;
  CDynamicVariables store;
  store.setString("GameDataPath", game.path());
  store.setString("ini.SavePath", "save/deeper");
  store.setInt("ini.SavePathCSIDL", -1);
  resolveSaveDirectory(store);
  const std::string expected = game.path() + "/save/deeper";
  EXPECT_EQ(store.getString("SaveDataPath"), expected);
  EXPECT_TRUE(std::filesystem::is_directory(expected));
  EXPECT_FALSE(std::filesystem::exists(expected + "/dummy")) << "the probe file is removed";
}

// With no save path, SaveDataPath is the game directory itself, and nothing is created or written
// inside it.
TEST(SaveDirectory, WithoutSavePathUsesTheGameDirectory) {
  TemporaryDirectory game;
  CDynamicVariables store;
  store.setString("GameDataPath", game.path());
  store.setString("ini.SavePath", "");
  store.setInt("ini.SavePathCSIDL", -1);
  resolveSaveDirectory(store);
  EXPECT_EQ(store.getString("SaveDataPath"), game.path());
  EXPECT_TRUE(std::filesystem::is_empty(game.path()));
}

}  // namespace
}  // namespace velmora
