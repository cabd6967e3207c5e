// CTextLayer::COneLine: one line of a page — its blocks, its width (the sum of the block widths)
// and height (the tallest block, or the empty-line height), its body character count, and the
// click-wait glyph when it stands at the start of an empty line.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "text/text_layer.h"
#include "text/text_one_block.h"

namespace velmora {

class CTextLayer::COneLine : public CDisplayObject {
 public:
  COneLine();
  ~COneLine() override;

  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t characterCount = 0;  // body characters of its blocks
  std::vector<BlockPtr> blocks;

  // Sets the common anchor of the entire transform on every block (see layout).
  virtual void placeBlocks(const CTextProperty& property);
  // Forwards to every block whose first sequence number is at least `first`.
  virtual void applyTransition(std::int32_t first, const CTweenInfo& info,
                               const std::vector<double>& blockOrdinals, std::size_t& blockCursor,
                               const std::vector<double>& bodyOrdinals, std::size_t& bodyCursor,
                               const std::vector<double>& rubyOrdinals, std::size_t& rubyCursor,
                               CTextLayer& layer, CTweenIds& tweens);
  virtual void attachGlyph(std::shared_ptr<IDisplayObject> glyph);
  const std::shared_ptr<IDisplayObject>& getGlyph() const { return m_glyph; }
  // Appends a block: the width grows by its width, the height becomes the larger of both and
  // the character count grows by its body characters.
  virtual void pushBlock(BlockPtr block);
  // Takes the last block off (undoing what pushBlock added; the height stays); null when empty.
  virtual BlockPtr popBlock();
  // Places the blocks across the line (left, center, right or equalize), gives an empty line
  // its height, stands the blocks on the bottom of the line and turns the line for vertical
  // writing.
  virtual void align(const CTextProperty& property);

  // Blocks, then the glyph.
  void onDraw(const CMatrix2D& worldMatrix, float alpha, std::uint32_t flags) override;
  void onInput(const CMatrix2D& worldMatrix, float alpha, std::uint32_t flags) override;

 private:
  std::shared_ptr<IDisplayObject> m_glyph;
};

}  // namespace velmora
