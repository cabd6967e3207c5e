// The factories of CTextLayer: lines, blocks measured from the font (ruby spread over its body
// or the body under its ruby), and characters with their glyph sprites.
#include <cmath>
#include <utility>

#include "fonts/font_renderer.h"
#include "text/kinsoku.h"
#include "text/text_layer.h"
#include "text/text_one_line.h"

namespace velmora {

namespace {

// Stands the characters one after another from x = 0.
void placeInRow(std::vector<CTextLayer::CharPtr>& row, std::int32_t y) {
  // Each character starts where the previous one's advance ends; the advance already includes
  // kerning, so advances of 22 and 22 put the characters at x = 0 and x = 22.
  std::int32_t x = 0;
  for (const CTextLayer::CharPtr& c : row) {
    c->setPosition(x, y);
    x += c->getAdvance();
  }
}

// Spreads the characters over `extent` with equal gaps at both ends and between them.
void spreadInRow(std::vector<CTextLayer::CharPtr>& row, std::int32_t extent, std::int32_t rowExtent,
                 std::int32_t y) {
  // The free room is split into row.size() + 1 equal gaps: extent 60, rowExtent 30 and two
  // characters give a gap of 10, so the first character stands at 10 and the second at 10 + the
  // first advance + 10. An empty row places nothing.
  const float gap = static_cast<float>(extent - rowExtent) / static_cast<float>(row.size() + 1);
  float position = gap;
  for (const CTextLayer::CharPtr& c : row) {
    c->setPosition(static_cast<std::int32_t>(std::floor(position)), y);
    position += static_cast<float>(c->getAdvance()) + gap;
  }
}

}  // namespace

CTextLayer::LinePtr CTextLayer::createLine() {
  return std::make_unique<COneLine>();
}

// The font is selected again only when the face, the size or one of the four compared style bits
// differs from its current selection; shadow and outline are not compared, so they are set on
// every call.
void CTextLayer::selectFont(const std::string& face, std::uint8_t size) {
  if (!m_font) return;
  const bool bold = (m_property.style & kTextStyleBold) != 0;
  const bool italic = (m_property.style & kTextStyleItalic) != 0;
  const bool underline = (m_property.style & kTextStyleUnderline) != 0;
  const bool strikeout = (m_property.style & kTextStyleStrikeout) != 0;
  if (m_font->getFace() != face || m_font->getSize() != size || m_font->isBold() != bold ||
      m_font->isItalic() != italic || m_font->isUnderline() != underline ||
      m_font->isStrikeout() != strikeout) {
    // Character set 128 (Shift_JIS) is what every text layer asks for.
    m_font->select(face, 128, size, bold, italic, underline, strikeout, false);
  }
  m_font->setShadow((m_property.style & kTextStyleShadow) != 0);
  m_font->setOutline((m_property.style & kTextStyleOutline) != 0);
}

CTextLayer::BlockPtr CTextLayer::createBlock(std::string_view unit, std::string_view ruby) {
  auto block = std::make_unique<COneBlock>(m_property);
  // Kinsoku and indent flags go only to units of exactly one character; ASCII words and longer
  // ruby bodies never get them.
  if (isSingleCharacter(unit, m_encoding)) {
    const std::string character(unit);
    // While m_afterNewLine is set, the unit is neither head- nor foot-prohibited; the flag is
    // cleared below for every unit.
    if (!m_afterNewLine) {
      if (m_head.count(character) != 0) block->flags |= kBlockHeadProhibited;
      if (m_foot.count(character) != 0) block->flags |= kBlockFootProhibited;
    }
    // An opener wins over a closer, so a character listed as both only opens; a closer counts only
    // when it matches the innermost expected closer.
    if (m_indentPairs.count(character) != 0) {
      block->flags |= kBlockIndentOpener;
    } else if (!m_closerStack.empty() && m_closerStack.back() == character) {
      block->flags |= kBlockIndentCloser;
    }
  }
  m_afterNewLine = false;

  auto fillRow = [&](std::string_view text, const std::string& face, std::uint8_t size, bool isRuby,
                     std::vector<CharPtr>& row) {
    std::int32_t sum = 0;
    if (size == 0 || text.empty() || !m_font) return sum;
    selectFont(face, size);
    for (std::size_t position = 0; position < text.size();) {
      const std::size_t length = textCharacterLength(text, position, m_encoding);
      CharPtr c = createChar(m_font->charCode(text.substr(position, length)), isRuby);
      sum += c->getAdvance();
      row.push_back(std::move(c));
      position += length;
    }
    return sum;
  };
  const std::int32_t bodySum = fillRow(unit, m_property.face, m_property.size, false, block->body);
  const std::int32_t rubySum =
      fillRow(ruby, m_property.rubyface, m_property.rubysize, true, block->ruby);

  // Each advance includes kerning, so the trailing kerning is taken off: two 20-pixel glyphs with
  // kerning 2 sum to 44 and extend 42.
  const std::int32_t bodyExtent = block->body.empty() ? 0 : bodySum - m_property.kerning;
  const std::int32_t rubyExtent = block->ruby.empty() ? 0 : rubySum - m_property.rubykerning;

  // Shadow moves the body down by 1 and outline by 2; the height below grows by 2 and 4 for the
  // same styles.
  std::int32_t shift = 0;
  if (m_property.style & kTextStyleShadow) shift += 1;
  if (m_property.style & kTextStyleOutline) shift += 2;
  const std::int32_t bodyY =
      m_property.rubysize + m_property.spacetop + m_property.spacemiddle + shift;
  const std::int32_t rubyY = m_property.spacetop;
  // The wider row sets the width and is packed from x = 0, and the narrower row is spread over it.
  // For example, one 20-pixel body character under a ruby of extent 42 gets a gap of 22 / 2 = 11
  // and stands at x = 11.
  if (bodyExtent < rubyExtent) {
    block->width = rubySum;
    placeInRow(block->ruby, rubyY);
    spreadInRow(block->body, rubyExtent, bodyExtent, bodyY);
  } else if (rubyExtent < bodyExtent) {
    block->width = bodySum;
    placeInRow(block->body, bodyY);
    spreadInRow(block->ruby, bodyExtent, rubyExtent, rubyY);
  } else {
    block->width = bodySum;
    placeInRow(block->body, bodyY);
    placeInRow(block->ruby, rubyY);
  }
  block->height = m_property.rubysize + m_property.spacetop + m_property.spacemiddle +
                  m_property.size + m_property.spacebottom;
  if (m_property.style & kTextStyleShadow) block->height += 2;
  if (m_property.style & kTextStyleOutline) block->height += 4;
  return block;
}

// The sequence number is taken before the glyph is rendered, so a character without a sprite still
// uses one.
CTextLayer::CharPtr CTextLayer::createChar(std::uint32_t code, bool isRuby) {
  auto character = std::make_unique<COneChar>(m_characterCount++, m_property);
  fillChar(*character, code, isRuby);
  return character;
}

void CTextLayer::fillChar(COneChar& character, std::uint32_t code, bool isRuby) {
  // The advance is zeroed first, so a missing font or sprite leaves a character that takes no
  // room.
  character.setAdvance(0);
  if (!m_font) return;
  const CClippedSurface cell =
      m_font->render(code, m_property.color, m_property.shadowcolor, m_property.outlinecolor);
  std::shared_ptr<CGlyphSprite> sprite = m_glyphs.makeSprite(cell, m_property.layermode);
  if (!sprite) return;
  character.setAdvance(sprite->getWidth() + (isRuby ? m_property.rubykerning : m_property.kerning));
  character.setSprite(std::move(sprite));
}

}  // namespace velmora
