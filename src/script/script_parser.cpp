#include "script/script_parser.h"

#include <cstring>

namespace velmora {

namespace {

bool isAsciiLetter(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

}  // namespace

CScriptParser::CScriptParser() {
  rebuildClasses();
}

CScriptParser::~CScriptParser() = default;

// --- Text and main loop ------------------------------------------------------------------------

void CScriptParser::setText(const char* text, int charset) {
  setText(text, text ? std::strlen(text) : 0, charset);
}

void CScriptParser::setText(const char* text, std::size_t length, int charset) {
  if (!text) length = 0;
  const void* zero = length ? std::memchr(text, 0, length) : nullptr;
  m_start = text;
  m_cursor = text;
  m_end = zero ? static_cast<const char*>(zero) : text + length;
  m_line = 1;
  m_lineStart = true;
  m_charset = charset;
}

void CScriptParser::parse() {
  runMainLoop();
}

void CScriptParser::parseNested(const std::string& fragment) {
  if (m_nested) return;
  const char* savedCursor = m_cursor;
  const char* savedEnd = m_end;
  const bool savedLineStart = m_lineStart;
  m_nested = true;
  m_cursor = fragment.c_str();
  m_end = m_cursor + std::strlen(m_cursor);
  runMainLoop();
  m_cursor = savedCursor;
  m_end = savedEnd;
  m_lineStart = savedLineStart;
  m_nested = false;
}

void CScriptParser::runMainLoop() {
  while (m_cursor < m_end) {
    skipBlank(false, false);
    if (m_cursor >= m_end) break;
    const unsigned char byte = static_cast<unsigned char>(*m_cursor);
    const std::uint8_t kind = m_classes[byte];
    if (kind & kSpecial) {
      onSpecialChar(static_cast<char>(byte));
      consume();
      continue;
    }
    if (kind & kOpenBracket) {
      consume();
      parseTag(static_cast<char>(byte));
      continue;
    }
    if (kind & kNewline) {
      if (m_lineStart) onBlankLine();
      consume();
      continue;
    }
    if (!(kind & kEscape) && m_lineStart) {
      if (kind & kLineHead) {
        consume();
        parseLineCommand(static_cast<char>(byte));
        continue;
      }
      if (m_lettersStartLineTags && (isAsciiLetter(byte) || byte == '&')) {
        parseLineCommand(0);
        continue;
      }
    }
    parseText();
  }
}

std::size_t CScriptParser::consume() {
  const unsigned char byte = static_cast<unsigned char>(*m_cursor);
  if (byte < 0x80) {
    if (byte == '\n') {
      ++m_line;
      m_lineStart = true;
    } else if (byte != '\t' && byte != '\r') {
      m_lineStart = false;
    }
    ++m_cursor;
    return 1;
  }
  const std::size_t length = characterLength(m_cursor, m_end, m_charset);
  m_cursor += length;
  m_lineStart = false;
  return length;
}

bool CScriptParser::startsWith(const std::string& prefix) const {
  const std::size_t left = static_cast<std::size_t>(m_end - m_cursor);
  return !prefix.empty() && prefix.size() <= left &&
         std::memcmp(m_cursor, prefix.data(), prefix.size()) == 0;
}

// --- Configuration -----------------------------------------------------------------------------

void CScriptParser::setSpecialCharacters(const std::string& characters) {
  m_specialCharacters = characters;
  rebuildClasses();
}

void CScriptParser::setLineHeadCharacters(const std::string& characters) {
  m_lineHeadCharacters = characters;
  rebuildClasses();
}

void CScriptParser::addLineHeadCharacter(char character) {
  if (m_lineHeadCharacters.find(character) == std::string::npos) {
    m_lineHeadCharacters += character;
  }
  rebuildClasses();
}

void CScriptParser::setBrackets(const std::map<char, char>& openToClose) {
  m_brackets = openToClose;
  rebuildClasses();
}

void CScriptParser::setLineCommentPrefixes(const std::vector<std::string>& prefixes) {
  m_lineCommentPrefixes = prefixes;
  rebuildClasses();
}

void CScriptParser::setBlockComments(
    const std::vector<std::pair<std::string, std::string>>& delimiters) {
  m_blockComments = delimiters;
  rebuildClasses();
}

void CScriptParser::setEscapeCharacter(char escape) {
  m_escape = escape;
  rebuildClasses();
}

// The class table lets the hot loops reject ordinary bytes with one lookup. Only ASCII bytes
// get classes: a lead byte of a multi-byte character is never a syntax character.
void CScriptParser::rebuildClasses() {
  std::memset(m_classes, 0, sizeof m_classes);
  m_classes[static_cast<unsigned char>('\t')] |= kTabOrCr;
  m_classes[static_cast<unsigned char>('\r')] |= kTabOrCr;
  m_classes[static_cast<unsigned char>(' ')] |= kSpace;
  m_classes[static_cast<unsigned char>('\n')] |= kNewline;
  const auto mark = [this](char character, std::uint8_t kind) {
    const auto byte = static_cast<unsigned char>(character);
    if (byte != 0 && byte < 0x80) m_classes[byte] |= kind;
  };
  for (const std::string& prefix : m_lineCommentPrefixes) {
    if (!prefix.empty()) mark(prefix[0], kCommentStart);
  }
  for (const auto& [opener, closer] : m_blockComments) {
    if (!opener.empty()) mark(opener[0], kCommentStart);
  }
  for (char character : m_specialCharacters) mark(character, kSpecial);
  for (const auto& [open, close] : m_brackets) mark(open, kOpenBracket);
  // A line-head character may be any byte (a directive takes the first byte of its prefix);
  // only the main loop asks for it, at the start of a character.
  for (char character : m_lineHeadCharacters) {
    if (character != 0) m_classes[static_cast<unsigned char>(character)] |= kLineHead;
  }
  mark(m_escape, kEscape);
}

// --- Callbacks ---------------------------------------------------------------------------------

void CScriptParser::onSpecialChar(char) {}
void CScriptParser::onLineCommand(char, const std::string&, Arguments&) {}
void CScriptParser::onTag(char, char, const std::string&, Parameters&) {}
void CScriptParser::onLineHead() {}
void CScriptParser::onText(const std::string&) {}
void CScriptParser::onLineEnd(const std::string&) {}
void CScriptParser::onBlankLine() {}

// --- Grammar steps -----------------------------------------------------------------------------

bool CScriptParser::skipBlank(bool spaces, bool newlines) {
  bool skipped = false;
  while (m_cursor < m_end) {
    const std::uint8_t kind = classOf(m_cursor);
    if (kind & kTabOrCr) {
      ++m_cursor;  // TAB and CR leave the line-start state as it is
      skipped = true;
      continue;
    }
    if ((spaces && (kind & kSpace)) || (newlines && (kind & kNewline))) {
      consume();
      skipped = true;
      continue;
    }
    if (!(kind & kCommentStart)) break;
    bool comment = false;
    for (const std::string& prefix : m_lineCommentPrefixes) {
      if (startsWith(prefix)) {
        while (m_cursor < m_end && *m_cursor != '\n') consume();
        comment = true;
        break;
      }
    }
    if (!comment) {
      for (const auto& [opener, closer] : m_blockComments) {
        if (startsWith(opener)) {
          for (std::size_t i = 0; i < opener.size(); ++i) consume();
          while (m_cursor < m_end && !startsWith(closer)) consume();
          if (m_cursor < m_end) {
            for (std::size_t i = 0; i < closer.size(); ++i) consume();
          }
          comment = true;
          break;
        }
      }
    }
    if (!comment) break;
    skipped = true;
  }
  return skipped;
}

// Steps over the characters before the next one that needs a decision (a stop character, the
// escape character, a newline, a TAB or CR, or the first byte of a comment when `comments` is
// set) and returns where the run began. None of the skipped characters is a newline, TAB or CR,
// so taking any of them clears the line-start state.
const char* CScriptParser::skipOrdinary(const CStopSet& stop, bool comments) {
  const char* run = m_cursor;
  const std::uint8_t decisive =
      kEscape | kNewline | kTabOrCr | (comments ? std::uint8_t{kCommentStart} : std::uint8_t{0});
  while (m_cursor < m_end) {
    const unsigned char byte = static_cast<unsigned char>(*m_cursor);
    if (stop.contains(byte)) break;
    if (byte < 0x80) {
      if (m_classes[byte] & decisive) break;
      ++m_cursor;
    } else {
      m_cursor += characterLength(m_cursor, m_end, m_charset);
    }
  }
  if (m_cursor != run) m_lineStart = false;
  return run;
}

void CScriptParser::readUntil(const CStopSet& stop, std::string& out) {
  while (m_cursor < m_end) {
    const char* run = skipOrdinary(stop, false);
    out.append(run, m_cursor);
    if (m_cursor >= m_end) break;
    const unsigned char byte = static_cast<unsigned char>(*m_cursor);
    if (classOf(m_cursor) & kEscape) {
      consume();
      if (m_cursor >= m_end) break;
    } else if (stop.contains(byte)) {
      break;
    }
    const char* character = m_cursor;
    out.append(character, consume());
  }
}

// The run of ordinary characters holds nothing skipBlank(false, false) could skip, so it is taken
// whole; skipBlank is asked only where a TAB, a CR or a comment may begin.
void CScriptParser::readUntilOrComment(const CStopSet& stop, std::string& out) {
  while (m_cursor < m_end) {
    const char* run = skipOrdinary(stop, true);
    out.append(run, m_cursor);
    if (m_cursor >= m_end) break;
    if (skipBlank(false, false)) break;
    if (m_cursor >= m_end) break;
    const unsigned char byte = static_cast<unsigned char>(*m_cursor);
    if (classOf(m_cursor) & kEscape) {
      consume();
      if (m_cursor >= m_end) break;
    } else if (stop.contains(byte)) {
      break;
    }
    const char* character = m_cursor;
    out.append(character, consume());
  }
}

void CScriptParser::parseTag(char open) {
  const char close = m_brackets.count(open) ? m_brackets.at(open) : ']';
  CStopSet nameStop(" \n");
  nameStop.add(close);
  CStopSet keyStop(" \n=");
  keyStop.add(close);
  const CStopSet& valueStop = nameStop;
  const CStopSet quoteStop("\"");

  std::string name;
  Parameters parameters;
  skipBlank(true, false);
  readUntilOrComment(nameStop, name);
  if (m_cursor < m_end && *m_cursor == close) {
    consume();
    if (!name.empty()) onTag(open, close, name, parameters);
    return;
  }
  skipBlank(true, true);
  int positional = 0;
  while (m_cursor < m_end) {
    std::string key;
    readUntilOrComment(keyStop, key);
    if (m_cursor < m_end && *m_cursor == close) {
      if (!key.empty()) parameters[std::to_string(positional)] = std::move(key);
      consume();
      onTag(open, close, name, parameters);
      return;
    }
    if (m_cursor < m_end && *m_cursor != '=') skipBlank(true, true);
    if (m_cursor < m_end && *m_cursor == '=') {
      consume();
      skipBlank(true, true);
      std::string value;
      if (m_cursor < m_end && *m_cursor == '"') {
        consume();
        readUntil(quoteStop, value);
        if (m_cursor < m_end) consume();  // the closing quote
      } else {
        readUntilOrComment(valueStop, value);
        if (m_cursor < m_end && *m_cursor == close) {
          if (!key.empty()) parameters[key] = std::move(value);
          consume();
          onTag(open, close, name, parameters);
          return;
        }
      }
      if (!key.empty()) parameters[key] = std::move(value);
      skipBlank(true, true);
    } else {
      parameters[std::to_string(positional)] = std::move(key);
      ++positional;
    }
  }
  // The text ended before the closing bracket: the tag is dropped without a message.
}

void CScriptParser::parseText() {
  if (m_lineStart) onLineHead();
  constexpr std::uint8_t kEndsFastRun =
      kTabOrCr | kNewline | kCommentStart | kSpecial | kOpenBracket | kEscape;
  // The run is collected in a buffer kept from run to run, so that long runs do not grow a new
  // string each time. It is taken out of the member while in use: a fragment parsed from a
  // callback collects its own runs.
  std::string text;
  text.swap(m_textBuffer);
  text.clear();
  struct CGiveBack {
    std::string& text;
    std::string& buffer;
    ~CGiveBack() { buffer.swap(text); }
  } giveBack{text, m_textBuffer};
  std::size_t lastCharacter = 0;  // offset in `text` of the last character taken
  while (true) {
    // Ordinary characters need none of the checks below; take them in one piece.
    const char* run = m_cursor;
    const char* last = nullptr;
    while (m_cursor < m_end) {
      const unsigned char byte = static_cast<unsigned char>(*m_cursor);
      if (byte < 0x80) {
        if (m_classes[byte] & kEndsFastRun) break;
        last = m_cursor++;
      } else {
        last = m_cursor;
        m_cursor += characterLength(m_cursor, m_end, m_charset);
      }
    }
    if (last) {
      lastCharacter = text.size() + static_cast<std::size_t>(last - run);
      text.append(run, m_cursor);
      m_lineStart = false;
    }

    if (skipBlank(false, false)) continue;
    if (m_cursor >= m_end) {
      onText(text);
      return;
    }
    const std::uint8_t kind = classOf(m_cursor);
    if (kind & (kSpecial | kOpenBracket)) {
      onText(text);
      return;
    }
    if (kind & kNewline) {
      onText(text);
      onLineEnd(text.substr(lastCharacter));
      consume();
      return;
    }
    if (kind & kEscape) {
      consume();
      if (m_cursor >= m_end) continue;
    }
    lastCharacter = text.size();
    const char* character = m_cursor;
    text.append(character, consume());
  }
}

void CScriptParser::parseLineCommand(char prefix) {
  static const CStopSet nameStop(" \n");
  static const CStopSet argumentStop(",\r\n");
  std::string name;
  Arguments arguments;
  skipBlank(true, false);
  readUntilOrComment(nameStop, name);
  if (m_cursor < m_end && *m_cursor == '\n') {
    consume();
    if (!name.empty()) onLineCommand(prefix, name, arguments);
    return;
  }
  skipBlank(true, false);
  while (m_cursor < m_end) {
    std::string argument;
    readUntil(argumentStop, argument);
    arguments.push_back(std::move(argument));
    if (m_cursor >= m_end) break;
    const char stopped = *m_cursor;
    consume();
    if (stopped != ',') break;
  }
  onLineCommand(prefix, name, arguments);
}

}  // namespace velmora
