/*
 * Holds one line of a page as a display object over its blocks. pushBlock and popBlock keep the
 * line's width, height and character count in step with its blocks. align then spreads the blocks
 * across the wrap width and stands them on the line's bottom edge. placeBlocks gives each block
 * the anchor of the whole-text transform, measured from where that block sits. Drawing and input
 * go to the blocks first and then to the click-wait glyph.
 */
#include "text/text_one_line.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora {

CTextLayer::COneLine::COneLine() = default;

CTextLayer::COneLine::~COneLine() = default;

void CTextLayer::COneLine::placeBlocks(const CTextProperty& property) {
  // The line turns (vertical writing) about the text origin.
  setAnchorX(property.left - getLeft());
  setAnchorY(property.top - getTop());
  for (const BlockPtr& block : blocks) {
    // The block anchor is the common anchor moved into the block's own frame; for y the line's
    // offset from the text top is taken off as well.
    block->anchorX = property.entireanchorx - block->x;
    block->anchorY = property.entireanchory + property.top - getTop() - block->y;
    block->applyEntire();
  }
}

void CTextLayer::COneLine::applyTransition(
    std::int32_t first, const CTweenInfo& info, const std::vector<double>& blockOrdinals,
    std::size_t& blockCursor, const std::vector<double>& bodyOrdinals, std::size_t& bodyCursor,
    const std::vector<double>& rubyOrdinals, std::size_t& rubyCursor, CTextLayer& layer,
    CTweenIds& tweens) {
  for (const BlockPtr& block : blocks) {
    // The cursor moves on for skipped blocks too, so each block's ordinal index matches its place
    // on the page.
    const std::size_t blockIndex = blockCursor++;
    // Blocks that start before `first` were revealed earlier and get no new tweens.
    if (block->firstSequence() < first) continue;
    block->applyTransition(info, blockOrdinals, blockIndex, bodyOrdinals, bodyCursor, rubyOrdinals,
                           rubyCursor, layer, tweens);
  }
}

void CTextLayer::COneLine::attachGlyph(std::shared_ptr<IDisplayObject> glyph) {
  m_glyph = std::move(glyph);
}

void CTextLayer::COneLine::pushBlock(BlockPtr block) {
  width += block->width;
  // Heights are not summed: a line is as tall as its tallest block.
  height = std::max(height, block->height);
  characterCount += static_cast<std::int32_t>(block->body.size());
  blocks.push_back(std::move(block));
}

CTextLayer::BlockPtr CTextLayer::COneLine::popBlock() {
  if (blocks.empty()) return nullptr;
  BlockPtr block = std::move(blocks.back());
  blocks.pop_back();
  width -= block->width;
  characterCount -= static_cast<std::int32_t>(block->body.size());
  // The line is as tall as what stays on it, so a tall block taken off takes its height along.
  height = 0;
  for (const BlockPtr& b : blocks) height = std::max(height, b->height);
  return block;
}

void CTextLayer::COneLine::align(const CTextProperty& property) {
  std::int32_t mode = property.align;
  // With fewer than two blocks there is no gap to share, and the division below would be by zero.
  if (mode == kTextAlignEqualize && blocks.size() < 2) mode = kTextAlignLeft;
  if (mode == kTextAlignEqualize) {
    // Example: wrap width 640, blocks 100, 200 and 300 wide; the gap is 40/2 = 20, so the blocks
    // start at x 0, 120 and 340.
    const double gap =
        static_cast<double>(property.width - width) / static_cast<double>(blocks.size() - 1);
    double position = 0.0;
    for (const BlockPtr& block : blocks) {
      // The running position stays fractional, and each start is floored only when it is stored.
      block->x = static_cast<std::int32_t>(std::floor(position));
      position += static_cast<double>(block->width) + gap;
    }
  } else {
    std::int32_t x = 0;
    if (mode == kTextAlignCenter) x = (property.width - width) / 2;
    if (mode == kTextAlignRight) x = property.width - width;
    for (const BlockPtr& block : blocks) {
      block->x = x;
      x += block->width;
    }
  }
  // Only a line with no height (empty, or with blocks of height 0) gets the height of one full
  // text row. With ruby 8 and size 24 and no spacing, that is 32, plus 2 for a shadow and 4 for an
  // outline.
  if (height == 0) {
    height = property.rubysize + property.spacetop + property.size + property.spacemiddle +
             property.spacebottom;
    if (property.style & kTextStyleShadow) height += 2;
    if (property.style & kTextStyleOutline) height += 4;
  }
  // Blocks of different heights share the line's bottom edge.
  for (const BlockPtr& block : blocks) block->y = height - block->height;
  // In vertical writing the line turns 90 degrees about the anchor that placeBlocks set.
  setRotate(property.vertical ? 90 : 0);
}

void CTextLayer::COneLine::onDraw(const CMatrix2D& worldMatrix, float alpha, std::uint32_t) {
  for (const BlockPtr& block : blocks) block->drawPass(worldMatrix, alpha);
  if (m_glyph) m_glyph->drawPass(worldMatrix, alpha);
}

void CTextLayer::COneLine::onInput(const CMatrix2D& worldMatrix, float alpha, std::uint32_t) {
  for (const BlockPtr& block : blocks) block->inputPass(worldMatrix, alpha);
  if (m_glyph) m_glyph->inputPass(worldMatrix, alpha);
}

}  // namespace velmora
