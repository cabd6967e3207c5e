/*
 * Gives the characters of a link a highlight sprite whose alpha a tween pulses, and turns sprite
 * events into the clicked and hovered flags that COneLink::update reads once per draw. The pointer
 * fires roll-over, roll-out and click on the highlight, and the handlers only set flags. update
 * then combines the flags of all its characters: it runs the action on a click, and it starts or
 * runs out the pulse when hovering changes. The tween registry is shared; each character keeps
 * only the id of its own tween, 0 for none, and stops it before the sprite it writes to goes away.
 */
#include "text/linkable_one_char.h"

#include <utility>

#include "display/tween_registry.h"

namespace velmora {

namespace {

// The pulse of a hovered link: alpha 0 → 128 and back, 500 ms each way.
constexpr std::int32_t kHighlightAlpha = 128;
constexpr std::int32_t kHighlightMs = 500;

}  // namespace

CLinkableTextLayer::CLinkableOneChar::CLinkableOneChar(std::int32_t sequence,
                                                       const CTextProperty& property,
                                                       CTweenRegistry& tweens)
    : COneChar(sequence, property), m_tweens(tweens) {}

CLinkableTextLayer::CLinkableOneChar::~CLinkableOneChar() {
  // The pulse writes to the highlight, which goes away with this character.
  if (m_highlightTween != 0) m_tweens.stopTween(m_highlightTween);
  // The handlers capture this, so they are cleared here; the sprite is shared and may outlive the
  // character.
  if (m_highlight) m_highlight->clearEventHandlers();
}

void CLinkableTextLayer::CLinkableOneChar::setHighlight(std::shared_ptr<CGlyphSprite> sprite,
                                                        std::int32_t top) {
  m_highlight = std::move(sprite);
  m_highlightTop = top;
  // A null sprite leaves the character without a highlight; the other highlight methods check for
  // it.
  if (!m_highlight) return;
  m_highlight->setTop(top);
  m_highlight->setAlpha(0);
  // Starting at alpha 0 in add mode, the white sprite adds nothing to the glyph until the pulse
  // raises it.
  m_highlight->setLayerMode(kTextLayerModeAdd);
}

void CLinkableTextLayer::CLinkableOneChar::registerHandlers() {
  if (!m_highlight) return;
  // The lambdas capture this and only set flags; the layer reads them at the next draw.
  m_highlight->setEventHandler(CGlyphSprite::kClick, [this] { clicked = true; });
  m_highlight->setEventHandler(CGlyphSprite::kRollOver, [this] { hovered = true; });
  m_highlight->setEventHandler(CGlyphSprite::kRollOut, [this] { hovered = false; });
}

void CLinkableTextLayer::CLinkableOneChar::removeHandlers() {
  if (m_highlight) m_highlight->clearEventHandlers();
}

void CLinkableTextLayer::CLinkableOneChar::startHighlight() {
  if (!m_highlight) return;
  // A running pulse is stopped first, so one character never has two tweens writing its alpha.
  if (m_highlightTween != 0) m_tweens.stopTween(m_highlightTween);
  // The setter holds a raw pointer; the destructor stops the tween before m_highlight releases the
  // sprite.
  CGlyphSprite* sprite = m_highlight.get();
  auto tween = std::make_unique<TTween<std::int32_t>>(
      [sprite](std::int32_t value) { sprite->setAlpha(value); }, 0.0, kHighlightAlpha, kHighlightMs,
      0);
  tween->setEase(kEaseLinear);
  // Yoyo -1 keeps it going: 0 to 128 over 500 ms, then back down, until runOutHighlight or
  // stopHighlight.
  tween->setYoyo(-1);
  m_highlightTween = m_tweens.registerTween(std::move(tween));
}

void CLinkableTextLayer::CLinkableOneChar::runOutHighlight() {
  auto* tween = dynamic_cast<TTween<std::int32_t>*>(m_tweens.getTween(m_highlightTween));
  // When the registry has no tween for the id, there is nothing to run out.
  if (tween == nullptr) return;
  // On the way back down the pass that runs ends at 0; on the way up one more pass brings it
  // back to 0.
  tween->setYoyo(tween->reversed() ? 0 : 1);
}

void CLinkableTextLayer::CLinkableOneChar::stopHighlight() {
  if (m_highlightTween != 0) m_tweens.stopTween(m_highlightTween);
  // The id is reset, so the destructor and startHighlight don't stop it a second time.
  m_highlightTween = 0;
  if (m_highlight) m_highlight->setAlpha(0);
}

void CLinkableTextLayer::CLinkableOneChar::onDraw(const CMatrix2D& worldMatrix, float alpha,
                                                  std::uint32_t flags) {
  COneChar::onDraw(worldMatrix, alpha, flags);
  // The highlight is drawn after the glyph with the same matrix and alpha, so it lies over the
  // character.
  if (m_highlight) m_highlight->drawPass(worldMatrix, alpha);
}

void CLinkableTextLayer::CLinkableOneChar::onInput(const CMatrix2D& worldMatrix, float alpha,
                                                   std::uint32_t flags) {
  COneChar::onInput(worldMatrix, alpha, flags);
  if (m_highlight) m_highlight->inputPass(worldMatrix, alpha);
}

void CLinkableTextLayer::COneLink::update() {
  bool anyClicked = false;
  bool anyHovered = false;
  for (CLinkableOneChar* c : characters) {
    // The flags of every character are combined, so a link answers as one: hovering any character
    // highlights all of them.
    anyClicked = anyClicked || c->clicked;
    anyHovered = anyHovered || c->hovered;
    // Clicks are consumed here; hovered stays set until a roll-out clears it.
    c->clicked = false;
  }
  if (anyClicked) {
    // Disabling first clears every character's flags and stops its pulse, so the links are inert
    // while the action runs.
    m_layer.disableLinks();
    highlighted = false;
    // The action may clear the page (and this link with it): nothing of the link is used
    // after it, so run a copy.
    LinkAction action = m_action;
    if (action) action();
    return;
  }
  // Only a change of hover acts; starting the pulse every frame would restart it.
  if (anyHovered && !highlighted) {
    for (CLinkableOneChar* c : characters) c->startHighlight();
    highlighted = true;
  } else if (highlighted && !anyHovered) {
    for (CLinkableOneChar* c : characters) c->runOutHighlight();
    highlighted = false;
  }
}

}  // namespace velmora
