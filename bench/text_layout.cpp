// Laying out one page of Japanese text in a message layer: 200 characters of UTF-8 with
// punctuation and brackets (kinsoku moves), wrapped at 26 characters into 8 lines, then
// positioned by layout. Glyphs come from a source of fixed sizes through the glyph
// cache, so the figure is the layout itself (blocks, characters, sprites) per page.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "display/layer.h"
#include "display/tween_registry.h"
#include "fonts/font.h"
#include "fonts/font_context.h"
#include "fonts/font_renderer.h"
#include "graphics/gdi_renderer.h"
#include "sprite_scene.h"
#include "text/linkable_text_layer.h"

namespace velmora {
namespace {

// Two-byte characters as wide as the size, one-byte ones half as wide; no pixels.
class CFixedFont : public CFont {
 public:
  bool open(const std::string&, std::int32_t, std::uint8_t size, bool, bool, bool) override {
    m_size = size;
    return true;
  }
  bool getGlyph(std::uint32_t code, SGlyphBitmap& glyph) override {
    glyph = SGlyphBitmap();
    glyph.advance = code > 0xFF ? m_size : m_size / 2;
    glyph.cellHeight = m_size;
    return true;
  }
};

std::string japanesePage() {
  const char* const pieces[] = {"「", "今日は", "、",   "とても", "良い", "天気",     "ですね",
                                "。", "」",     "彼女", "は",     "空を", "見上げて", "言った"};
  std::mt19937 random(11);
  std::string text;
  int characters = 0;
  while (characters < 200) {
    const std::string piece = pieces[random() % std::size(pieces)];
    text += piece;
    characters += static_cast<int>(piece.size() / 3);
  }
  return text;
}

void BM_TextLayoutPage(benchmark::State& state) {
  bench::CDiscardingWindow window;
  auto renderer = std::make_shared<CGdiRenderer>();
  renderer->setLayerFactory(softwareLayerFactory(renderer.get()));
  if (renderer->initialize(&window)) {
    state.SkipWithError("no renderer");
    return;
  }
  auto context = std::make_shared<CFontContext>(nullptr, nullptr, renderer.get(), nullptr);
  auto font = std::make_shared<CFontRenderer>(
      context, std::vector<std::shared_ptr<CFont>>{std::make_shared<CFixedFont>()});
  CTweenRegistry tweens;
  std::mt19937 random(3);
  CLinkableTextLayer layer(font, renderer.get(), tweens, random);
  layer.setEncoding(2);
  CTextProperty property;
  property.face = "fixed";
  property.width = 640;
  property.height = 480;
  layer.setProperty(property);
  const std::string page = japanesePage();
  std::int64_t characters = 0;
  for (auto _ : state) {
    layer.clearPage();
    const std::int32_t count = layer.print(page);
    layer.layout();
    if (count < 0) {
      state.SkipWithError("the page did not fit");
      return;
    }
    characters += count;
    benchmark::DoNotOptimize(layer.getTextHeight());
  }
  state.counters["chars/s"] =
      benchmark::Counter(static_cast<double>(characters), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextLayoutPage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
