// Writing a file into a directory tree that may not exist yet (save files, the save directory,
// the file tag's copies).
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace velmora {

struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file) std::fclose(file);
  }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// Converts "/" to "\", creates every directory named by a prefix ending before a "\" (a Shift_JIS
// double-byte character is stepped over whole), then opens the file for writing in byte mode.
// On success (false) the open file is handed to `opened` when given, else closed.
[[nodiscard]] bool createFileForWriting(const std::string& path, UniqueFile* opened = nullptr);

}  // namespace velmora
