// Mapping game file names to paths on a POSIX file system. Game data names use "\" between
// directory levels and were made on a file system that ignores letter case, often with
// Shift_JIS names. Loose files and archive files opened from disk go through this mapping;
// lookups inside archives never do (they stay byte-exact and case-sensitive).
#pragma once

#include <set>
#include <string>

namespace velmora {

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(const std::string& text);

// Replaces the "\" separators of a game name by "/". A name that is not valid UTF-8 is taken as
// Shift_JIS, whose double-byte characters are stepped over whole so that a trail byte 0x5C stays
// part of its character.
std::string toDiskSeparators(const std::string& name);

// Converts Shift_JIS (code page 932) bytes to UTF-8; false when they are not valid CP932.
bool shiftJisToUtf8(const std::string& text, std::string& utf8);

// The path under which `name` exists on disk: the name with "/" separators when that exists,
// otherwise the path found by matching each component in its directory ignoring ASCII letter
// case, a component that is not valid UTF-8 also being tried converted from Shift_JIS to UTF-8.
// When nothing matches, the name with "/" separators is returned (opening it then fails).
std::string resolveDiskPath(const std::string& name);

// One listing of the directory that holds a path, for callers that probe many names beside it
// (mounting tries 1000 patch archive names): a name whose last component has no spelling in the
// listing cannot open, so it need not be tried. The directory is found as resolveDiskPath finds
// it, so the answer matches what opening the name would do.
class CDirectorySnapshot {
 public:
  explicit CDirectorySnapshot(const std::string& pathInDirectory);

  // False only when `pathInSameDirectory` certainly does not exist; when the directory could not
  // be listed every name may exist.
  bool mayExist(const std::string& pathInSameDirectory) const;

 private:
  std::set<std::string> m_foldedNames;
  bool m_listed = false;
};

}  // namespace velmora
