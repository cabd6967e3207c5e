/*
 * Copies a rendered FreeType bitmap into a buffer the caller owns, rewriting its rows top-down at
 * an aligned pitch and filling an SGlyphBitmap that points into that buffer. One function yields a
 * coverage byte per pixel; the other keeps one bit per pixel. An empty bitmap succeeds with no
 * pixels.
 */
#include "fonts/freetype_glyph.h"

#include <cstdlib>
#include <cstring>

namespace velmora {

namespace {

std::int32_t aligned(std::int32_t bytes, std::int32_t alignment) {
  // Rounds up to a multiple: aligned(13, 4) is 16.
  return (bytes + alignment - 1) / alignment * alignment;
}

// Row y of the FreeType bitmap whatever the sign of its pitch (negative: bottom-up).
const std::uint8_t* sourceRow(const FT_Bitmap& bitmap, std::uint32_t y) {
  const std::int32_t pitch = bitmap.pitch;
  if (pitch >= 0) return bitmap.buffer + std::size_t(y) * pitch;
  // With a negative pitch, row 0 is stored last, so rows are counted from the end.
  return bitmap.buffer + std::size_t(bitmap.rows - 1 - y) * static_cast<std::size_t>(-pitch);
}

void setEmpty(std::vector<std::uint8_t>& buffer, SGlyphBitmap& glyph) {
  buffer.clear();
  glyph.bitmap = nullptr;
  glyph.width = 0;
  glyph.rows = 0;
  glyph.pitch = 0;
}

}  // namespace

bool copyGlyphCoverage(const FT_Bitmap& bitmap, std::vector<std::uint8_t>& buffer,
                       SGlyphBitmap& glyph, std::int32_t rowAlignment) {
  glyph.bytesPerPixel = 1;
  if (bitmap.width == 0 || bitmap.rows == 0 || !bitmap.buffer) {
    setEmpty(buffer, glyph);
    return true;
  }
  // Any other pixel mode is refused.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
    return false;
  }
  const auto width = static_cast<std::int32_t>(bitmap.width);
  const auto rows = static_cast<std::int32_t>(bitmap.rows);
  const std::int32_t pitch = aligned(width, rowAlignment);
  buffer.assign(std::size_t(pitch) * rows, 0);
  for (std::int32_t y = 0; y < rows; ++y) {
    const std::uint8_t* in = sourceRow(bitmap, y);
    std::uint8_t* out = buffer.data() + std::size_t(y) * pitch;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      std::memcpy(out, in, std::size_t(width));
    } else {
      // Bits are read most significant first and spread to 0 or 255: x = 10 reads bit 5 of byte 1.
      for (std::int32_t x = 0; x < width; ++x) out[x] = (in[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
    }
  }
  // The glyph points into `buffer`, so it stays valid only until that buffer next changes.
  glyph.bitmap = buffer.data();
  glyph.width = width;
  glyph.rows = rows;
  glyph.pitch = pitch;
  return true;
}

bool copyGlyphBits(const FT_Bitmap& bitmap, std::vector<std::uint8_t>& buffer,
                   SGlyphBitmap& glyph) {
  glyph.bytesPerPixel = 0;
  if (bitmap.width == 0 || bitmap.rows == 0 || !bitmap.buffer) {
    setEmpty(buffer, glyph);
    return true;
  }
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return false;
  const auto width = static_cast<std::int32_t>(bitmap.width);
  const auto rows = static_cast<std::int32_t>(bitmap.rows);
  const std::int32_t rowBytes = (width + 7) / 8;
  // Width 20 needs 3 bytes per row, padded to a pitch of 4.
  const std::int32_t pitch = aligned(rowBytes, 4);
  buffer.assign(std::size_t(pitch) * rows, 0);
  for (std::int32_t y = 0; y < rows; ++y) {
    std::memcpy(buffer.data() + std::size_t(y) * pitch, sourceRow(bitmap, y),
                std::size_t(rowBytes));
  }
  glyph.bitmap = buffer.data();
  glyph.width = width;
  glyph.rows = rows;
  glyph.pitch = pitch;
  return true;
}

}  // namespace velmora
