/*
 * Serves plain-style glyphs from the game's outline font files. Each face is read whole once and
 * kept in the context's map with a use count, so every CFreeTypeFont that opens it shares it. open
 * counts the new face in and releases the old one. getGlyph converts the code to Unicode and
 * renders coverage placed in a cell.
 */
#include "fonts/freetype_font.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "files/file.h"
#include "fonts/font_context.h"
#include "fonts/freetype_glyph.h"
#include "fonts/one_font.h"

namespace velmora {

namespace {

// Far above the largest CJK font files (about 30 MB); a larger "font" is not read into memory.
constexpr std::int64_t kLargestFontFile = 256ll * 1024 * 1024;

}  // namespace

bool readWholeFontFile(CFile& file, std::vector<std::uint8_t>& bytes) {
  const std::int64_t size = file.size();
  // Size and seek are both checked before the buffer is sized, and a short read also fails.
  if (size <= 0 || size > kLargestFontFile || file.seek(0, 0) != 0) return false;
  bytes.resize(static_cast<std::size_t>(size));
  return file.read(bytes.data(), bytes.size()) == bytes.size();
}

CFreeTypeFont::CFreeTypeFont(std::shared_ptr<CFontContext> context)
    : m_context(std::move(context)) {}

CFreeTypeFont::~CFreeTypeFont() {
  release();
}

void CFreeTypeFont::release() {
  if (!m_font || !m_context) return;
  auto& faces = m_context->outlineFaces();
  auto found = faces.find(m_face);
  // Only a map entry holding this very face is counted down; erasing it destroys the COneFont.
  if (found != faces.end() && found->second.get() == m_font && --m_font->users <= 0) {
    faces.erase(found);
  }
  m_font = nullptr;
}

COneFont* CFreeTypeFont::acquire(const std::string& face) {
  auto& faces = m_context->outlineFaces();
  // A face already in the map comes back without touching its count; open adds the use.
  if (auto found = faces.find(face); found != faces.end()) return found->second.get();
  if (!m_context->files()) return nullptr;
  std::shared_ptr<CFile> file = m_context->files()->create();
  std::vector<std::uint8_t> bytes;
  if (!file || file->open(face) || !readWholeFontFile(*file, bytes)) return nullptr;
  std::unique_ptr<COneFont> loaded = COneFont::load(std::move(bytes), 0);
  if (!loaded) return nullptr;
  COneFont* font = loaded.get();
  faces.emplace(face, std::move(loaded));
  return font;
}

bool CFreeTypeFont::open(const std::string& face, std::int32_t /*charset*/, std::uint8_t size,
                         bool bold, bool italic, bool mono) {
  if (bold || italic || mono || !m_context) return false;
  if (m_font && face == m_face && size == m_size) return true;
  COneFont* font = m_font && face == m_face ? m_font : acquire(face);
  if (!font) return false;
  if (!font->requestSize(size)) {
    // A face nobody uses yet (just read) leaves the map again.
    if (font != m_font && font->users == 0) m_context->outlineFaces().erase(face);
    return false;
  }
  if (font != m_font) {
    ++font->users;
    // release finds the old face by m_face, so it must run before m_face and m_font are replaced.
    release();
    m_font = font;
    m_face = face;
  }
  m_size = size;
  const FT_Face ftFace = font->face();
  // The ascender is scaled from font units to pixels: 880 units at 24 ppem and 1000 units per EM
  // give 21. The 64-bit product cannot overflow.
  m_baseline = ftFace->units_per_EM == 0
                   ? 0
                   : static_cast<std::int32_t>(std::int64_t{ftFace->ascender} *
                                               ftFace->size->metrics.y_ppem / ftFace->units_per_EM);
  return true;
}

bool CFreeTypeFont::getGlyph(std::uint32_t code, SGlyphBitmap& glyph) {
  glyph = SGlyphBitmap{};
  // Other objects sharing this face may have requested another size since, so the size is set
  // again.
  if (!m_font || !m_font->requestSize(m_size)) return false;
  const std::uint32_t unicode = m_converter.toUtf16(code, m_encoding);
  if (unicode == 0) return false;
  const FT_Face face = m_font->face();
  FT_Set_Transform(face, nullptr, nullptr);
  // A character the face lacks maps to glyph index 0 and renders that glyph instead of failing.
  if (FT_Load_Glyph(face, FT_Get_Char_Index(face, unicode), FT_LOAD_NO_HINTING) != 0 ||
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
    return false;
  }
  const FT_GlyphSlot slot = face->glyph;
  if (!copyGlyphCoverage(slot->bitmap, m_pixels, glyph)) return false;
  glyph.advance = static_cast<std::int32_t>(slot->advance.x >> 6);
  glyph.cellHeight = m_size;
  glyph.left = std::max(0, slot->bitmap_left);
  glyph.top = std::max(0, m_baseline - slot->bitmap_top);
  glyph.advance = std::max(glyph.advance, glyph.left + glyph.width);
  // Clamping and growing keep the bitmap inside the cell: baseline 21 with bitmap_top 23 gives top
  // 0, and 26 rows raise a 24-pixel cell to 26.
  glyph.cellHeight = std::max(glyph.cellHeight, glyph.top + glyph.rows);
  return true;
}

}  // namespace velmora
