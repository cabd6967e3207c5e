// The glyph cache: one finished cell per (face, colours, style, size, code). Entries are never
// removed; every later use of the same character shares the cell and its atlas page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "fonts/clipped_surface.h"

namespace velmora {

struct SGlyphKey {
  std::string face;
  std::uint32_t color = 0;
  std::uint32_t shadowColor = 0;
  std::uint32_t outlineColor = 0;
  // style flags << 24 | size << 16 | code (low 16 bits).
  std::uint32_t styleSizeCode = 0;
  // The encoding and the code's bits above 16: the same number is another character in
  // another encoding (0x8140 is a Shift_JIS space and a CJK ideograph in UTF-16).
  std::uint32_t encodingAndHighCode = 0;

  bool operator==(const SGlyphKey& other) const = default;
};

struct SGlyphKeyHash {
  std::size_t operator()(const SGlyphKey& key) const {
    std::size_t hash = std::hash<std::string>()(key.face);
    for (std::uint32_t part : {key.color, key.shadowColor, key.outlineColor, key.styleSizeCode,
                               key.encodingAndHighCode}) {
      hash ^= std::hash<std::uint32_t>()(part) + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    }
    return hash;
  }
};

using CGlyphCache = std::unordered_map<SGlyphKey, CClippedSurface, SGlyphKeyHash>;

}  // namespace velmora
