// CIni: the reader of ini-style files (system.ini, tag.ini). The whole text is one map from
// section name to a map from key to value, all byte strings compared case-sensitively. Keys that
// come before the first section header belong to the section with the empty name. The text is
// always read as Shift_JIS: a lead byte and the byte after it are one character, so a trail byte
// is never taken for a "\" escape, a "=" or a line end.
#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace velmora {

class CIni {
 public:
  using Section = std::map<std::string, std::string>;

  // Replaces the contents with the sections of `text`. Reads at most `length` bytes and stops
  // early at a zero byte, as a zero-terminated file text would.
  void parse(const char* text, std::size_t length);

  const std::map<std::string, Section>& sections() const { return m_sections; }
  // The named section, or null when the text had no such section.
  const Section* section(const std::string& name) const;
  // The value of `key` in `section`, or `fallback` when either is absent.
  std::string get(const std::string& section, const std::string& key,
                  const std::string& fallback = "") const;
  bool has(const std::string& section, const std::string& key) const;

 private:
  std::map<std::string, Section> m_sections;
};

}  // namespace velmora
