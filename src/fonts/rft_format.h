// The layout of pre-rendered .rft font files (little-endian): a 4-byte variant signature
// ("rft0" to "rft3"), then an index of (uint32 offset, uint32 length) pairs, one for every code
// of the variant's code ranges in range order, then the entries (one image per code; code 0 of
// "rft3" is a settings text).
#pragma once

#include <cstdint>
#include <optional>

namespace velmora {

// The variant numbers the reader works with: "rft1" and "rft2" share their ranges.
constexpr std::int32_t kRftVariant0 = 0;
constexpr std::int32_t kRftVariant1 = 1;
constexpr std::int32_t kRftVariant3 = 3;

struct SRftSignature {
  std::int32_t variant = kRftVariant0;
  bool colour = false;  // "rft2": glyph images are 32-bit colour
};

// The variant of the first four bytes of a file; nothing for an unrecognised signature.
std::optional<SRftSignature> parseRftSignature(const std::uint8_t (&bytes)[4]);

// The file position of the index pair of `code`, or nothing when no range holds it. `unicode`
// selects the UTF-16 ranges of "rft3" files whose settings name the UTF-8 charset.
std::optional<std::uint32_t> rftIndexPosition(std::int32_t variant, bool unicode,
                                              std::uint32_t code);

}  // namespace velmora
