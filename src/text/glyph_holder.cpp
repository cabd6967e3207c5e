#include "text/glyph_holder.h"

#include "display/velmora_layer.h"

namespace velmora {

void CGlyphHolder::onDraw(const CMatrix2D& worldMatrix, float alpha, std::uint32_t /*flags*/) {
  if (!m_node) return;
  // The node is hidden in the tree; it shows only here, for the length of this draw.
  m_node->setVisible(true);
  m_node->drawPass(worldMatrix, alpha);
  m_node->setVisible(false);
}

}  // namespace velmora
