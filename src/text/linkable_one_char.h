// The parts of a link: CLinkableTextLayer::CLinkableOneChar, a character that can belong to a
// link (its highlight sprite, its pulse tween and what the pointer did to it), and
// CLinkableTextLayer::COneLink, the characters of one link with the action a click runs.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "text/linkable_text_layer.h"
#include "text/text_one_char.h"

namespace velmora {

class CLinkableTextLayer::CLinkableOneChar : public CTextLayer::COneChar {
 public:
  CLinkableOneChar(std::int32_t sequence, const CTextProperty& property, CTweenRegistry& tweens);
  ~CLinkableOneChar() override;

  bool clicked = false;
  bool hovered = false;

  // The highlight: drawn over the glyph, at `top` above the character's origin (negative: up).
  void setHighlight(std::shared_ptr<CGlyphSprite> sprite, std::int32_t top);
  const std::shared_ptr<CGlyphSprite>& getHighlight() const { return m_highlight; }
  std::int32_t getHighlightTween() const { return m_highlightTween; }

  // Click sets clicked, roll-over sets hovered, roll-out clears hovered.
  void registerHandlers();
  void removeHandlers();
  // The highlight's alpha pulses between 0 and 128 (500 ms each way) until runOutHighlight.
  void startHighlight();
  // Lets the pulse end at alpha 0: one more pass when it is rising, none when it is falling.
  void runOutHighlight();
  // Stops the pulse and puts the highlight at alpha 0.
  void stopHighlight();

  void onDraw(const CMatrix2D& worldMatrix, float alpha, std::uint32_t flags) override;
  void onInput(const CMatrix2D& worldMatrix, float alpha, std::uint32_t flags) override;

 private:
  CTweenRegistry& m_tweens;
  std::shared_ptr<CGlyphSprite> m_highlight;
  std::int32_t m_highlightTop = 0;
  std::int32_t m_highlightTween = 0;  // registry id, 0 for none
};

class CLinkableTextLayer::COneLink {
 public:
  COneLink(CLinkableTextLayer& layer, LinkAction action)
      : m_layer(layer), m_action(std::move(action)) {}

  std::vector<CLinkableOneChar*> characters;  // owned by the blocks of the layer
  bool highlighted = false;

  // Once per frame after drawing: a click disables the layer's links and runs the action;
  // hovering starts the pulse, leaving lets it run out.
  void update();

 private:
  CLinkableTextLayer& m_layer;
  LinkAction m_action;
};

}  // namespace velmora
