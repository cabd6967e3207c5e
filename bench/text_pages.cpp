// Two hundred pages of two hundred Japanese characters each, laid out in a message layer and drawn
// at once (no reveal transitions) on the software renderer at 1280x720, as a game that skips
// through its text does; each page is cleared before the next. The font is a source of 24x24
// glyphs of known shape, so the run measures layout, the glyph cache and drawing, not a font file.
//
//   text/200-pages   one iteration lays out and draws all 200 pages; the goal is under a second
// Times are process CPU time; "wall" is the wall-clock seconds of one iteration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "display/layer.h"
#include "display/tween_registry.h"
#include "files/pack_file.h"
#include "fonts/font.h"
#include "fonts/font_context.h"
#include "fonts/font_renderer.h"
#include "graphics/gdi_renderer.h"
#include "graphics/image_loaders.h"
#include "sprite_scene.h"
#include "text/linkable_text_layer.h"

namespace velmora {
namespace {

constexpr int kPages = 200;
constexpr int kCharactersPerPage = 200;
constexpr std::uint8_t kGlyphSize = 24;

// Every glyph is a 24x24 coverage square with a one-pixel frame; spaces have no pixels.
class CSquareFont : public CFont {
 public:
  CSquareFont() : m_pixels(kGlyphSize * kGlyphSize, 0) {
    for (int i = 0; i < kGlyphSize; ++i) {
      m_pixels[i] = m_pixels[(kGlyphSize - 1) * kGlyphSize + i] = 255;
      m_pixels[i * kGlyphSize] = m_pixels[i * kGlyphSize + kGlyphSize - 1] = 255;
    }
  }
  bool open(const std::string&, std::int32_t, std::uint8_t size, bool, bool, bool) override {
    m_size = size;
    return true;
  }
  bool getGlyph(std::uint32_t code, SGlyphBitmap& glyph) override {
    glyph = SGlyphBitmap();
    glyph.advance = code < 0x100 ? kGlyphSize / 2 : kGlyphSize;
    glyph.cellHeight = kGlyphSize;
    if (code == 0x20 || code == 0x8140) return true;
    glyph.bitmap = m_pixels.data();
    glyph.width = glyph.advance;
    glyph.rows = kGlyphSize;
    glyph.pitch = kGlyphSize;
    return true;
  }

 private:
  std::vector<std::uint8_t> m_pixels;
};

// Two hundred characters of hiragana, katakana and kanji in Shift_JIS, with the punctuation that
// the kinsoku rules act on.
std::string pageText(int page) {
  static constexpr std::uint16_t kCodes[] = {0x82A0, 0x82A2, 0x82A4, 0x82A6, 0x82A8, 0x82A9, 0x82AB,
                                             0x82AD, 0x8341, 0x8343, 0x8345, 0x8347, 0x93FA, 0x967B,
                                             0x8CEA, 0x8142, 0x8141, 0x8175, 0x8176, 0x8A7D};
  std::string text;
  for (int i = 0; i < kCharactersPerPage; ++i) {
    const std::uint16_t code = kCodes[(i * 7 + page) % std::size(kCodes)];
    text += static_cast<char>(code >> 8);
    text += static_cast<char>(code & 0xFF);
  }
  return text;
}

void textPages(benchmark::State& state) {
  bench::CDiscardingWindow window;
  auto renderer = std::make_shared<CGdiRenderer>();
  renderer->setLayerFactory(softwareLayerFactory(renderer.get()));
  renderer->initialize(&window);
  auto loaders = std::make_shared<CImageLoaders>(std::make_shared<CVelmoraPackFileFactory>());
  auto context = std::make_shared<CFontContext>(std::make_shared<CVelmoraPackFileFactory>(),
                                                loaders, renderer.get(), nullptr);
  auto font = std::make_shared<CFontRenderer>(
      context, std::vector<std::shared_ptr<CFont>>{std::make_shared<CSquareFont>()});
  CTweenRegistry tweens;
  std::mt19937 random;
  CLinkableTextLayer layer(font, renderer.get(), tweens, random);
  layer.setEncoding(0);
  CTextProperty property;
  property.face = "square";
  property.rubyface = "square";
  property.size = kGlyphSize;
  property.left = 40;
  property.top = 40;
  property.width = 1200;
  property.height = 640;
  layer.setProperty(property);

  std::vector<std::string> pages;
  for (int page = 0; page < kPages; ++page) pages.push_back(pageText(page));
  const CTextLayer::CTweenList noTransitions;
  CMatrix2D screen;
  double wallSeconds = 0;
  std::int64_t characters = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& text : pages) {
      characters += layer.print(text) > 0 ? kCharactersPerPage : 0;
      layer.startTransitions(noTransitions, true);
      if (renderer->beginScene() == 0) {
        renderer->clearScreen();
        layer.drawPass(screen, 255.0f);
        renderer->endScene();
      }
      layer.clearPage();
    }
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["wall"] =
      benchmark::Counter(wallSeconds / static_cast<double>(state.iterations()));
  state.counters["chars"] =
      benchmark::Counter(static_cast<double>(characters), benchmark::Counter::kIsRate);
  if (characters != static_cast<std::int64_t>(state.iterations()) * kPages * kCharactersPerPage)
    state.SkipWithError("a page did not fit");
}

BENCHMARK(textPages)
    ->Name("text/200-pages")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
