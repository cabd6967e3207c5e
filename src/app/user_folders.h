// The shell's special folders, numbered as the engine's SAVEPATH_CSIDL key numbers them, mapped
// to the XDG base directories and the usual folders of a Linux home directory.
#pragma once

#include <string>

namespace velmora {

// The user's directories as the environment names them. Each is empty when it cannot be
// determined (no home directory).
struct CUserDirectories {
  std::string home;
  // $XDG_CONFIG_HOME, else ~/.config.
  std::string configHome;
  // $XDG_DATA_HOME, else ~/.local/share.
  std::string dataHome;
  // $XDG_CACHE_HOME, else ~/.cache.
  std::string cacheHome;

  // Reads $HOME (else the password database) and the XDG variables. An XDG variable that is
  // empty or not an absolute path is ignored, as the XDG base directory rules say.
  static CUserDirectories fromEnvironment();
};

// The directory of special folder `csidl`, or an empty path for a number without a Linux
// counterpart (the Windows and system directories among them).
std::string specialFolderPath(int csidl, const CUserDirectories& user);

}  // namespace velmora
