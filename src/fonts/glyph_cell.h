// Drawing one finished glyph cell: the glyph with its shadow, outline, underline and strikeout,
// in the order shadow, outline, glyph, lines. The cell is drawn in a buffer of its own and then
// copied onto its rectangle of the atlas page.
#pragma once

#include <cstdint>
#include <vector>

#include "fonts/font.h"
#include "graphics/rect.h"
#include "graphics/surface.h"

namespace velmora {

struct SCellStyle {
  bool shadow = false;
  bool outline = false;
  bool underline = false;
  bool strikeout = false;
  std::uint32_t color = 0;  // 0xRRGGBB
  std::uint32_t shadowColor = 0;
  std::uint32_t outlineColor = 0;
  // Rows measured down from the top of the glyph cell (before the outline's one-pixel margin).
  std::int32_t underscorePosition = 0;
  std::int32_t underscoreSize = 0;
  std::int32_t strikeoutPosition = 0;
  std::int32_t strikeoutSize = 0;
};

// The cell around a glyph: the advance and cell height, one pixel more for a shadow and two for
// an outline, on each axis.
std::int32_t glyphCellWidth(const SGlyphBitmap& glyph, bool shadow, bool outline);
std::int32_t glyphCellHeight(const SGlyphBitmap& glyph, bool shadow, bool outline);

// The cell's pixels, B, G, R, A per pixel (straight alpha), width x height, rows top-down.
std::vector<std::uint8_t> drawGlyphCell(const SGlyphBitmap& glyph, const SCellStyle& style,
                                        std::int32_t width, std::int32_t height);

// Copies `pixels` (as drawGlyphCell makes them) onto `cell` of `surface`, clipped to it.
void copyGlyphCell(const std::vector<std::uint8_t>& pixels, ISurface& surface, const CRect& cell);

}  // namespace velmora
