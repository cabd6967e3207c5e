// CTextLayer::COneBlock: one laid-out unit (a character, an ASCII word, or a ruby body with its
// ruby): its size, its place in the line, its kinsoku and indent flags, its body and ruby
// characters and the entire values (opacity, scale, rotation of the whole block) it was given
// at creation. A block may carry the click-wait glyph after it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "text/text_layer.h"
#include "text/text_one_char.h"

namespace velmora {

// Block flags.
constexpr std::uint32_t kBlockHeadProhibited = 1;  // may not begin a line
constexpr std::uint32_t kBlockFootProhibited = 2;  // may not end a line
constexpr std::uint32_t kBlockIndentOpener = 4;
constexpr std::uint32_t kBlockIndentCloser = 8;

class CTextLayer::COneBlock : public CDisplayObject {
 public:
  explicit COneBlock(const CTextProperty& property);
  ~COneBlock() override;

  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t x = 0;  // in the line
  std::int32_t y = 0;
  std::uint32_t flags = 0;
  // The common point of the entire transform in the block's own pixels (set by the line).
  std::int32_t anchorX = 0;
  std::int32_t anchorY = 0;
  std::vector<CharPtr> body;
  std::vector<CharPtr> ruby;
  std::int32_t entirealpha;
  std::int32_t entirexscale;
  std::int32_t entireyscale;
  std::int32_t entirerotate;
  std::int32_t style;

  bool hasFlag(std::uint32_t flag) const { return (flags & flag) != 0; }
  bool isEmpty() const { return body.empty() && ruby.empty(); }

  // Writes the place, the common anchor and the entire values to the display object and
  // updates the characters. Only values that changed since the last call are written, so a
  // running tween keeps what it owns.
  virtual void applyEntire();
  // Tweens this block (entire items, with its block ordinal) or its characters (with their
  // body and ruby ordinals, taken from the cursors in order).
  virtual void applyTransition(const CTweenInfo& info, const std::vector<double>& blockOrdinals,
                               std::size_t blockIndex, const std::vector<double>& bodyOrdinals,
                               std::size_t& bodyCursor, const std::vector<double>& rubyOrdinals,
                               std::size_t& rubyCursor, CTextLayer& layer, CTweenIds& tweens);
  // The glyph drawn at (x, y) of the block; null detaches it.
  virtual void attachGlyph(std::shared_ptr<IDisplayObject> glyph, std::int32_t gx = 0,
                           std::int32_t gy = 0);
  const std::shared_ptr<IDisplayObject>& getGlyph() const { return m_glyph; }
  // The sequence number of the first body character (0 without body), and of the last ruby
  // character, or the last body character without ruby (0 without body).
  std::int32_t firstSequence() const;
  std::int32_t lastSequence() const;

  // Ruby characters, then body characters, then the glyph.
  void onDraw(const CMatrix2D& worldMatrix, float alpha, std::uint32_t flags) override;
  void onInput(const CMatrix2D& worldMatrix, float alpha, std::uint32_t flags) override;

 private:
  std::shared_ptr<IDisplayObject> m_glyph;
  std::int32_t m_glyphX = 0;
  std::int32_t m_glyphY = 0;
  bool m_applied = false;
  std::int32_t m_appliedValues[4] = {};  // what the last applyEntire wrote
};

}  // namespace velmora
