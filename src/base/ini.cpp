#include "base/ini.h"

#include "base/shift_jis.h"

namespace velmora {

namespace {

bool isTrimmedByte(unsigned char byte) {
  return byte == '\r' || byte == '\n' || byte == '\t' || byte == ' ';
}

// Removes CR, LF, TAB and space at both ends. The end is found by walking the text character by
// character, so the second byte of a double-byte character is never cut off.
std::string trim(const std::string& text) {
  std::size_t begin = 0;
  while (begin < text.size() && isTrimmedByte(static_cast<unsigned char>(text[begin]))) ++begin;
  std::size_t end = begin;
  std::size_t position = begin;
  while (position < text.size()) {
    const auto byte = static_cast<unsigned char>(text[position]);
    const std::size_t width = isShiftJisLeadByte(byte) && position + 1 < text.size() ? 2 : 1;
    position += width;
    if (width == 2 || !isTrimmedByte(byte)) end = position;
  }
  return text.substr(begin, end - begin);
}

// The reader's state machine. One object reads one text.
class CIniReader {
 public:
  CIniReader(const char* text, std::size_t length) : m_text(text), m_length(length) {}

  std::map<std::string, CIni::Section> run() {
    while (m_position < m_length && m_text[m_position] != '\0') step();
    if (!m_key.empty()) storeKey();
    m_sections[m_sectionName] = std::move(m_keys);
    return std::move(m_sections);
  }

 private:
  enum class State { LineStart, SectionName, Key, Value, Comment };

  unsigned char current() const { return static_cast<unsigned char>(m_text[m_position]); }

  // A lead byte and the byte after it form one unit. A lead byte that is the last byte of the
  // text stands alone: the byte after it does not exist.
  std::size_t unitWidth() const {
    return isShiftJisLeadByte(current()) && m_position + 1 < m_length ? 2 : 1;
  }

  void appendUnit(std::string& target) {
    const std::size_t width = unitWidth();
    target.append(m_text + m_position, width);
    m_position += width;
  }

  // A "\" takes the next byte literally. A "\" at the very end of the text escapes nothing.
  void appendEscaped(std::string& target) {
    ++m_position;
    if (m_position < m_length) target.push_back(m_text[m_position++]);
  }

  void storeKey() {
    m_keys[trim(m_key)] = trim(m_value);
    m_key.clear();
    m_value.clear();
  }

  void step() {
    const unsigned char byte = current();
    if (isShiftJisLeadByte(byte)) {
      switch (m_state) {
        case State::LineStart:
          appendUnit(m_key);
          m_state = State::Key;
          return;
        case State::SectionName:
          appendUnit(m_sectionName);
          return;
        case State::Key:
          appendUnit(m_key);
          return;
        case State::Value:
          appendUnit(m_value);
          return;
        case State::Comment:
          m_position += unitWidth();
          return;
      }
    }
    switch (m_state) {
      case State::LineStart:
        lineStart(byte);
        return;
      case State::SectionName:
        if (byte == ']') {
          m_state = State::LineStart;
        } else if (byte == '\\') {
          appendEscaped(m_sectionName);
          return;
        } else if (byte != '\r') {
          m_sectionName.push_back(static_cast<char>(byte));
        }
        break;
      case State::Key:
        if (byte == '=') {
          m_state = State::Value;
        } else if (byte == '\\') {
          appendEscaped(m_key);
          return;
        } else if (byte != '\r') {
          m_key.push_back(static_cast<char>(byte));
        }
        break;
      case State::Value:
        if (byte == '\n') {
          storeKey();
          m_state = State::LineStart;
        } else if (byte != '\r') {
          m_value.push_back(static_cast<char>(byte));
        }
        break;
      case State::Comment:
        if (byte == '\n') m_state = State::LineStart;
        break;
    }
    ++m_position;
  }

  void lineStart(unsigned char byte) {
    if (byte == '[') {
      // A header replaces the section's whole contents, so of two sections with one name only
      // the keys of the last count.
      m_sections[m_sectionName] = std::move(m_keys);
      m_keys.clear();
      m_sectionName.clear();
      m_state = State::SectionName;
    } else if (byte == ';') {
      m_state = State::Comment;
    } else if (!isTrimmedByte(byte)) {
      m_key.push_back(static_cast<char>(byte));
      m_state = State::Key;
    }
    ++m_position;
  }

  const char* m_text;
  std::size_t m_length;
  std::size_t m_position = 0;
  State m_state = State::LineStart;
  std::string m_sectionName;
  std::string m_key;
  std::string m_value;
  CIni::Section m_keys;
  std::map<std::string, CIni::Section> m_sections;
};

}  // namespace

void CIni::parse(const char* text, std::size_t length) {
  m_sections = CIniReader(text, length).run();
}

const CIni::Section* CIni::section(const std::string& name) const {
  auto found = m_sections.find(name);
  return found == m_sections.end() ? nullptr : &found->second;
}

std::string CIni::get(const std::string& section, const std::string& key,
                      const std::string& fallback) const {
  const Section* keys = this->section(section);
  if (!keys) return fallback;
  auto found = keys->find(key);
  return found == keys->end() ? fallback : found->second;
}

bool CIni::has(const std::string& section, const std::string& key) const {
  const Section* keys = this->section(section);
  return keys && keys->count(key) != 0;
}

}  // namespace velmora
