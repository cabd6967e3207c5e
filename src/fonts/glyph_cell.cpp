#include "fonts/glyph_cell.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace velmora {

namespace {

std::uint8_t blueOf(std::uint32_t color) {
  return static_cast<std::uint8_t>(color);
}
std::uint8_t greenOf(std::uint32_t color) {
  return static_cast<std::uint8_t>(color >> 8);
}
std::uint8_t redOf(std::uint32_t color) {
  return static_cast<std::uint8_t>(color >> 16);
}

// The cell being drawn. Every write is clipped to it, so a glyph whose bitmap reaches past its
// advance or cell height loses those pixels instead of writing beyond the cell.
class CCellCanvas {
 public:
  CCellCanvas(std::int32_t width, std::int32_t height)
      : m_width(width), m_height(height), m_pixels(std::size_t(width) * height * 4, 0) {}

  bool inside(std::int32_t x, std::int32_t y) const {
    return x >= 0 && y >= 0 && x < m_width && y < m_height;
  }
  std::int32_t width() const { return m_width; }
  std::int32_t height() const { return m_height; }

  void put(std::int32_t x, std::int32_t y, std::uint8_t b, std::uint8_t g, std::uint8_t r,
           std::uint8_t a) {
    if (!inside(x, y)) return;
    std::uint8_t* pixel = at(x, y);
    pixel[0] = b;
    pixel[1] = g;
    pixel[2] = r;
    pixel[3] = a;
  }

  // `color` with `mask` over what is there (premultiplied). A zero mask lays nothing, so it
  // leaves the pixel alone.
  void over(std::int32_t x, std::int32_t y, std::uint8_t b, std::uint8_t g, std::uint8_t r,
            std::uint8_t mask) {
    if (mask == 0 || !inside(x, y)) return;
    std::uint8_t* pixel = at(x, y);
    const std::uint32_t rest = 255u - mask;
    pixel[0] = static_cast<std::uint8_t>(b * mask / 256 + pixel[0] * rest / 256);
    pixel[1] = static_cast<std::uint8_t>(g * mask / 256 + pixel[1] * rest / 256);
    pixel[2] = static_cast<std::uint8_t>(r * mask / 256 + pixel[2] * rest / 256);
    pixel[3] = static_cast<std::uint8_t>(mask + rest * pixel[3] / 256);
  }

  // Premultiplied back to straight alpha: each colour channel divided by alpha / 255.
  void toStraight(std::int32_t x, std::int32_t y) {
    if (!inside(x, y)) return;
    std::uint8_t* pixel = at(x, y);
    const std::uint32_t alpha = pixel[3];
    if (alpha == 0) return;
    for (int channel = 0; channel < 3; ++channel) {
      pixel[channel] =
          static_cast<std::uint8_t>(std::min<std::uint32_t>(255, pixel[channel] * 255 / alpha));
    }
  }

  // Full-width rows from `first` on, `count` of them; rows outside the cell are skipped (the
  // range is cut to the cell first, so metrics from a damaged file cannot make a long loop).
  void fillRows(std::int64_t first, std::int64_t count, std::uint8_t b, std::uint8_t g,
                std::uint8_t r) {
    const std::int64_t end =
        std::min<std::int64_t>(first + std::max<std::int64_t>(count, 0), m_height);
    for (std::int64_t y = std::max<std::int64_t>(first, 0); y < end; ++y) {
      for (std::int32_t x = 0; x < m_width; ++x) put(x, static_cast<std::int32_t>(y), b, g, r, 255);
    }
  }

  std::vector<std::uint8_t> take() { return std::move(m_pixels); }

 private:
  std::uint8_t* at(std::int32_t x, std::int32_t y) {
    return m_pixels.data() + (std::size_t(y) * m_width + x) * 4;
  }

  std::int32_t m_width;
  std::int32_t m_height;
  std::vector<std::uint8_t> m_pixels;
};

// Reads the glyph's bitmap in any of its three layouts.
class CGlyphPixels {
 public:
  explicit CGlyphPixels(const SGlyphBitmap& glyph) : m_glyph(glyph) {}

  bool hasPixels() const {
    return m_glyph.bitmap && m_glyph.width > 0 && m_glyph.rows > 0 && m_glyph.pitch > 0;
  }
  bool isMono() const { return m_glyph.bytesPerPixel == 0; }
  bool isColour() const { return m_glyph.bytesPerPixel == 4; }

  // Coverage 0..255 (a colour glyph's alpha, a mono glyph's bit as 0 or 255).
  std::uint8_t coverage(std::int32_t x, std::int32_t y) const {
    const std::uint8_t* row = m_glyph.bitmap + std::size_t(y) * m_glyph.pitch;
    if (isMono()) return (row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
    if (isColour()) return row[x * 4 + 3];
    return row[x];
  }
  const std::uint8_t* colourPixel(std::int32_t x, std::int32_t y) const {
    return m_glyph.bitmap + std::size_t(y) * m_glyph.pitch + std::size_t(x) * 4;
  }

  // Calls visit(x, y, coverage) for every pixel of the bitmap.
  template <typename Visit>
  void forEach(Visit visit) const {
    if (!hasPixels()) return;
    for (std::int32_t y = 0; y < m_glyph.rows; ++y) {
      for (std::int32_t x = 0; x < m_glyph.width; ++x) visit(x, y, coverage(x, y));
    }
  }

 private:
  const SGlyphBitmap& m_glyph;
};

// Line rows in 64 bits: positions and sizes come from font files and may be anything.
struct SLineRows {
  std::int64_t first;
  std::int64_t count;
};

}  // namespace

std::int32_t glyphCellWidth(const SGlyphBitmap& glyph, bool shadow, bool outline) {
  return glyph.advance + (shadow ? 1 : 0) + (outline ? 2 : 0);
}

std::int32_t glyphCellHeight(const SGlyphBitmap& glyph, bool shadow, bool outline) {
  return glyph.cellHeight + (shadow ? 1 : 0) + (outline ? 2 : 0);
}

std::vector<std::uint8_t> drawGlyphCell(const SGlyphBitmap& glyph, const SCellStyle& style,
                                        std::int32_t width, std::int32_t height) {
  CCellCanvas canvas(std::max(width, 0), std::max(height, 0));
  const CGlyphPixels pixels(glyph);
  const bool mono = pixels.isMono();
  const std::int32_t o = style.outline ? 1 : 0;
  const std::int32_t s = style.outline ? 3 : 1;
  const std::int32_t glyphX = glyph.left + o;
  const std::int32_t glyphY = glyph.top + o;

  std::vector<SLineRows> lines;
  if (style.underline) {
    lines.push_back({std::int64_t{o} + style.underscorePosition, style.underscoreSize});
  }
  if (style.strikeout) {
    lines.push_back({std::int64_t{o} + style.strikeoutPosition, style.strikeoutSize});
  }

  if (style.shadow) {
    const std::uint32_t c = style.shadowColor;
    pixels.forEach([&](std::int32_t x, std::int32_t y, std::uint8_t coverage) {
      if (coverage == 0) return;
      if (mono) {
        canvas.put(glyph.left + s + x, glyph.top + s + y, blueOf(c), greenOf(c), redOf(c), 255);
      } else {
        canvas.put(glyph.left + s + x, glyph.top + s + y,
                   static_cast<std::uint8_t>(blueOf(c) * coverage / 256),
                   static_cast<std::uint8_t>(greenOf(c) * coverage / 256),
                   static_cast<std::uint8_t>(redOf(c) * coverage / 256), coverage);
      }
    });
    for (const SLineRows& line : lines) {
      canvas.fillRows(line.first + s, line.count, blueOf(c), greenOf(c), redOf(c));
    }
  }

  if (style.outline) {
    // The mask: every covered glyph pixel raises its eight neighbours to its coverage (a mono
    // bit paints its whole 3 x 3 block); each line row marks the rows above and below it.
    std::vector<std::uint8_t> mask(std::size_t(canvas.width()) * canvas.height(), 0);
    auto raise = [&](std::int32_t x, std::int32_t y, std::uint8_t value) {
      if (!canvas.inside(x, y)) return;
      std::uint8_t& cell = mask[std::size_t(y) * canvas.width() + x];
      cell = std::max(cell, value);
    };
    pixels.forEach([&](std::int32_t x, std::int32_t y, std::uint8_t coverage) {
      if (coverage == 0) return;
      for (std::int32_t dy = -1; dy <= 1; ++dy) {
        for (std::int32_t dx = -1; dx <= 1; ++dx) {
          if (dx == 0 && dy == 0 && !mono) continue;
          raise(glyphX + x + dx, glyphY + y + dy, coverage);
        }
      }
    });
    for (const SLineRows& line : lines) {
      // Only rows that can mark a row of the cell: from one above the cell to one below it.
      const std::int64_t end = std::min<std::int64_t>(
          line.first + std::max<std::int64_t>(line.count, 0), canvas.height() + 1);
      for (std::int64_t row = std::max<std::int64_t>(line.first, -1); row < end; ++row) {
        for (std::int64_t marked : {row - 1, row + 1}) {
          if (marked < 0 || marked >= canvas.height()) continue;
          for (std::int32_t x = 0; x < canvas.width(); ++x) {
            raise(x, static_cast<std::int32_t>(marked), 255);
          }
        }
      }
    }
    const std::uint32_t c = style.outlineColor;
    for (std::int32_t y = 0; y < canvas.height(); ++y) {
      for (std::int32_t x = 0; x < canvas.width(); ++x) {
        const std::uint8_t m = mask[std::size_t(y) * canvas.width() + x];
        if (m == 0) continue;
        if (mono) {
          canvas.put(x, y, blueOf(c), greenOf(c), redOf(c), 255);
        } else if (style.shadow) {
          canvas.over(x, y, blueOf(c), greenOf(c), redOf(c), m);
        } else {
          canvas.put(x, y, static_cast<std::uint8_t>(blueOf(c) * m / 256),
                     static_cast<std::uint8_t>(greenOf(c) * m / 256),
                     static_cast<std::uint8_t>(redOf(c) * m / 256), m);
        }
      }
    }
  }

  const std::uint32_t c = style.color;
  const bool layered = style.shadow || style.outline;
  pixels.forEach([&](std::int32_t x, std::int32_t y, std::uint8_t coverage) {
    const std::int32_t cx = glyphX + x;
    const std::int32_t cy = glyphY + y;
    if (mono) {
      if (coverage != 0) canvas.put(cx, cy, blueOf(c), greenOf(c), redOf(c), 255);
      return;
    }
    if (!layered) {
      if (pixels.isColour()) {
        const std::uint8_t* own = pixels.colourPixel(x, y);
        canvas.put(cx, cy, own[0], own[1], own[2], own[3]);
      } else {
        canvas.put(cx, cy, blueOf(c), greenOf(c), redOf(c), coverage);
      }
      return;
    }
    if (coverage == 0) return;
    if (pixels.isColour()) {
      const std::uint8_t* own = pixels.colourPixel(x, y);
      canvas.over(cx, cy, own[0], own[1], own[2], coverage);
    } else {
      canvas.over(cx, cy, blueOf(c), greenOf(c), redOf(c), coverage);
    }
    canvas.toStraight(cx, cy);
  });

  for (const SLineRows& line : lines) {
    canvas.fillRows(line.first, line.count, blueOf(c), greenOf(c), redOf(c));
  }
  return canvas.take();
}

void copyGlyphCell(const std::vector<std::uint8_t>& pixels, ISurface& surface, const CRect& cell) {
  const std::int32_t width = cell.getWidth();
  const std::int32_t height = cell.getHeight();
  if (width <= 0 || height <= 0 || pixels.size() < std::size_t(width) * height * 4) return;
  if (surface.getBytesPerPixel() != 4) return;
  const std::int32_t left = cell.getLeft();
  const std::int32_t visible = std::min(width, surface.getWidth() - left);
  if (left < 0 || visible <= 0) return;
  surface.lock();
  for (std::int32_t y = 0; y < height; ++y) {
    std::uint8_t* row = surface.getLine(cell.getTop() + y);
    if (!row) continue;
    std::memcpy(row + std::size_t(left) * 4, pixels.data() + std::size_t(y) * width * 4,
                std::size_t(visible) * 4);
  }
  surface.unlock();
}

}  // namespace velmora
