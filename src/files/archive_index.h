// The process-wide lookup state of the file layer: the archive index (archive path -> entry name
// -> header), the names known to be missing everywhere, and the path of the main pack archive.
// All three live for the whole process; "clear_cache" of the file tag empties the first two.
#pragma once

#include <map>
#include <set>
#include <string>

#include "files/pack_file.h"

namespace velmora {

using EntryTable = std::map<std::string, CPackFile::CHeader>;

struct CArchiveIndex {
  std::map<std::string, EntryTable> archives;
  std::set<std::string> knownMissing;
  std::string packPath;

  static CArchiveIndex& instance();

  // Forgets every mounted archive and every known-missing name.
  void clearCache() {
    archives.clear();
    knownMissing.clear();
  }
};

inline void setPackPath(const std::string& path) {
  CArchiveIndex::instance().packPath = path;
}
inline const std::string& packPath() {
  return CArchiveIndex::instance().packPath;
}

}  // namespace velmora
