#include "files/create_file.h"

#include <sys/stat.h>

#include "files/disk_path.h"

namespace velmora {

bool createFileForWriting(const std::string& path, UniqueFile* opened) {
  // Both "\" and "/" separate directories here. toDiskSeparators steps over Shift_JIS
  // double-byte characters, so a trail byte 0x5C is never taken for a separator; after it every
  // "/" is one (0x2F is never a trail byte).
  const std::string diskPath = toDiskSeparators(path);
  for (std::size_t at = diskPath.find('/'); at != std::string::npos;
       at = diskPath.find('/', at + 1)) {
    if (at == 0) continue;
    // An existing directory makes mkdir fail harmlessly; a real problem shows when the file
    // itself cannot be opened below.
    ::mkdir(diskPath.substr(0, at).c_str(), 0777);
  }
  UniqueFile file(std::fopen(diskPath.c_str(), "wb"));
  if (!file) return true;
  if (opened) *opened = std::move(file);
  return false;
}

}  // namespace velmora
