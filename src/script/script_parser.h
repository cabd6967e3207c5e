// CScriptParser: the lexical and syntactic rules of the tag script language, with every piece of
// syntax configurable (special characters, line-head characters, tag brackets, comments, the
// escape character) and every finding reported through a virtual callback. The base parser
// builds nothing itself; CVelmoraParser configures it and turns the callbacks into blocks.
//
// The parser never stops on bad input: an unterminated tag is dropped, an unterminated block
// comment or quoted value runs to the end of the text, and no scanner reads past the end even
// when the text ends inside a multi-byte character or right after an escape character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "script/character_length.h"
#include "script/script_block.h"

namespace velmora {

class CScriptParser {
 public:
  // A set of single-byte stop characters for the reading operations.
  class CStopSet {
   public:
    CStopSet() = default;
    explicit CStopSet(const char* characters) {
      for (; *characters; ++characters) add(*characters);
    }
    void add(char character) {
      const auto byte = static_cast<unsigned char>(character);
      m_bits[byte >> 6] |= std::uint64_t{1} << (byte & 63);
    }
    bool contains(unsigned char byte) const { return (m_bits[byte >> 6] >> (byte & 63)) & 1; }

   private:
    std::uint64_t m_bits[4] = {};
  };

  using Parameters = CScriptBlock::Parameters;
  using Arguments = std::vector<std::string>;

  CScriptParser();
  virtual ~CScriptParser();
  CScriptParser(const CScriptParser&) = delete;
  CScriptParser& operator=(const CScriptParser&) = delete;

  // Sets the text to parse, which ends at its first zero byte, and resets the cursor, the line
  // number (1) and the line-start state. The text must stay alive while it is parsed.
  virtual void setText(const char* text, int charset);
  // Runs the main loop to the end of the text.
  virtual void parse();

  // The same, for a buffer of known length: the text ends at the first zero byte or after
  // `length` bytes, whichever comes first.
  void setText(const char* text, std::size_t length, int charset);

  // Parses a zero-terminated fragment with the same callbacks as if it stood at the current
  // place, then restores the cursor, the end and the line-start state (the line number keeps
  // counting). A nested parse started while one is already running does nothing.
  void parseNested(const std::string& fragment);

  // --- Syntax configuration ------------------------------------------------------------------
  void setSpecialCharacters(const std::string& characters);
  void setLineHeadCharacters(const std::string& characters);
  void addLineHeadCharacter(char character);
  const std::string& lineHeadCharacters() const { return m_lineHeadCharacters; }
  void setBrackets(const std::map<char, char>& openToClose);
  void setLineCommentPrefixes(const std::vector<std::string>& prefixes);
  void setBlockComments(const std::vector<std::pair<std::string, std::string>>& delimiters);
  void setEscapeCharacter(char escape);
  void setLettersStartLineTags(bool on) { m_lettersStartLineTags = on; }
  bool lettersStartLineTags() const { return m_lettersStartLineTags; }

  int charset() const { return m_charset; }
  std::int32_t line() const { return m_line; }
  bool atLineStart() const { return m_lineStart; }
  bool nestedParseRunning() const { return m_nested; }

 protected:
  // --- Callbacks (the defaults do nothing) ---------------------------------------------------
  virtual void onSpecialChar(char character);
  // prefix is the line-head character, or 0 for a line tag started by a letter.
  virtual void onLineCommand(char prefix, const std::string& name, Arguments& arguments);
  virtual void onTag(char open, char close, const std::string& name, Parameters& parameters);
  virtual void onLineHead();
  virtual void onText(const std::string& text);
  // After a text run that reached a newline, with the run's last character (all its bytes).
  virtual void onLineEnd(const std::string& lastCharacter);
  virtual void onBlankLine();

  // --- Grammar steps -------------------------------------------------------------------------
  virtual void parseLineCommand(char prefix);
  // Called after the opening bracket has been consumed.
  virtual void parseTag(char open);
  virtual void parseText();
  // Skips TABs, CRs, comments and, when asked, spaces and newlines; true when anything was
  // skipped.
  virtual bool skipBlank(bool spaces, bool newlines);
  // Collects characters up to a stop character (not consumed) or the end. The escape character
  // is dropped and the character after it is taken literally.
  virtual void readUntil(const CStopSet& stop, std::string& out);
  // As readUntil, but collecting also ends where skipBlank(false, false) skips something.
  virtual void readUntilOrComment(const CStopSet& stop, std::string& out);

  // --- Cursor access for derived parsers -----------------------------------------------------
  const char* cursor() const { return m_cursor; }
  const char* textEnd() const { return m_end; }
  bool atEnd() const { return m_cursor >= m_end; }
  // Consumes one character (a lead byte with its trail bytes) and returns its length, keeping
  // the line number and the line-start state. Must not be called at the end.
  std::size_t consume();

 private:
  enum CharacterClass : std::uint8_t {
    kTabOrCr = 1,
    kSpace = 2,
    kNewline = 4,
    kCommentStart = 8,  // first byte of a comment prefix or block comment opener
    kSpecial = 16,
    kOpenBracket = 32,
    kLineHead = 64,
    kEscape = 128,
  };

  void runMainLoop();
  const char* skipOrdinary(const CStopSet& stop, bool comments);
  void rebuildClasses();
  bool startsWith(const std::string& prefix) const;
  std::uint8_t classOf(const char* position) const {
    return m_classes[static_cast<unsigned char>(*position)];
  }

  const char* m_start = nullptr;
  const char* m_cursor = nullptr;
  const char* m_end = nullptr;
  std::int32_t m_line = 1;
  bool m_lineStart = true;
  int m_charset = kCharsetShiftJis;
  bool m_nested = false;
  std::string m_textBuffer;

  std::string m_specialCharacters;
  std::string m_lineHeadCharacters;
  std::map<char, char> m_brackets;
  std::vector<std::string> m_lineCommentPrefixes;
  std::vector<std::pair<std::string, std::string>> m_blockComments;
  char m_escape = '\\';
  bool m_lettersStartLineTags = true;
  std::uint8_t m_classes[256] = {};
};

}  // namespace velmora
