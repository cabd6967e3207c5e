// CLinkableTextLayer: the text layer message layers are made of. It adds clickable links: text
// printed between beginLink and endLink forms one link; each of its characters gets a white
// highlight sprite drawn in add mode at alpha 0 that pulses while the pointer is over the link;
// a click runs the link's action once and disables every link of the layer until enableLinks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "text/text_layer.h"

namespace velmora {

class CLinkableTextLayer : public CTextLayer {
 public:
  class CLinkableOneChar;
  class COneLink;
  using LinkAction = std::function<void()>;

  CLinkableTextLayer(std::shared_ptr<CFontRenderer> font, IGraphicsRenderer* renderer,
                     CTweenRegistry& tweens, std::mt19937& random);
  ~CLinkableTextLayer() override;

  // After drawing, every link updates (clicks run actions, hovering starts or ends the pulse).
  void drawPass(const CMatrix2D& matrix, float alpha) override;
  // A block placed while a link is open joins it with its body and ruby characters.
  std::int32_t addBlock(BlockPtr block) override;
  // Also drops every link and closes the open one.
  void clearPage(const CTweenList& out) override;
  using CTextLayer::clearPage;
  // Closes an open link first: a link spans only text printed before the next layout.
  void layout() override;
  // Makes CLinkableOneChar characters, with a highlight sprite while a link is open.
  CharPtr createChar(std::uint32_t code, bool isRuby) override;

  virtual bool getLinkEnabled() const { return m_linksEnabled; }
  virtual void setLinkEnabled(bool enabled) { m_linksEnabled = enabled; }
  // Opens a link (closing an open one first) whose action runs when it is clicked.
  virtual void beginLink(LinkAction action);
  virtual void endLink();
  // Re-arms every link (the characters answer the pointer again).
  virtual void enableLinks();
  // Every character forgets its clicks and hovering, its highlight stops at alpha 0 and it no
  // longer answers the pointer.
  virtual void disableLinks();

  // Pointer input in the space the layer was last drawn into: rolls characters over and out
  // and, with `clicked`, clicks the character under the point. The links act on it at the next
  // draw.
  void pointerInput(float x, float y, bool clicked);

  const std::vector<std::shared_ptr<COneLink>>& getLinks() const { return m_links; }
  bool isLinkOpen() const { return m_linkOpen; }

 private:
  bool m_linksEnabled = true;
  std::vector<std::shared_ptr<COneLink>> m_links;
  bool m_linkOpen = false;
};

}  // namespace velmora
