// Character splitting and the kinsoku defaults: where one character of message text ends in a
// given encoding, how `print` cuts text into units, and the characters that by default may not
// begin or end a line.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The length of the character at `position` of `text` (the shared character length rule),
// never reaching past the end: a lead byte as the last byte is a character of its own.
// 0 when position is at or past the end.
std::size_t textCharacterLength(std::string_view text, std::size_t position, int encoding);

// The characters of `text`, each as its own string.
std::vector<std::string> splitCharacters(std::string_view text, int encoding);

// True when `text` is exactly one character.
bool isSingleCharacter(std::string_view text, int encoding);

// The length of the unit of `print` that starts at `position`: a multi-byte character; a run of
// ASCII letters of at most `maxWordBytes` bytes; or one byte (digits, spaces, punctuation, line
// feeds). 0 at the end of the text.
std::size_t printUnitLength(std::string_view text, std::size_t position, int encoding,
                            std::size_t maxWordBytes);

// The characters that may not begin a line: ! ? % ) ] } , . : ; and the full-width closing
// punctuation and brackets, in the bytes of `encoding`.
std::set<std::string> defaultHeadSet(int encoding);
// The characters that may not end a line: ( [ { and the full-width opening brackets.
std::set<std::string> defaultFootSet(int encoding);

}  // namespace velmora
