/*
 * Measures characters in message text through the shared character length rule, cuts text into
 * characters or print units, and builds the default sets of characters that may not begin or end a
 * line. textCharacterLength is the one gateway to characterLength and returns 0 at or past the
 * end. splitCharacters, isSingleCharacter and printUnitLength all step through text with it. The
 * default sets start from ASCII punctuation and add the full-width table entries in the bytes of
 * the requested encoding, so any other encoding gets only the ASCII part.
 */
#include "text/kinsoku.h"

#include "script/character_length.h"

namespace velmora {

namespace {

// A full-width character in the three encodings the layer knows.
struct SWideCharacter {
  const char* shiftJis;
  const char* eucJp;
  const char* utf8;
};

// 、 。 ， ． ・ ： ； ！ ？ 」 』 ） ｝ 〕 ］ 】
constexpr SWideCharacter kWideHead[] = {
    {"\x81\x41", "\xA1\xA2", "\xE3\x80\x81"}, {"\x81\x42", "\xA1\xA3", "\xE3\x80\x82"},
    {"\x81\x43", "\xA1\xA4", "\xEF\xBC\x8C"}, {"\x81\x44", "\xA1\xA5", "\xEF\xBC\x8E"},
    {"\x81\x45", "\xA1\xA6", "\xE3\x83\xBB"}, {"\x81\x46", "\xA1\xA7", "\xEF\xBC\x9A"},
    {"\x81\x47", "\xA1\xA8", "\xEF\xBC\x9B"}, {"\x81\x49", "\xA1\xAA", "\xEF\xBC\x81"},
    {"\x81\x48", "\xA1\xA9", "\xEF\xBC\x9F"}, {"\x81\x76", "\xA1\xD7", "\xE3\x80\x8D"},
    {"\x81\x78", "\xA1\xD9", "\xE3\x80\x8F"}, {"\x81\x6A", "\xA1\xCB", "\xEF\xBC\x89"},
    {"\x81\x70", "\xA1\xD1", "\xEF\xBD\x9D"}, {"\x81\x6C", "\xA1\xCD", "\xE3\x80\x95"},
    {"\x81\x6E", "\xA1\xCF", "\xEF\xBC\xBD"}, {"\x81\x7A", "\xA1\xDB", "\xE3\x80\x91"},
};

// 「 『 （ ｛ 〔 ［ 【
constexpr SWideCharacter kWideFoot[] = {
    {"\x81\x75", "\xA1\xD6", "\xE3\x80\x8C"}, {"\x81\x77", "\xA1\xD8", "\xE3\x80\x8E"},
    {"\x81\x69", "\xA1\xCA", "\xEF\xBC\x88"}, {"\x81\x6F", "\xA1\xD0", "\xEF\xBD\x9B"},
    {"\x81\x6B", "\xA1\xCC", "\xE3\x80\x94"}, {"\x81\x6D", "\xA1\xCE", "\xEF\xBC\xBB"},
    {"\x81\x79", "\xA1\xDA", "\xE3\x80\x90"},
};

// Inserts one field of each table entry, picked by encoding; the array reference lets the template
// take N from the table, so no count is passed. Any encoding other than the three named charsets
// adds nothing, and the set keeps a string only once.
template <std::size_t N>
void addWide(std::set<std::string>& set, const SWideCharacter (&characters)[N], int encoding) {
  for (const SWideCharacter& c : characters) {
    switch (encoding) {
      case kCharsetShiftJis:
        set.insert(c.shiftJis);
        break;
      // The full-width defaults for EUC-JP are this engine's choice: the same characters.
      case kCharsetEucJp:
        set.insert(c.eucJp);
        break;
      case kCharsetUtf8:
        set.insert(c.utf8);
        break;
      default:
        break;
    }
  }
}

// Only A-Z and a-z count: digits and bytes at or above 0x80 end a word run.
bool isAsciiLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::size_t textCharacterLength(std::string_view text, std::size_t position, int encoding) {
  if (position >= text.size()) return 0;
  return characterLength(text.data() + position, text.data() + text.size(), encoding);
}

std::vector<std::string> splitCharacters(std::string_view text, int encoding) {
  std::vector<std::string> characters;
  // Each step copies one character's bytes; where the rule gives lengths 1 then 2, a three-byte
  // text yields two strings of 1 and 2 bytes.
  for (std::size_t position = 0; position < text.size();) {
    const std::size_t length = textCharacterLength(text, position, encoding);
    characters.emplace_back(text.substr(position, length));
    position += length;
  }
  return characters;
}

bool isSingleCharacter(std::string_view text, int encoding) {
  // True only when the first character's length covers the whole text, so empty text is false and
  // a text of two characters fails.
  return !text.empty() && textCharacterLength(text, 0, encoding) == text.size();
}

std::size_t printUnitLength(std::string_view text, std::size_t position, int encoding,
                            std::size_t maxWordBytes) {
  if (position >= text.size()) return 0;
  const std::size_t length = textCharacterLength(text, position, encoding);
  // A multi-byte character is always a unit of its own, whatever maxWordBytes is.
  if (length > 1) return length;
  if (!isAsciiLetter(static_cast<unsigned char>(text[position]))) return 1;
  std::size_t end = position + 1;
  // A maxWordBytes of 0 is treated as 1, so a unit is never empty before the end of the text.
  const std::size_t limit = maxWordBytes < 1 ? 1 : maxWordBytes;
  // Example: "Hello world" at 0 with maxWordBytes 3 stops when end - position reaches 3, giving
  // "Hel"; with 16 it stops at the space, giving 5.
  while (end < text.size() && end - position < limit &&
         isAsciiLetter(static_cast<unsigned char>(text[end])))
    ++end;
  return end - position;
}

std::set<std::string> defaultHeadSet(int encoding) {
  std::set<std::string> set;
  // The ASCII characters are single bytes whatever the encoding; only the full-width table depends
  // on it.
  for (const char* c : {"!", "?", "%", ")", "]", "}", ",", ".", ":", ";"}) set.insert(c);
  addWide(set, kWideHead, encoding);
  return set;
}

std::set<std::string> defaultFootSet(int encoding) {
  std::set<std::string> set;
  for (const char* c : {"(", "[", "{"}) set.insert(c);
  addWide(set, kWideFoot, encoding);
  return set;
}

}  // namespace velmora
