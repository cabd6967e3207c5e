// CGlyphHolder: carries a homing click-wait glyph at the end of the text. The text layer draws
// the holder where the text ends; the holder draws the glyph's node there. The node stays in the
// layer tree, hidden, while the holder carries it: both versions of the tree keep it, so taking
// it out and putting it back cannot lose it across a commit.
#pragma once

#include <memory>

#include "display/display_object.h"

namespace velmora {

class CVelmoraLayer;

class CGlyphHolder : public CDisplayObject {
 public:
  // Takes `node` to carry; null carries nothing.
  void hold(std::shared_ptr<CVelmoraLayer> node) { m_node = std::move(node); }
  // Lets the node go.
  void release() { m_node.reset(); }
  const std::shared_ptr<CVelmoraLayer>& held() const { return m_node; }

  void onDraw(const CMatrix2D& worldMatrix, float alpha, std::uint32_t flags) override;

 private:
  std::shared_ptr<CVelmoraLayer> m_node;
};

}  // namespace velmora
