#include "fonts/system_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <utility>

#include "files/file.h"
#include "fonts/font_context.h"
#include "fonts/freetype_font.h"
#include "fonts/freetype_glyph.h"
#include "fonts/one_font.h"
#include "platform/font_source.h"

namespace velmora {

namespace {

// tan(12 degrees) in 16.16: the slant of a made-up italic.
constexpr FT_Fixed kItalicShear = 0x0366A;

// Font units to whole pixels at the face's current scale, rounded.
std::int32_t scaledPixels(FT_Face face, FT_Long units) {
  return static_cast<std::int32_t>((FT_MulFix(units, face->size->metrics.y_scale) + 32) >> 6);
}

std::int32_t scaledWidth(FT_Face face, FT_Long units) {
  return static_cast<std::int32_t>((FT_MulFix(units, face->size->metrics.x_scale) + 32) >> 6);
}

bool isSpace(std::uint32_t code, std::int32_t encoding) {
  return code == 32 || code == 0x3000 || (encoding == 0 && code == 0x8140);
}

}  // namespace

CSystemFont::CSystemFont(std::shared_ptr<CFontContext> context) : m_context(std::move(context)) {}

CSystemFont::~CSystemFont() = default;

bool CSystemFont::open(const std::string& face, std::int32_t /*charset*/, std::uint8_t size,
                       bool bold, bool italic, bool mono) {
  IFontSource* installed = m_context ? m_context->installedFonts() : nullptr;
  if (!installed) return false;
  const SInstalledFace found =
      installed->findFaceFile(faceNameToUtf8(face, m_encoding), bold, italic);
  if (found.path.empty()) return false;
  std::shared_ptr<COneFont> font = m_context->installedFace(found.path, found.index);
  if (!font || !font->requestSize(size)) return false;
  m_font = std::move(font);
  m_size = size;
  m_mono = mono;
  const FT_Long style = m_font->face()->style_flags;
  m_embolden = bold && (style & FT_STYLE_FLAG_BOLD) == 0;
  m_slant = italic && (style & FT_STYLE_FLAG_ITALIC) == 0;
  readMetrics();
  return true;
}

void CSystemFont::readMetrics() {
  const FT_Face face = m_font->face();
  m_ascent = static_cast<std::int32_t>((face->size->metrics.ascender + 32) >> 6);
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const std::int32_t underscoreSize = std::max(1, scaledPixels(face, face->underline_thickness));
  const std::int32_t underscorePosition = scaledPixels(face, face->underline_position);
  m_underscoreSize = underscoreSize;
  // Faces made for print put the underscore further down than a cell of `size` rows reaches
  // (IPA Gothic at 24 pixels: row 25); it is lifted to the cell's last rows so it shows.
  m_underscorePosition =
      std::max(0, std::min(m_ascent - underscorePosition, m_size - underscoreSize));
  if (os2 && os2->version != 0xFFFF) {
    m_strikeoutSize = std::max(1, scaledPixels(face, os2->yStrikeoutSize));
    m_strikeoutPosition = m_ascent - scaledPixels(face, os2->yStrikeoutPosition);
  } else {
    // Without an OS/2 table: the underscore's thickness, a little above half the x height.
    m_strikeoutSize = underscoreSize;
    m_strikeoutPosition = m_ascent - m_ascent / 3;
  }
  std::int32_t average = os2 && os2->version != 0xFFFF ? scaledWidth(face, os2->xAvgCharWidth) : 0;
  if (average <= 0) average = (m_size + 1) / 2;
  m_oneByteSpace = average;
  m_twoByteSpace = average * 2;
}

bool CSystemFont::getGlyph(std::uint32_t code, SGlyphBitmap& glyph) {
  glyph = SGlyphBitmap{};
  if (!m_font || m_encoding == 1 || !m_font->requestSize(m_size)) return false;
  const std::uint32_t unicode = m_encoding == 0 ? m_converter.toUtf16(code, 0) : code;
  const FT_Face face = m_font->face();
  // The face may be shared with a source of another style: set the transform every time.
  FT_Matrix shear{0x10000, kItalicShear, 0, 0x10000};
  FT_Set_Transform(face, m_slant ? &shear : nullptr, nullptr);
  const FT_Int32 flags = m_mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
  bool loaded = unicode != 0 && FT_Load_Glyph(face, FT_Get_Char_Index(face, unicode), flags) == 0;
  FT_GlyphSlot slot = face->glyph;
  if (loaded && m_embolden && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Embolden(slot);
  if (loaded) {
    loaded = FT_Render_Glyph(slot, m_mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0;
  }
  FT_Set_Transform(face, nullptr, nullptr);
  const bool copied = loaded && (m_mono ? copyGlyphBits(slot->bitmap, m_pixels, glyph)
                                        : copyGlyphCoverage(slot->bitmap, m_pixels, glyph, 4));
  if (!copied || !glyph.bitmap) {
    // No pixels: only the spaces are glyphs then.
    glyph = SGlyphBitmap{};
    glyph.cellHeight = m_size;
    if (code == 32) {
      glyph.advance = m_oneByteSpace;
      return true;
    }
    if (isSpace(code, m_encoding)) {
      glyph.advance = m_twoByteSpace;
      return true;
    }
    return false;
  }
  glyph.advance = static_cast<std::int32_t>((slot->advance.x + 32) >> 6);
  glyph.cellHeight = m_size;
  glyph.left = std::max(0, slot->bitmap_left);
  glyph.top = std::max(0, m_ascent - slot->bitmap_top);
  glyph.advance = std::max(glyph.advance, glyph.left + glyph.width);
  glyph.cellHeight = std::max(glyph.cellHeight, glyph.top + glyph.rows);
  return glyph.advance >= 1 && glyph.cellHeight >= 1;
}

}  // namespace velmora
