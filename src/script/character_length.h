// The character length rule shared by every scanner of script, ini and message text. The parser
// takes a lead byte together with the bytes that follow it as one character, so a trail byte
// (for example 0x5B "[" or 0x5C "\" inside a Shift_JIS character) is never taken for a syntax
// character. No conversion takes place: scripts keep their own bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

// The character-set codes of scripts. The configuration selects only Shift_JIS or UTF-8; EUC-JP
// is known to the scanners for completeness.
enum CharacterSet : int {
  kCharsetShiftJis = 0,
  kCharsetEucJp = 1,
  kCharsetUtf8 = 2,
};

// How many bytes the character starting with `lead` occupies in the given character set,
// counting the lead byte itself, before any clamping to the end of the text.
inline std::size_t characterLength(unsigned char lead, int charset) {
  switch (charset) {
    case kCharsetShiftJis:
      return ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) ? 2 : 1;
    case kCharsetEucJp:
      return ((lead >= 0xA1 && lead <= 0xF4) || lead == 0x8E) ? 2 : 1;
    case kCharsetUtf8: {
      // As many bytes as the lead byte has leading one bits; a stray continuation byte (one
      // leading one bit) stands alone.
      std::size_t ones = 0;
      for (unsigned bit = 0x80; bit != 0 && (lead & bit) != 0; bit >>= 1) ++ones;
      return ones <= 1 ? 1 : ones;
    }
    default:
      return 1;
  }
}

// The length of the character at `position`, clamped so that a lead byte at the very end of the
// text never makes a scanner step past `end`. At least 1 while position < end.
inline std::size_t characterLength(const char* position, const char* end, int charset) {
  const std::size_t length = characterLength(static_cast<unsigned char>(*position), charset);
  const std::size_t left = static_cast<std::size_t>(end - position);
  return length < left ? length : left;
}

}  // namespace velmora
