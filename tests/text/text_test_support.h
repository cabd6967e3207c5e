// Helpers of the text layer tests: a font source of known glyph sizes, a message layer drawing
// through a software renderer, and a one-line picture of how the blocks fell onto lines.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "display/layer_test_support.h"
#include "display/tween_registry.h"
#include "fonts/font.h"
#include "fonts/font_context.h"
#include "fonts/font_renderer.h"
#include "text/linkable_text_layer.h"
#include "text/text_one_line.h"
#include "variables/text_encoding.h"

namespace velmora::testing {

// Glyphs without pixels whose advance is the size for a two-byte character (code above 0xFF)
// and half the size for a one-byte one; the cell is `size` high. Code 0x7F has no glyph.
class CFakeFont : public CFont {
 public:
  static constexpr std::uint32_t kMissingCode = 0x7F;

  bool open(const std::string&, std::int32_t, std::uint8_t size, bool, bool, bool) override {
    m_size = size;
    return true;
  }
  bool getGlyph(std::uint32_t code, SGlyphBitmap& glyph) override {
    if (code == kMissingCode) return false;
    glyph = SGlyphBitmap();
    glyph.advance = code > 0xFF ? m_size : m_size / 2;
    glyph.cellHeight = m_size;
    return true;
  }
};

// Shift_JIS bytes of a UTF-8 literal.
inline std::string sjis(const std::string& utf8) {
  return convertTextEncoding(utf8, ETextEncoding::Utf8, ETextEncoding::ShiftJis);
}

// A message layer of 10 two-byte characters per line (width 240, size 24, ruby 8: lines of 32
// pixels) in UTF-8, on a software renderer.
struct CTextFixture {
  explicit CTextFixture(std::int32_t encoding = 2) : screen(320, 240) {
    auto context = std::make_shared<CFontContext>(nullptr, nullptr, screen.renderer.get(), nullptr);
    font = std::make_shared<CFontRenderer>(
        context, std::vector<std::shared_ptr<CFont>>{std::make_shared<CFakeFont>()});
    layer = std::make_unique<CLinkableTextLayer>(font, screen.renderer.get(), tweens, random);
    layer->setEncoding(encoding);
    CTextProperty property;
    property.face = "fake";
    property.rubyface = "fake";
    property.width = 240;
    property.height = 480;
    layer->setProperty(property);
  }

  void edit(void (*change)(CTextProperty&)) {
    CTextProperty property = layer->getProperty();
    change(property);
    layer->setProperty(property);
  }

  CScreen screen;
  CTweenRegistry tweens;
  std::mt19937 random{7};
  std::shared_ptr<CFontRenderer> font;
  std::unique_ptr<CLinkableTextLayer> layer;
};

// The lines of a page as text: per block "s" for an empty block (the indent spacer), "h" for a
// head-prohibited, "f" for a foot-prohibited and "." for any other block; lines joined by "|".
inline std::string lineSummary(const CTextLayer& layer) {
  std::string summary;
  for (const CTextLayer::LinePtr& line : layer.getLines()) {
    if (&line != &layer.getLines().front()) summary += '|';
    for (const CTextLayer::BlockPtr& block : line->blocks) {
      if (block->isEmpty()) {
        summary += 's';
      } else if (block->hasFlag(kBlockHeadProhibited)) {
        summary += 'h';
      } else if (block->hasFlag(kBlockFootProhibited)) {
        summary += 'f';
      } else {
        summary += '.';
      }
    }
  }
  return summary;
}

}  // namespace velmora::testing
