/*
 * Extends the text layer with links. createChar gives characters made while a link is open a white
 * highlight sized to the line, and addBlock gathers placed characters into the newest link.
 * drawPass lets each link act on the flags that pointerInput raised through the highlight events.
 * A link is open from beginLink until endLink, the next layout or clearPage. Links hold raw
 * pointers to characters owned by the blocks, so clearPage drops the links before the base class
 * clears the page.
 */
#include "text/linkable_text_layer.h"

#include <utility>

#include "text/linkable_one_char.h"
#include "text/text_one_line.h"

namespace velmora {

CLinkableTextLayer::CLinkableTextLayer(std::shared_ptr<CFontRenderer> font,
                                       IGraphicsRenderer* renderer, CTweenRegistry& tweens,
                                       std::mt19937& random)
    : CTextLayer(std::move(font), renderer, tweens, random) {}

CLinkableTextLayer::~CLinkableTextLayer() = default;

void CLinkableTextLayer::drawPass(const CMatrix2D& matrix, float alpha) {
  CTextLayer::drawPass(matrix, alpha);
  // A link's action may clear the page, so the links are walked from a copy, and a click ends
  // the walk (it disabled every link anyway).
  const std::vector<std::shared_ptr<COneLink>> links = m_links;
  // wasClicked is read before update, because update resets every clicked flag.
  for (const std::shared_ptr<COneLink>& link : links) {
    const bool wasClicked = [&] {
      for (CLinkableOneChar* c : link->characters) {
        if (c->clicked) return true;
      }
      return false;
    }();
    link->update();
    if (wasClicked) break;
  }
}

std::int32_t CLinkableTextLayer::addBlock(BlockPtr block) {
  COneBlock* placed = block.get();
  const std::int32_t result = CTextLayer::addBlock(std::move(block));
  // Only a block the base layer reports as kPlaced joins, and only the last link, the one
  // beginLink opened.
  if (result != kPlaced || !m_linkOpen || m_links.empty()) return result;
  COneLink& link = *m_links.back();
  auto join = [&link](const CharPtr& c) {
    auto* character = dynamic_cast<CLinkableOneChar*>(c.get());
    // Characters made outside a link have no highlight, so they never join, even when their block
    // is placed while a link is open.
    if (character == nullptr || character->getHighlight() == nullptr) return;
    // A block placed again (carried, pulled down) is already in the link.
    for (CLinkableOneChar* member : link.characters) {
      if (member == character) return;
    }
    link.characters.push_back(character);
  };
  // Ruby characters join too, so hovering the ruby highlights the whole link.
  for (const CharPtr& c : placed->body) join(c);
  for (const CharPtr& c : placed->ruby) join(c);
  return result;
}

void CLinkableTextLayer::clearPage(const CTweenList& out) {
  // The links go first because they point at characters the page owns.
  m_links.clear();
  m_linkOpen = false;
  CTextLayer::clearPage(out);
}

void CLinkableTextLayer::layout() {
  endLink();
  CTextLayer::layout();
}

CTextLayer::CharPtr CLinkableTextLayer::createChar(std::uint32_t code, bool isRuby) {
  auto character = std::make_unique<CLinkableOneChar>(m_characterCount++, m_property, m_tweens);
  fillChar(*character, code, isRuby);
  if (m_linkOpen) {
    // Example: body size 24, spacemiddle 4 and spacebottom 6 give a highlight 34 high placed 4
    // above the origin, so it covers the spacing above and below the glyph.
    const std::int32_t height =
        isRuby ? m_property.rubysize + m_property.spacetop
               : m_property.size + m_property.spacemiddle + m_property.spacebottom;
    const std::int32_t up = isRuby ? m_property.spacetop : m_property.spacemiddle;
    character->setHighlight(m_glyphs.makeWhiteSprite(character->getAdvance(), height), -up);
    // With links disabled the sprite is still made, but it answers nothing until enableLinks
    // registers its handlers.
    if (m_linksEnabled) character->registerHandlers();
  }
  return character;
}

void CLinkableTextLayer::beginLink(LinkAction action) {
  // The previous link is closed, not dropped, and keeps its characters.
  if (m_linkOpen) endLink();
  m_links.push_back(std::make_shared<COneLink>(*this, std::move(action)));
  m_linkOpen = true;
}

void CLinkableTextLayer::endLink() {
  // The link stays in m_links; only blocks added later stop joining it.
  m_linkOpen = false;
}

void CLinkableTextLayer::enableLinks() {
  m_linksEnabled = true;
  // Characters keep their sprites while disabled, so registering the handlers again is enough.
  for (const std::shared_ptr<COneLink>& link : m_links) {
    for (CLinkableOneChar* c : link->characters) c->registerHandlers();
  }
}

void CLinkableTextLayer::disableLinks() {
  m_linksEnabled = false;
  for (const std::shared_ptr<COneLink>& link : m_links) {
    for (CLinkableOneChar* c : link->characters) {
      c->clicked = false;
      c->hovered = false;
      c->stopHighlight();
      c->removeHandlers();
    }
  }
}

void CLinkableTextLayer::pointerInput(float x, float y, bool clicked) {
  for (const std::shared_ptr<COneLink>& link : m_links) {
    for (CLinkableOneChar* c : link->characters) {
      CGlyphSprite* highlight = c->getHighlight().get();
      if (highlight == nullptr) continue;
      // Each sprite tests the point itself; hovered is the state before this input, so only a
      // change fires roll-over or roll-out.
      const bool over = highlight->hitTest(x, y);
      if (over && !c->hovered) highlight->fireEvent(CGlyphSprite::kRollOver);
      if (!over && c->hovered) highlight->fireEvent(CGlyphSprite::kRollOut);
      // A click fires on every character under the point; after disableLinks the handlers are
      // gone, so it sets nothing.
      if (over && clicked) highlight->fireEvent(CGlyphSprite::kClick);
    }
  }
}

}  // namespace velmora
