// Character codes of script text: the code a font source looks a glyph up by.
#pragma once

#include <cstdint>
#include <string_view>

namespace velmora {

// The code of the character that starts `text` in `encoding` (0 Shift_JIS, 1 EUC-JP, 2 UTF-8).
// Two-byte characters give lead << 8 | trail; a lead byte with nothing after it gives its own
// value. UTF-8 gives the first UTF-16 unit of the character (a high surrogate above U+FFFF,
// U+FFFD for a malformed sequence). Empty text and other encodings give 0.
std::uint32_t characterCode(std::string_view text, std::int32_t encoding);

}  // namespace velmora
