/*
 * Splits a path at its last separator. directory, stem and pathWithoutExtension all go through
 * lastSeparator, which scans by Shift_JIS characters only when the separator is "\".
 */
#include "base/file_name.h"

#include "base/shift_jis.h"

namespace velmora {

std::size_t CFileName::lastSeparator() const {
  // Any other separator is found by a plain byte search.
  if (m_separator != '\\') return m_path.rfind(m_separator);
  std::size_t last = std::string::npos;
  for (std::size_t position = 0; position < m_path.size(); ++position) {
    const auto byte = static_cast<unsigned char>(m_path[position]);
    if (isShiftJisLeadByte(byte)) {
      // The trail byte belongs to the character; a lead byte at the very end stands alone.
      ++position;
    } else if (byte == static_cast<unsigned char>(m_separator)) {
      last = position;
    }
  }
  return last;
}

std::string CFileName::directory() const {
  const std::size_t separator = lastSeparator();
  return separator == std::string::npos ? std::string() : m_path.substr(0, separator);
}

std::string CFileName::directoryWithSeparator() const {
  std::string result = directory();
  if (!result.empty()) result.push_back(m_separator);
  return result;
}

std::string CFileName::stem() const {
  const std::size_t separator = lastSeparator();
  std::string name = separator == std::string::npos ? m_path : m_path.substr(separator + 1);
  // The dot is searched only after the last separator, so "a.b\c" keeps the stem "c".
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

std::string CFileName::pathWithoutExtension() const {
  // A path with no separator gives just its stem, with no leading separator.
  return directoryWithSeparator() + stem();
}

}  // namespace velmora
