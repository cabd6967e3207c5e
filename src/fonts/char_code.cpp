/*
 * Finds the code of the first character of script text. In the two multibyte encodings, a lead
 * byte joins with the byte after it. UTF-8 is decoded by hand into the first UTF-16 unit, and
 * malformed input gives U+FFFD.
 */
#include "fonts/char_code.h"

namespace velmora {

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

bool isLeadByte(unsigned char byte, std::int32_t encoding) {
  // Encoding 0 uses its own lead ranges and every other value gets the second test, though
  // characterCode only passes 0 or 1.
  if (encoding == 0) return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
  return (byte >= 0xA1 && byte <= 0xF4) || byte == 0x8E;
}

std::uint32_t firstUtf16Unit(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return lead;
  std::size_t length;
  std::uint32_t value;
  std::uint32_t smallest;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    return kReplacement;
  }
  if (text.size() < length) return kReplacement;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) != 0x80) return kReplacement;
    value = value << 6 | (byte & 0x3F);
  }
  // Overlong forms (C0 80 decodes to 0, below the smallest 0x80), values above U+10FFFF and
  // encoded surrogates all become U+FFFD.
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return kReplacement;
  }
  // Only the high surrogate is returned: U+1F600 gives 0xD800 + (0xF600 >> 10) = 0xD83D.
  if (value >= 0x10000) return 0xD800 + ((value - 0x10000) >> 10);
  return value;
}

}  // namespace

std::uint32_t characterCode(std::string_view text, std::int32_t encoding) {
  if (text.empty()) return 0;
  const auto first = static_cast<unsigned char>(text[0]);
  switch (encoding) {
    case 0:
    case 1:
      if (isLeadByte(first, encoding) && text.size() >= 2) {
        return std::uint32_t{first} << 8 | static_cast<unsigned char>(text[1]);
      }
      return first;
    case 2:
      return firstUtf16Unit(text);
    default:
      return 0;
  }
}

}  // namespace velmora
