/*
 * Resolves the home and XDG base directories once in fromEnvironment, and specialFolderPath maps a
 * shell folder number onto them. Home comes from $HOME when absolute, else the password entry,
 * with trailing slashes trimmed. The XDG paths fall back to fixed paths under home, paths built on
 * home stay empty when home is unknown, and unmapped numbers return empty.
 */
#include "app/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace velmora {

namespace {

std::string underHome(const std::string& home, const char* relative) {
  // An empty home gives an empty path rather than a root-relative one such as /Desktop.
  return home.empty() ? std::string() : home + "/" + relative;
}

std::string xdgDirectory(const char* variable, const std::string& home, const char* fallback) {
  const char* value = std::getenv(variable);
  // An absolute value is taken as written even with no home, so configHome can be set while home
  // is empty.
  if (value && value[0] == '/') return value;
  return underHome(home, fallback);
}

// The special-folder numbers of the shell that have a counterpart here.
enum SpecialFolder {
  kDesktop = 0,
  kPrograms = 2,
  kPersonal = 5,
  kStartup = 7,
  kStartMenu = 11,
  kMyMusic = 13,
  kMyVideo = 14,
  kDesktopDirectory = 16,
  kFonts = 20,
  kCommonStartMenu = 22,
  kCommonPrograms = 23,
  kCommonStartup = 24,
  kCommonDesktopDirectory = 25,
  kAppData = 26,
  kLocalAppData = 28,
  kInternetCache = 32,
  kCommonAppData = 35,
  kMyPictures = 39,
  kProfile = 40,
  kCommonDocuments = 46,
  kCommonMusic = 53,
  kCommonPictures = 54,
  kCommonVideo = 55,
};

}  // namespace

CUserDirectories CUserDirectories::fromEnvironment() {
  CUserDirectories user;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') {
    user.home = home;
  } else if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) {
    user.home = entry->pw_dir;
  }
  while (user.home.size() > 1 && user.home.back() == '/') user.home.pop_back();
  user.configHome = xdgDirectory("XDG_CONFIG_HOME", user.home, ".config");
  user.dataHome = xdgDirectory("XDG_DATA_HOME", user.home, ".local/share");
  user.cacheHome = xdgDirectory("XDG_CACHE_HOME", user.home, ".cache");
  return user;
}

std::string specialFolderPath(int csidl, const CUserDirectories& user) {
  // A single-user system has no separate "common" folders: they map to the user's own, which
  // is also what the engine did for them on systems without per-user profiles.
  switch (csidl) {
    case kDesktop:
    case kDesktopDirectory:
    case kCommonDesktopDirectory:
      return underHome(user.home, "Desktop");
    case kPersonal:
    case kCommonDocuments:
      return underHome(user.home, "Documents");
    case kMyMusic:
    case kCommonMusic:
      return underHome(user.home, "Music");
    case kMyVideo:
    case kCommonVideo:
      return underHome(user.home, "Videos");
    case kMyPictures:
    case kCommonPictures:
      return underHome(user.home, "Pictures");
    case kProfile:
      return user.home;
    case kAppData:
      return user.configHome;
    case kLocalAppData:
    case kCommonAppData:
      return user.dataHome;
    case kInternetCache:
      return user.cacheHome;
    case kPrograms:
    case kStartMenu:
    case kCommonStartMenu:
    case kCommonPrograms:
      // These check their XDG base rather than home, because that base may come from the
      // environment while home is empty.
      return user.dataHome.empty() ? std::string() : user.dataHome + "/applications";
    case kStartup:
    case kCommonStartup:
      return user.configHome.empty() ? std::string() : user.configHome + "/autostart";
    case kFonts:
      return user.dataHome.empty() ? std::string() : user.dataHome + "/fonts";
    default:
      return std::string();
  }
}

}  // namespace velmora
