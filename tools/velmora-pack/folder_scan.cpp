#include "folder_scan.h"

#include <system_error>
#include <utility>
#include <vector>

#include "pack_error.h"

namespace velmora::pack {

namespace fs = std::filesystem;

namespace {

bool isSameFile(const fs::path& candidate, const fs::path& skip) {
  if (skip.empty()) return false;
  std::error_code error;
  return fs::equivalent(candidate, skip, error);
}

}  // namespace

EntrySources scanFolder(const fs::path& folder, const fs::path& skip) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) throw PackError("not a folder: " + folder.string());

  EntrySources entries;
  // An explicit stack instead of recursion: deep trees cannot exhaust the call stack, and each
  // directory carries the entry-name prefix of its files.
  std::vector<std::pair<fs::path, std::string>> pending{{folder, ""}};
  while (!pending.empty()) {
    auto [directory, prefix] = std::move(pending.back());
    pending.pop_back();
    std::error_code walkError;
    fs::directory_iterator it(directory, walkError);
    for (; !walkError && it != fs::directory_iterator(); it.increment(walkError)) {
      const fs::directory_entry& item = *it;
      std::string name = prefix + item.path().filename().string();
      // Errors of these status queries (a dangling link, say) only mean "not that kind of file".
      std::error_code statusError;
      if (item.is_directory(statusError) && !item.is_symlink(statusError)) {
        pending.emplace_back(item.path(), name + "\\");
        continue;
      }
      if (!item.is_regular_file(statusError) || isSameFile(item.path(), skip)) continue;
      std::error_code sizeError;
      std::uintmax_t size = item.file_size(sizeError);
      if (sizeError)
        throw PackError("cannot read " + item.path().string() + ": " + sizeError.message());
      // On POSIX a file name may itself contain "\", which can collide with a subfolder's file.
      if (!entries.emplace(name, EntrySource{item.path().string(), 0, size}).second)
        throw PackError("two files map to the entry name " + name + " (one is " +
                        item.path().string() + ")");
    }
    if (walkError)
      throw PackError("cannot read folder " + directory.string() + ": " + walkError.message());
  }
  return entries;
}

}  // namespace velmora::pack
