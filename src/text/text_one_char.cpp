/*
 * Keeps one printed character as a display object that draws and takes input through its glyph
 * sprite, if it has one. applyValues moves the object to the place a layout gave it. The
 * character's own alpha, scale and rotation are written only on the first call, so reveal tweens
 * that run later keep control of them.
 */
#include "text/text_one_char.h"

#include <utility>

namespace velmora {

CTextLayer::COneChar::COneChar(std::int32_t sequence, const CTextProperty& property)
    : m_sequence(sequence),
      m_charAlpha(property.alpha),
      m_charXScale(property.xscale),
      m_charYScale(property.yscale),
      m_charRotate(property.rotate) {}

CTextLayer::COneChar::~COneChar() = default;

void CTextLayer::COneChar::setSprite(std::shared_ptr<CGlyphSprite> sprite) {
  m_sprite = std::move(sprite);
  // Per-character scale and rotation turn about the glyph's centre.
  if (m_sprite) {
    // The anchor is half the glyph size in integer division, so a glyph 25 wide turns about x 12.
    setAnchorX(m_sprite->getWidth() / 2);
    setAnchorY(m_sprite->getHeight() / 2);
  }
}

void CTextLayer::COneChar::applyValues() {
  // The first call always writes the place; after that, left and top are set only when the layout
  // moved the character.
  if (!m_applied || m_appliedX != m_x) setLeft(m_x);
  if (!m_applied || m_appliedY != m_y) setTop(m_y);
  m_appliedX = m_x;
  m_appliedY = m_y;
  // Every call after the first stops here, once the place is up to date.
  if (m_applied) return;
  // The creation values are written once; afterwards they belong to the reveal tweens.
  setAlpha(m_charAlpha);
  setXScale(m_charXScale);
  setYScale(m_charYScale);
  setRotate(m_charRotate);
  m_applied = true;
}

void CTextLayer::COneChar::onDraw(const CMatrix2D& worldMatrix, float alpha, std::uint32_t) {
  if (m_sprite) m_sprite->drawPass(worldMatrix, alpha);
}

void CTextLayer::COneChar::onInput(const CMatrix2D& worldMatrix, float alpha, std::uint32_t) {
  if (m_sprite) m_sprite->inputPass(worldMatrix, alpha);
}

}  // namespace velmora
