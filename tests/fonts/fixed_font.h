// A font source with glyphs given by the test: each code maps to a bitmap of known coverage, so
// cells can be checked pixel by pixel against hand-computed values.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fonts/font.h"

namespace velmora::testing {

struct FixedGlyph {
  std::int32_t advance = 0;
  std::int32_t cellHeight = 0;
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t rows = 0;
  std::int32_t bytesPerPixel = 1;
  std::vector<std::uint8_t> pixels;  // rows of width x bytesPerPixel (mono: bytes of bits)
};

class CFixedFont : public CFont {
 public:
  bool accepts = true;
  std::map<std::uint32_t, FixedGlyph> glyphs;
  std::vector<std::string> opened;  // faces asked for, in order

  void setLines(std::int32_t underscorePosition, std::int32_t underscoreSize,
                std::int32_t strikeoutPosition, std::int32_t strikeoutSize) {
    m_underscorePosition = underscorePosition;
    m_underscoreSize = underscoreSize;
    m_strikeoutPosition = strikeoutPosition;
    m_strikeoutSize = strikeoutSize;
  }

  bool open(const std::string& face, std::int32_t, std::uint8_t size, bool, bool, bool) override {
    opened.push_back(face);
    if (accepts) m_size = size;
    return accepts;
  }

  bool getGlyph(std::uint32_t code, SGlyphBitmap& glyph) override {
    auto found = glyphs.find(code);
    if (found == glyphs.end()) return false;
    const FixedGlyph& fixed = found->second;
    glyph = SGlyphBitmap{};
    glyph.bitmap = fixed.pixels.empty() ? nullptr : fixed.pixels.data();
    glyph.advance = fixed.advance;
    glyph.cellHeight = fixed.cellHeight;
    glyph.left = fixed.left;
    glyph.top = fixed.top;
    glyph.width = fixed.width;
    glyph.rows = fixed.rows;
    glyph.bytesPerPixel = fixed.bytesPerPixel;
    glyph.pitch =
        fixed.bytesPerPixel == 0 ? (fixed.width + 7) / 8 : fixed.width * fixed.bytesPerPixel;
    return true;
  }
};

}  // namespace velmora::testing
