// CFileName: one path and the separator between its levels. The engine's game paths use "\"
// and are scanned as Shift_JIS, so the second byte of a double-byte character (which may be
// 0x5C) is never taken for a separator. Disk paths on Linux use "/" and are scanned byte by
// byte, because a UTF-8 name read as Shift_JIS could pair a byte with the "/" after it.
#pragma once

#include <string>

namespace velmora {

class CFileName {
 public:
  explicit CFileName(std::string path, char separator = '\\')
      : m_path(std::move(path)), m_separator(separator) {}

  const std::string& path() const { return m_path; }
  char separator() const { return m_separator; }

  // The text before the last separator; empty when there is none.
  std::string directory() const;
  // The directory followed by one separator; empty when the directory is empty.
  std::string directoryWithSeparator() const;
  // The text after the last separator (the whole path when there is none), cut before its last
  // "."; unchanged when it has no ".".
  std::string stem() const;
  // The directory with separator followed by the stem.
  std::string pathWithoutExtension() const;

 private:
  // The position of the last separator, or npos.
  std::size_t lastSeparator() const;

  std::string m_path;
  char m_separator;
};

}  // namespace velmora
