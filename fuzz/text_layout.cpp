// Lays arbitrary message text out in a message layer: the first byte picks the encoding and
// switches of the property (hanging, alignment, vertical writing, narrow or short pages), the
// rest is printed, with ruby, new pages after an overflow and a reveal. Scanning must stay in
// the buffer (the text is copied into a block of its exact size) and layout must end.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

#include "display/tween_registry.h"
#include "fonts/font.h"
#include "fonts/font_context.h"
#include "fonts/font_renderer.h"
#include "graphics/gdi_renderer.h"
#include "text/linkable_text_layer.h"

namespace {

// Glyphs of fixed sizes; code 0x7F has none.
class CFixedFont : public velmora::CFont {
 public:
  bool open(const std::string&, std::int32_t, std::uint8_t size, bool, bool, bool) override {
    m_size = size;
    return true;
  }
  bool getGlyph(std::uint32_t code, velmora::SGlyphBitmap& glyph) override {
    if (code == 0x7F) return false;
    glyph = velmora::SGlyphBitmap();
    glyph.advance = code > 0xFF ? m_size : m_size / 2;
    glyph.cellHeight = m_size;
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  if (size < 1) return 0;
  const std::uint8_t switches = data[0];
  std::vector<char> bytes(data + 1, data + size);
  const std::string_view text(bytes.data(), bytes.size());

  CGdiRenderer renderer;
  auto context = std::make_shared<CFontContext>(nullptr, nullptr, &renderer, nullptr);
  auto font = std::make_shared<CFontRenderer>(
      context, std::vector<std::shared_ptr<CFont>>{std::make_shared<CFixedFont>()});
  CTweenRegistry tweens;
  std::mt19937 random(1);
  CLinkableTextLayer layer(font, &renderer, tweens, random);
  layer.setEncoding(switches % 3);
  layer.setIndent({{"(", ")"}, {"\x81\x75", "\x81\x76"}, {"\xE3\x80\x8C", "\xE3\x80\x8D"}},
                  (switches >> 2) & 3, (switches & 0x10) != 0);
  CTextProperty property;
  property.face = "fixed";
  property.width = (switches & 0x20) ? 60 : 240;
  property.height = (switches & 0x40) ? 40 : 200;
  property.hung = (switches & 0x80) == 0;
  property.align = (switches >> 3) & 3;
  property.vertical = (switches & 0x04) != 0;
  layer.setProperty(property);

  CTextTweenInfo fade;
  fade.target = kTextTweenAlpha;
  fade.diff = -255;
  fade.time = 10;
  fade.delay = 3;
  fade.randomdelay = true;

  // Prints the rest of the text page after page, as the engine does after an overflow; a unit
  // that can never fit is skipped. Every round consumes at least one byte or a page.
  std::size_t position = 0;
  for (int pages = 0; position < text.size() && pages < 64; ++pages) {
    if (position + 8 < text.size() && (pages & 1)) {
      layer.beginLink([] {});
      layer.addUnit(text.substr(position, 3), text.substr(position + 3, 5));
      layer.endLink();
    }
    std::size_t stop = 0;
    const std::int32_t result = layer.print(text.substr(position), &stop);
    if (result >= 0) break;
    position += stop;
    if (result == CTextLayer::kUnitTooWide) {
      position += 1;
    } else {
      layer.startTransitions({fade}, true);
      layer.clearPage({fade});
    }
  }
  layer.setGlyph(std::make_shared<CDisplayObject>());
  layer.layout();
  layer.startTransitions({fade}, false);
  tweens.update(1);
  tweens.update(1000);
  if (!layer.isInTransitionDone()) std::abort();
  return 0;
}
