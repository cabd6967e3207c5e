// Copying a rendered FreeType bitmap into a source's own buffer, in the layouts glyph cells read:
// one coverage byte per pixel, or one bit per pixel (most significant first).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <vector>

#include "fonts/font.h"

namespace velmora {

// Coverage bytes (a one-bit bitmap becomes 0 or 255), rows `rowAlignment`-byte aligned. Sets
// the bitmap, width, rows, bytes per pixel (1) and pitch of `glyph`. False for a pixel mode it
// cannot read; an empty bitmap gives a glyph without pixels.
bool copyGlyphCoverage(const FT_Bitmap& bitmap, std::vector<std::uint8_t>& buffer,
                       SGlyphBitmap& glyph, std::int32_t rowAlignment = 1);

// One bit per pixel, rows aligned to 4 bytes; sets the same fields with bytes per pixel 0.
bool copyGlyphBits(const FT_Bitmap& bitmap, std::vector<std::uint8_t>& buffer, SGlyphBitmap& glyph);

}  // namespace velmora
