// CTextLayer::COneChar: one character of a block — its sequence number on the page, its place
// in the block, the per-character alpha, scale and rotation given at creation, and the glyph
// sprite (none when the font had no cell for it). The character turns and scales about the
// centre of its glyph.
#pragma once

#include <cstdint>
#include <memory>

#include "text/glyph_sprite.h"
#include "text/text_layer.h"

namespace velmora {

class CTextLayer::COneChar : public CDisplayObject {
 public:
  COneChar(std::int32_t sequence, const CTextProperty& property);
  ~COneChar() override;

  std::int32_t getSequence() const { return m_sequence; }
  void setSequence(std::int32_t sequence) { m_sequence = sequence; }
  std::int32_t getX() const { return m_x; }
  std::int32_t getY() const { return m_y; }
  void setPosition(std::int32_t x, std::int32_t y) {
    m_x = x;
    m_y = y;
  }
  // The character code the font rendered (Shift_JIS or EUC-JP lead << 8 | trail, or the
  // UTF-16 unit with UTF-8); 0 until the layer that made the character sets it.
  std::uint32_t getCode() const { return m_code; }
  void setCode(std::uint32_t code) { m_code = code; }
  std::int32_t getAdvance() const { return m_advance; }
  void setAdvance(std::int32_t advance) { m_advance = advance; }
  // The values given at creation.
  std::int32_t getCharAlpha() const { return m_charAlpha; }
  std::int32_t getCharXScale() const { return m_charXScale; }
  std::int32_t getCharYScale() const { return m_charYScale; }
  std::int32_t getCharRotate() const { return m_charRotate; }

  const std::shared_ptr<CGlyphSprite>& getSprite() const { return m_sprite; }
  // Takes the sprite and turns the character about the sprite's centre.
  void setSprite(std::shared_ptr<CGlyphSprite> sprite);

  // Writes the place and the creation values to the display object. Only values that changed
  // since the last call are written, so a layout never resets a value a running tween owns.
  virtual void applyValues();

  void onDraw(const CMatrix2D& worldMatrix, float alpha, std::uint32_t flags) override;
  void onInput(const CMatrix2D& worldMatrix, float alpha, std::uint32_t flags) override;

 private:
  std::int32_t m_sequence;
  std::int32_t m_x = 0;
  std::int32_t m_y = 0;
  std::uint32_t m_code = 0;
  std::int32_t m_advance = 0;
  std::int32_t m_charAlpha;
  std::int32_t m_charXScale;
  std::int32_t m_charYScale;
  std::int32_t m_charRotate;
  std::shared_ptr<CGlyphSprite> m_sprite;
  bool m_applied = false;
  std::int32_t m_appliedX = 0;
  std::int32_t m_appliedY = 0;
};

}  // namespace velmora
