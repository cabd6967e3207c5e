/*
 * Loads glyphs from pre-rendered font files. open picks the file for a face and size and reads its
 * line metrics and colour flag. getGlyph opens one code's entry through the shared entry file,
 * decodes it onto a reused work surface with the context's image loaders, and copies the result
 * into a buffer the font owns. Each call moves the entry file to a new entry, and each returned
 * bitmap points into that same buffer.
 */
#include "fonts/rendered_font.h"

#include <cstring>
#include <utility>

#include "base/ini.h"
#include "base/number.h"
#include "fonts/font_context.h"
#include "fonts/rft_format.h"
#include "graphics/image_loaders.h"
#include "graphics/renderer.h"

namespace velmora {

namespace {

// A settings text is a few lines; a larger entry is damaged and not read.
constexpr std::size_t kSettingsLimit = 64 * 1024;
constexpr std::uint32_t kCodeA = 65;

}  // namespace

// A null context leaves the entry file without a file factory and charset cache, so every later
// open of it fails.
CRenderedFont::CRenderedFont(std::shared_ptr<CFontContext> context)
    : m_context(std::move(context)),
      m_file(m_context ? m_context->files() : nullptr,
             m_context ? &m_context->rftCharsets() : nullptr) {}

bool CRenderedFont::open(const std::string& face, std::int32_t /*charset*/, std::uint8_t size,
                         bool bold, bool italic, bool mono) {
  if (bold || italic || mono) return false;
  const std::string name = face + "_" + std::to_string(size) + ".rft";
  // Reopening the current file keeps the metrics already read.
  if (name == m_fileName) return true;

  std::int32_t strikeoutSize = 0;
  std::int32_t strikeoutPosition = 0;
  std::int32_t underscoreSize = 0;
  std::int32_t underscorePosition = 0;
  bool colour = false;
  // The entry file's open returns false on success. Code 0 is the settings text; without it, the
  // file must at least hold an entry for code 65.
  if (!m_file.open(name, 0)) {
    const std::string text = readRenderedFontEntry(m_file, kSettingsLimit);
    CIni settings;
    settings.parse(text.data(), text.size());
    strikeoutSize = decimalValue(settings.get("FONT", "STRIKEOUT_SIZE"));
    strikeoutPosition = decimalValue(settings.get("FONT", "STRIKEOUT_POSITION"));
    underscoreSize = decimalValue(settings.get("FONT", "UNDERSCORE_SIZE"));
    underscorePosition = decimalValue(settings.get("FONT", "UNDERSCORE_POSITION"));
    colour = decimalValue(settings.get("FONT", "COLOR_32")) != 0;
  } else if (!m_file.open(name, kCodeA)) {
    colour = m_file.isColour();
  } else {
    return false;
  }
  // The metrics are committed only after a file was found, so a failed open leaves the previous
  // font in place.
  m_strikeoutSize = strikeoutSize;
  m_strikeoutPosition = strikeoutPosition;
  m_underscoreSize = underscoreSize;
  m_underscorePosition = underscorePosition;
  m_colour = colour;
  m_fileName = name;
  m_size = size;
  return true;
}

bool CRenderedFont::getGlyph(std::uint32_t code, SGlyphBitmap& glyph) {
  glyph = SGlyphBitmap{};
  if (m_fileName.empty()) return false;
  // A true result means the code has no entry. At size 15, a one-byte space gets an advance of 8
  // and a two-byte space an advance of 15.
  if (m_file.open(m_fileName, code)) {
    glyph.cellHeight = m_size;
    if (code == 32) {
      glyph.advance = (m_size + 1) / 2;
      return true;
    }
    if (code == 0x3000 || (m_encoding == 0 && code == 0x8140)) {
      glyph.advance = m_size;
      return true;
    }
    return false;
  }
  if (!m_context || !m_context->imageLoaders()) return false;
  // The work surface is made once, from the renderer when there is one, and then reused for every
  // glyph.
  if (!m_work) {
    IGraphicsRenderer* renderer = m_context->renderer();
    m_work = renderer ? renderer->createSurface() : nullptr;
    if (!m_work) m_work = std::make_shared<CSurface>();
  }
  // A nonzero load result counts as a failed decode.
  if (m_context->imageLoaders()->load(m_work.get(), m_file)) return false;
  return takeDecodedPixels(glyph);
}

bool CRenderedFont::takeDecodedPixels(SGlyphBitmap& glyph) {
  ISurface& surface = *m_work;
  const std::int32_t width = surface.getWidth();
  const std::int32_t height = surface.getHeight();
  if (width <= 0 || height <= 0) return false;
  const std::int32_t bytesPerPixel = m_colour ? 4 : 1;
  const std::int32_t format = surface.getFormat();
  m_pixels.assign(std::size_t(width) * height * bytesPerPixel, 0);
  surface.lock();
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = surface.getLine(y);
    if (!row) {
      surface.unlock();
      return false;
    }
    std::uint8_t* out = m_pixels.data() + std::size_t(y) * width * bytesPerPixel;
    // The image's format need not match the file's colour flag; a mismatched image is
    // converted rather than read with the wrong pixel size.
    if (format == Gray8 && !m_colour) {
      std::memcpy(out, row, std::size_t(width));
    } else if (format == Gray8) {
      // A grey image in a colour font becomes opaque grey pixels.
      for (std::int32_t x = 0; x < width; ++x) {
        out[x * 4 + 0] = out[x * 4 + 1] = out[x * 4 + 2] = row[x];
        out[x * 4 + 3] = 255;
      }
    } else if (m_colour) {
      std::memcpy(out, row, std::size_t(width) * 4);
      if (format != Argb32) {
        for (std::int32_t x = 0; x < width; ++x) out[x * 4 + 3] = 255;
      }
    } else {
      // Any format other than Gray8 is read as four bytes per pixel. Without alpha, the coverage
      // is the mean of the first three bytes, so (30, 60, 90) gives 60.
      for (std::int32_t x = 0; x < width; ++x) {
        const std::uint8_t* pixel = row + x * 4;
        out[x] = format == Argb32 ? pixel[3]
                                  : static_cast<std::uint8_t>((pixel[0] + pixel[1] + pixel[2]) / 3);
      }
    }
  }
  surface.unlock();
  // The bitmap points into m_pixels, so it stays valid only until the next decode reassigns that
  // buffer. The whole image is the cell, with no offset.
  glyph.bitmap = m_pixels.data();
  glyph.advance = width;
  glyph.cellHeight = height;
  glyph.left = 0;
  glyph.top = 0;
  glyph.width = width;
  glyph.rows = height;
  glyph.bytesPerPixel = bytesPerPixel;
  glyph.pitch = width * bytesPerPixel;
  return true;
}

}  // namespace velmora
