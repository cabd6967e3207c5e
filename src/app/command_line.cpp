/*
 * Converts between argv and one command-line text with a single-pass reader that moves a position
 * index forward through the text. joinArguments quotes arguments so that the reader gives each one
 * back unchanged. The reader keeps a reference to the caller's text, which must outlive it;
 * parseCommandLine uses it for one run only.
 */
#include "app/command_line.h"

namespace velmora {

namespace {

class CCommandLineReader {
 public:
  CCommandLineReader(const std::string& text, SwitchPrefix prefix)
      : m_text(text), m_prefix(prefix) {}

  StringMap run() {
    StringMap arguments;
    int positionalCount = 0;
    while (!atEnd()) {
      skipSpaces();
      if (atEnd()) break;
      std::string key;
      // The prefix character is skipped and the name runs to the next space. For example, "-w 640"
      // gives key "w" with value "640".
      if (startsSwitch(current())) {
        ++m_position;
        key = collectUntil(' ');
        // A switch at the very end of the text still reaches readValue, which returns an empty
        // value.
        if (!atEnd()) {
          skipSpaces();
          // A switch directly followed by another switch has no value.
          if (!atEnd() && startsSwitch(current())) {
            arguments[key].clear();
            continue;
          }
        }
      } else {
        // Positional arguments are numbered in order of appearance and skip switches. For example,
        // "a -x b c" gives "0"=a, "x"=b, "1"=c.
        key = std::to_string(positionalCount++);
      }
      // Assigning rather than inserting makes a repeated key keep its last value.
      arguments[key] = readValue();
    }
    return arguments;
  }

 private:
  bool atEnd() const { return m_position >= m_text.size(); }
  char current() const { return m_text[m_position]; }

  bool startsSwitch(char character) const {
    return character == '-' || (character == '/' && m_prefix == SwitchPrefix::SlashOrDash);
  }

  void skipSpaces() {
    while (!atEnd() && current() == ' ') ++m_position;
  }

  std::string collectUntil(char terminator) {
    const std::size_t begin = m_position;
    while (!atEnd() && current() != terminator) ++m_position;
    return m_text.substr(begin, m_position - begin);
  }

  // A value opened by a double or single quote runs to the same quote; any other value runs to
  // the next space. The terminator and the spaces after it are skipped.
  std::string readValue() {
    char terminator = ' ';
    // An opening quote with no matching close makes the value run to the end of the text.
    if (!atEnd() && (current() == '"' || current() == '\'')) {
      terminator = current();
      ++m_position;
    }
    std::string value = collectUntil(terminator);
    if (!atEnd()) {
      ++m_position;
      skipSpaces();
    }
    return value;
  }

  // This is a reference to the caller's string, not a copy.
  const std::string& m_text;
  SwitchPrefix m_prefix;
  std::size_t m_position = 0;
};

}  // namespace

StringMap parseCommandLine(const std::string& text, SwitchPrefix prefix) {
  return CCommandLineReader(text, prefix).run();
}

std::string joinArguments(int argc, const char* const* argv) {
  std::string text;
  for (int index = 1; index < argc; ++index) {
    const std::string argument = argv[index];
    if (!text.empty()) text.push_back(' ');
    const bool needsQuotes = argument.empty() || argument.find(' ') != std::string::npos ||
                             argument.front() == '"' || argument.front() == '\'';
    if (!needsQuotes) {
      text += argument;
      continue;
    }
    // Single quotes are used only when the argument holds a double quote. For example, a b"c is
    // written as 'a b"c'.
    const char quote = argument.find('"') == std::string::npos ? '"' : '\'';
    text.push_back(quote);
    text += argument;
    text.push_back(quote);
  }
  return text;
}

}  // namespace velmora
