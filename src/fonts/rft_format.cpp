/*
 * Turns a character code into the file position of its (offset, length) index pair in a .rft font,
 * and reads a file's variant from its signature. Each variant lists inclusive code ranges, and the
 * index stores them back to back. A code's slot is therefore the count of all codes in earlier
 * ranges plus its distance into its own range.
 */
#include "fonts/rft_format.h"

#include <cstring>
#include <span>

namespace velmora {

namespace {

struct SCodeRange {
  std::uint32_t first;
  std::uint32_t last;
};

constexpr SCodeRange kRanges0[] = {
    {0x21, 0x7E}, {0xA1, 0xDF}, {0x8141, 0x9FFC}, {0xE040, 0xEAA4}, {0xF040, 0xF9FC}};
constexpr SCodeRange kRanges1[] = {
    {0x21, 0x7E}, {0xA1, 0xDF}, {0x8140, 0x9FFC}, {0xE040, 0xEAA4}, {0xF040, 0xF9FC}};
constexpr SCodeRange kRanges3ShiftJis[] = {{0x00, 0x00},     {0x21, 0x7E},     {0xA1, 0xDF},
                                           {0x8140, 0x9FFC}, {0xE040, 0xEAA4}, {0xF040, 0xF9FC}};
constexpr SCodeRange kRanges3Unicode[] = {
    {0x00, 0x00}, {0x21, 0x7E}, {0x80, 0xD7FF}, {0xE000, 0xFFFF}};

std::span<const SCodeRange> rangesOf(std::int32_t variant, bool unicode) {
  switch (variant) {
    case kRftVariant0:
      return kRanges0;
    case kRftVariant1:
      return kRanges1;
    case kRftVariant3:
      if (unicode) return kRanges3Unicode;
      return kRanges3ShiftJis;
    default:
      return {};
  }
}

}  // namespace

std::optional<SRftSignature> parseRftSignature(const std::uint8_t (&bytes)[4]) {
  // Only the first three bytes are compared; the fourth picks the variant.
  if (std::memcmp(bytes, "rft", 3) != 0) return std::nullopt;
  switch (bytes[3]) {
    case '0':
      return SRftSignature{kRftVariant0, false};
    case '1':
      return SRftSignature{kRftVariant1, false};
    case '2':
      return SRftSignature{kRftVariant1, true};
    case '3':
      return SRftSignature{kRftVariant3, false};
    default:
      return std::nullopt;
  }
}

std::optional<std::uint32_t> rftIndexPosition(std::int32_t variant, bool unicode,
                                              std::uint32_t code) {
  std::uint32_t before = 0;
  for (const SCodeRange& range : rangesOf(variant, unicode)) {
    // Variant 0, code 0xA1: the first range holds 0x7E - 0x21 + 1 = 94 codes, so the position is 4
    // + 8 * 94 = 756, just past the 4-byte signature.
    if (code >= range.first && code <= range.last) return 4 + 8 * (before + code - range.first);
    before += range.last - range.first + 1;
  }
  return std::nullopt;
}

}  // namespace velmora
