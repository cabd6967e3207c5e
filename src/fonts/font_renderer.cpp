/*
 * Keeps the current selection and sends glyph requests to the source that last opened it. A cell
 * is looked up in the shared cache first. Only on a miss is the glyph fetched, laid out with its
 * effects, drawn into an atlas cell and cached.
 */
#include "fonts/font_renderer.h"

#include <utility>

#include "fonts/char_code.h"
#include "fonts/font_context.h"
#include "fonts/glyph_cell.h"
#include "fonts/standard_sources.h"

namespace velmora {

namespace {

bool isSpace(std::uint32_t code, std::int32_t encoding) {
  // These codes leave their cells blank unless a line is drawn; 0x8140 counts only under encoding
  // 0.
  return code == 32 || code == 0x3000 || (encoding == 0 && code == 0x8140);
}

}  // namespace

CFontRenderer::CFontRenderer(std::shared_ptr<CFontContext> context)
    : m_context(std::move(context)), m_sources(makeStandardFontSources(m_context)) {}

CFontRenderer::CFontRenderer(std::shared_ptr<CFontContext> context,
                             std::vector<std::shared_ptr<CFont>> sources)
    : m_context(std::move(context)), m_sources(std::move(sources)) {}

CFontRenderer::~CFontRenderer() = default;

bool CFontRenderer::select(const std::string& face, std::int32_t charset, std::uint8_t size,
                           bool bold, bool italic, bool underline, bool strikeout, bool mono) {
  // Face, size and style are stored before any source is asked, so they change even when select
  // returns false.
  m_face = face;
  m_size = size;
  // Shadow and outline are set only by setShadow and setOutline and survive a new selection.
  const std::uint8_t kept = m_style & (kFontShadow | kFontOutline);
  m_style = kept | (bold ? kFontBold : 0) | (italic ? kFontItalic : 0) |
            (underline ? kFontUnderline : 0) | (strikeout ? kFontStrikeout : 0) |
            (mono ? kFontMono : 0);
  for (const auto& source : m_sources) {
    if (source && source->open(face, charset, size, bold, italic, mono)) {
      m_current = source;
      return true;
    }
  }
  return false;
}

void CFontRenderer::setShadow(bool on) {
  m_style = on ? (m_style | kFontShadow) : (m_style & ~kFontShadow);
}

void CFontRenderer::setOutline(bool on) {
  m_style = on ? (m_style | kFontOutline) : (m_style & ~kFontOutline);
}

void CFontRenderer::setEncoding(std::int32_t encoding) {
  m_encoding = encoding;
  // Every source needs the encoding, not just the current one, because sources convert codes by
  // it.
  for (const auto& source : m_sources) {
    if (source) source->setEncoding(encoding);
  }
}

std::uint32_t CFontRenderer::charCode(std::string_view text) const {
  return characterCode(text, m_encoding);
}

CClippedSurface CFontRenderer::render(std::uint32_t code, std::uint32_t color,
                                      std::uint32_t shadowColor, std::uint32_t outlineColor) {
  if (!m_current || code == 0 || !m_context) return {};
  // Alpha bits are dropped so colours that differ only there share one cache entry.
  color &= 0xFFFFFF;
  shadowColor &= 0xFFFFFF;
  outlineColor &= 0xFFFFFF;
  // The code is split over two fields: bold, size 24 and code 0x82A0 give 0x011882A0, and encoding
  // 0 with a code under 0x10000 gives 0.
  SGlyphKey key{m_face,
                color,
                shadowColor,
                outlineColor,
                std::uint32_t{m_style} << 24 | std::uint32_t{m_size} << 16 | (code & 0xFFFF),
                static_cast<std::uint32_t>(m_encoding) << 16 | code >> 16};
  CGlyphCache& cache = m_context->glyphCache();
  if (auto hit = cache.find(key); hit != cache.end()) return hit->second;

  SCellStyle style;
  style.underline = (m_style & kFontUnderline) != 0;
  style.strikeout = (m_style & kFontStrikeout) != 0;
  style.shadow = (m_style & kFontShadow) != 0;
  style.outline = (m_style & kFontOutline) != 0;
  SGlyphBitmap glyph;
  // A missing glyph returns before anything is cached, so it is asked for again on every call.
  if (!m_current->getGlyph(code, glyph)) return {};
  style.strikeoutSize = m_current->getStrikeoutSize();
  style.strikeoutPosition = m_current->getStrikeoutPosition();
  style.underscoreSize = m_current->getUnderscoreSize();
  style.underscorePosition = m_current->getUnderscorePosition();
  style.color = color;
  style.shadowColor = shadowColor;
  style.outlineColor = outlineColor;

  const std::int32_t width = glyphCellWidth(glyph, style.shadow, style.outline);
  const std::int32_t height = glyphCellHeight(glyph, style.shadow, style.outline);
  // Sizes 24 to 31 all share the atlas of size class 3.
  CClippedSurface cell = m_context->atlas(m_size / 8).allocate(width, height);
  if (cell.empty()) return {};
  // A blank code keeps the cleared cell from the atlas unless a line must go on it.
  if (!isSpace(code, m_encoding) || style.underline || style.strikeout) {
    copyGlyphCell(drawGlyphCell(glyph, style, width, height), *cell.surface, cell.rect);
  }
  cache.emplace(std::move(key), cell);
  return cell;
}

}  // namespace velmora
