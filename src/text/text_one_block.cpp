/*
 * Builds, places, tweens and draws one laid-out block and its characters. applyEntire copies the
 * block's place and anchor into the display object only when they change, and it writes the entire
 * values once, so tweens started afterwards keep control of them. applyTransition turns one
 * transition item into tweens, either for the whole block or for each body and ruby character. It
 * reads the ordinals through cursors that it advances in step with collectOrdinals. Drawing and
 * input visit the ruby row, then the body, then an attached glyph at its own offset.
 */
#include "text/text_one_block.h"

#include <utility>

#include "display/tween_registry.h"
#include "text/text_tween.h"

namespace velmora {

namespace {

enum EApplied { kAppliedLeft, kAppliedTop, kAppliedAnchorX, kAppliedAnchorY };

}  // namespace

// The entire values and the style are copied at creation, so a later property change leaves
// existing blocks as they were.
CTextLayer::COneBlock::COneBlock(const CTextProperty& property)
    : entirealpha(property.entirealpha),
      entirexscale(property.entirexscale),
      entireyscale(property.entireyscale),
      entirerotate(property.entirerotate),
      style(property.style) {}

CTextLayer::COneBlock::~COneBlock() = default;

void CTextLayer::COneBlock::applyEntire() {
  // The order matches EApplied, which indexes m_appliedValues.
  const std::int32_t values[] = {x, y, anchorX, anchorY};
  if (!m_applied || m_appliedValues[kAppliedLeft] != values[kAppliedLeft]) setLeft(x);
  if (!m_applied || m_appliedValues[kAppliedTop] != values[kAppliedTop]) setTop(y);
  if (!m_applied || m_appliedValues[kAppliedAnchorX] != values[kAppliedAnchorX])
    setAnchorX(anchorX);
  if (!m_applied || m_appliedValues[kAppliedAnchorY] != values[kAppliedAnchorY])
    setAnchorY(anchorY);
  for (int i = 0; i < 4; ++i) m_appliedValues[i] = values[i];
  if (!m_applied) {
    // The entire values are written once; afterwards they belong to the reveal tweens.
    setAlpha(entirealpha);
    setXScale(entirexscale);
    setYScale(entireyscale);
    setRotate(entirerotate);
    m_applied = true;
  }
  for (const CharPtr& c : ruby) c->applyValues();
  for (const CharPtr& c : body) c->applyValues();
}

void CTextLayer::COneBlock::applyTransition(
    const CTweenInfo& info, const std::vector<double>& blockOrdinals, std::size_t blockIndex,
    const std::vector<double>& bodyOrdinals, std::size_t& bodyCursor,
    const std::vector<double>& rubyOrdinals, std::size_t& rubyCursor, CTextLayer& layer,
    CTweenIds& tweens) {
  auto ordinalAt = [](const std::vector<double>& ordinals, std::size_t index) {
    // An ordinal list shorter than the cursor yields 0.
    return index < ordinals.size() ? ordinals[index] : 0.0;
  };
  if (info.entire) {
    if (auto tween = makeTextTween(*this, info, ordinalAt(blockOrdinals, blockIndex)))
      layer.startTween(std::move(tween), tweens);
    // The cursors still move past this block's characters, so the following blocks read their own
    // ordinals.
    bodyCursor += body.size();
    rubyCursor += ruby.size();
    return;
  }
  for (const CharPtr& c : body) {
    // The cursor moves before the sprite check, which keeps it aligned with the ordinals, since
    // those count every character.
    const double ordinal = ordinalAt(bodyOrdinals, bodyCursor++);
    // A character without a glyph takes no room and is not revealed.
    if (!c->getSprite()) continue;
    if (auto tween = makeTextTween(*c, info, ordinal)) layer.startTween(std::move(tween), tweens);
  }
  for (const CharPtr& c : ruby) {
    const double ordinal = ordinalAt(rubyOrdinals, rubyCursor++);
    if (!c->getSprite()) continue;
    if (auto tween = makeTextTween(*c, info, ordinal)) layer.startTween(std::move(tween), tweens);
  }
}

void CTextLayer::COneBlock::attachGlyph(std::shared_ptr<IDisplayObject> glyph, std::int32_t gx,
                                        std::int32_t gy) {
  m_glyph = std::move(glyph);
  m_glyphX = gx;
  m_glyphY = gy;
}

std::int32_t CTextLayer::COneBlock::firstSequence() const {
  return body.empty() ? 0 : body.front()->getSequence();
}

// Ruby characters get their numbers after the body, so the last ruby character holds the block's
// highest number.
std::int32_t CTextLayer::COneBlock::lastSequence() const {
  if (body.empty()) return 0;
  return ruby.empty() ? body.back()->getSequence() : ruby.back()->getSequence();
}

void CTextLayer::COneBlock::onDraw(const CMatrix2D& worldMatrix, float alpha, std::uint32_t) {
  for (const CharPtr& c : ruby) c->drawPass(worldMatrix, alpha);
  for (const CharPtr& c : body) c->drawPass(worldMatrix, alpha);
  if (m_glyph) {
    CMatrix2D matrix = worldMatrix;
    // The glyph is drawn at its offset from the block's origin.
    matrix.translate(static_cast<float>(m_glyphX), static_cast<float>(m_glyphY));
    m_glyph->drawPass(matrix, alpha);
  }
}

void CTextLayer::COneBlock::onInput(const CMatrix2D& worldMatrix, float alpha, std::uint32_t) {
  for (const CharPtr& c : ruby) c->inputPass(worldMatrix, alpha);
  for (const CharPtr& c : body) c->inputPass(worldMatrix, alpha);
  if (m_glyph) {
    CMatrix2D matrix = worldMatrix;
    matrix.translate(static_cast<float>(m_glyphX), static_cast<float>(m_glyphY));
    m_glyph->inputPass(matrix, alpha);
  }
}

}  // namespace velmora
