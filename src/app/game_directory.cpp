/*
 * Resolves where the game runs from: the executable's path from /proc/self/exe, a game directory
 * chosen from the arguments, and absolute, lexically normalised paths.
 */
#include "app/game_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace velmora {

namespace {

bool isDirectory(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string executablePath(const char* fallback) {
  std::vector<char> buffer(4096);
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink does not add a terminator, and a result that fills the whole buffer may have been cut
  // short, so only a shorter result is trusted; otherwise the fallback is used.
  if (length > 0 && static_cast<std::size_t>(length) < buffer.size()) {
    return std::string(buffer.data(), static_cast<std::size_t>(length));
  }
  return fallback ? absolutePath(fallback) : std::string();
}

std::string chooseGameDirectory(const StringMap& arguments,
                                const std::string& executableDirectory) {
  auto game = arguments.find("game");
  // The -game value is returned without checking that it names a directory; the positional
  // argument is used only when it does.
  if (game != arguments.end() && !game->second.empty()) return game->second;
  auto first = arguments.find("0");
  if (first != arguments.end() && !first->second.empty() && isDirectory(first->second)) {
    return first->second;
  }
  return executableDirectory;
}

std::string absolutePath(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // When the current directory cannot be read, the path is normalised as given, which may leave it
  // relative.
  if (error) absolute = path;
  std::string text = absolute.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace velmora
