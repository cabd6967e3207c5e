/*
 * Maps game file names onto paths that exist on a POSIX file system; such names use "\"
 * separators, may hold Shift_JIS bytes, and may differ in letter case from the disk.
 * toDiskSeparators turns the separators into "/". resolveDiskPath tries that path as it stands and
 * otherwise walks it component by component, letting findInDirectory pick an exact spelling or a
 * case-insensitive match in each directory. A component that is not valid UTF-8 is also tried
 * after conversion from CP932 through iconv. CDirectorySnapshot lists one directory once with case
 * folded, so many candidate names can be ruled out without a lookup each.
 */
#include "files/disk_path.h"

#include <dirent.h>
#include <iconv.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include "base/shift_jis.h"

namespace velmora {

namespace {

char asciiLower(char c) {
  // Only A to Z are folded; bytes of 0x80 and above pass unchanged, so Shift_JIS and UTF-8 bytes
  // are never altered.
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string foldAsciiCase(std::string text) {
  for (char& c : text) c = asciiLower(c);
  return text;
}

// The directory part and the last component of a path with "/" separators.
std::pair<std::string, std::string> splitLastComponent(const std::string& diskPath) {
  const std::size_t slash = diskPath.rfind('/');
  if (slash == std::string::npos) return {"", diskPath};
  // A leading slash keeps "/" as the directory: "/x" gives "/" and "x", while "a/b/c" gives "a/b"
  // and "c".
  return {slash == 0 ? "/" : diskPath.substr(0, slash), diskPath.substr(slash + 1)};
}

bool equalsIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

enum class Want { Directory, Anything };

bool exists(const std::string& path, Want want) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return false;
  return want == Want::Anything || S_ISDIR(info.st_mode);
}

std::string childPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

// The spellings a name component may have on disk: as given, and, when it is not UTF-8, as the
// UTF-8 form of its Shift_JIS bytes.
std::vector<std::string> spellingsOf(const std::string& component) {
  std::vector<std::string> spellings{component};
  std::string utf8;
  if (!isValidUtf8(component) && shiftJisToUtf8(component, utf8)) spellings.push_back(utf8);
  return spellings;
}

// Finds `component` in `directory` (empty for the current directory): an exact spelling first,
// then a spelling that differs only in ASCII letter case. When several entries match, the
// smallest in byte order is taken so the choice does not depend on the directory's order.
std::optional<std::string> findInDirectory(const std::string& directory,
                                           const std::string& component, Want want) {
  const std::vector<std::string> spellings = spellingsOf(component);
  for (const std::string& spelling : spellings) {
    // Exact spellings are checked with stat before the directory is listed at all.
    if (exists(childPath(directory, spelling), want)) return spelling;
  }
  DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
  if (!listing) return std::nullopt;
  // One best match per spelling; the loop below returns the given spelling's match before the
  // converted one's.
  std::vector<std::optional<std::string>> best(spellings.size());
  while (const dirent* entry = ::readdir(listing)) {
    const std::string candidate = entry->d_name;
    for (std::size_t i = 0; i < spellings.size(); ++i) {
      if (!equalsIgnoringAsciiCase(candidate, spellings[i])) continue;
      if (best[i] && *best[i] <= candidate) continue;
      // A name that matches but is the wrong kind, such as a file where a directory is needed, is
      // not kept.
      if (exists(childPath(directory, candidate), want)) best[i] = candidate;
    }
  }
  ::closedir(listing);
  for (const auto& found : best) {
    if (found) return found;
  }
  return std::nullopt;
}

}  // namespace

bool isValidUtf8(const std::string& text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t length = text.size();
  std::size_t i = 0;
  while (i < length) {
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t extra;
    std::uint32_t value;
    std::uint32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
      extra = 1, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, value = lead & 0x07, minimum = 0x10000;
    } else {
      // A stray continuation byte (0x80 to 0xBF) or a lead byte of 0xF8 and up ends here.
      return false;
    }
    // The trail bytes must lie inside the text: a lead 0xE3 as the last byte needs two more and
    // fails.
    if (extra > length - i - 1) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const unsigned char next = bytes[i + k];
      if ((next & 0xC0) != 0x80) return false;
      value = value << 6 | (next & 0x3F);
    }
    // The minimum rejects overlong forms: 0xC0 0x80 decodes to 0, which is below 0x80. The range
    // 0xD800 to 0xDFFF holds the surrogates.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

std::string toDiskSeparators(const std::string& name) {
  std::string path = name;
  const bool shiftJis = !isValidUtf8(name);
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto byte = static_cast<unsigned char>(path[i]);
    // A lead byte in the last position has no trail to step over and is checked like any other
    // byte.
    if (shiftJis && isShiftJisLeadByte(byte) && i + 1 < path.size()) {
      ++i;
    } else if (byte == '\\') {
      path[i] = '/';
    }
  }
  return path;
}

bool shiftJisToUtf8(const std::string& text, std::string& utf8) {
  iconv_t converter = ::iconv_open("UTF-8", "CP932");
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  // A CP932 character of one or two bytes becomes at most three UTF-8 bytes.
  std::string out(text.size() * 3 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* outAt = out.data();
  std::size_t outLeft = out.size();
  const std::size_t result = ::iconv(converter, &in, &inLeft, &outAt, &outLeft);
  ::iconv_close(converter);
  // Invalid or incomplete input makes iconv return -1 or leaves inLeft above zero, and then
  // nothing is stored in utf8.
  if (result == static_cast<std::size_t>(-1) || inLeft != 0) return false;
  out.resize(out.size() - outLeft);
  utf8 = std::move(out);
  return true;
}

std::string resolveDiskPath(const std::string& name) {
  const std::string direct = toDiskSeparators(name);
  // An empty name, or one that exists as written, needs no directory walk.
  if (direct.empty() || exists(direct, Want::Anything)) return direct;

  // After the conversion every "/" is a separator: 0x2F is never a Shift_JIS trail byte.
  std::vector<std::string> components;
  std::size_t start = 0;
  // The <= yields an empty last component for a trailing "/", and "/a" splits into "" and "a".
  while (start <= direct.size()) {
    std::size_t end = direct.find('/', start);
    if (end == std::string::npos) end = direct.size();
    components.push_back(direct.substr(start, end - start));
    start = end + 1;
  }

  std::string resolved = direct.front() == '/' ? "/" : "";
  for (std::size_t i = 0; i < components.size(); ++i) {
    const std::string& component = components[i];
    // Empty components from a leading, doubled or trailing "/" add nothing to the path.
    if (component.empty()) continue;
    const bool last = i + 1 == components.size();
    std::string spelled = component;
    if (component != "." && component != "..") {
      // Components before the last must be directories; the last may be any kind of entry.
      auto found = findInDirectory(resolved, component, last ? Want::Anything : Want::Directory);
      // A component that cannot be found ends the walk with the plain converted name.
      if (!found) return direct;
      spelled = *found;
    }
    resolved = childPath(resolved, spelled);
  }
  return resolved.empty() ? direct : resolved;
}

CDirectorySnapshot::CDirectorySnapshot(const std::string& pathInDirectory) {
  // Only the directory part is listed; a bare name lists the current directory.
  const std::string directory = splitLastComponent(toDiskSeparators(pathInDirectory)).first;
  const std::string resolved = directory.empty() ? "." : resolveDiskPath(directory);
  DIR* listing = ::opendir(resolved.c_str());
  if (!listing) return;
  while (const dirent* entry = ::readdir(listing))
    m_foldedNames.insert(foldAsciiCase(entry->d_name));
  ::closedir(listing);
  // Set only after a listing succeeds, and only then can mayExist answer false.
  m_listed = true;
}

bool CDirectorySnapshot::mayExist(const std::string& pathInSameDirectory) const {
  if (!m_listed) return true;
  const std::string name = splitLastComponent(toDiskSeparators(pathInSameDirectory)).second;
  for (const std::string& spelling : spellingsOf(name)) {
    if (m_foldedNames.count(foldAsciiCase(spelling))) return true;
  }
  return false;
}

}  // namespace velmora
