// What one glyph costs a message layer: a glyph served from the glyph cache (every character
// after its first use), a first rendering through the font renderer (outline face, cell in an
// atlas page, cache entry) and, for comparison, FreeType alone loading and rendering the same
// glyphs (FT_Load_Char + FT_Render_Glyph). All with IPA Gothic at 24 pixels; without that file
// the benchmarks report an error and measure nothing.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <memory>

#include "files/file.h"
#include "fonts/font_context.h"
#include "fonts/font_renderer.h"
#include "fonts/freetype_font.h"
#include "graphics/gdi_renderer.h"

namespace {

using namespace velmora;

const char* const kIpaGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
constexpr std::uint8_t kSize = 24;
// The CJK unified ideographs: enough distinct glyphs for many first renderings.
constexpr std::uint32_t kFirstCode = 0x4E00;
constexpr std::uint32_t kCodeCount = 0x9FA0 - 0x4E00;

bool haveFont(benchmark::State& state) {
  if (std::filesystem::exists(kIpaGothic)) return true;
  state.SkipWithError("IPA Gothic is not installed (fonts-ipafont-gothic)");
  return false;
}

// A font renderer over the game-file outline source, as a message layer would have it.
struct SFonts {
  CGdiRenderer gdi;
  std::shared_ptr<CFontContext> context =
      std::make_shared<CFontContext>(std::make_shared<CFileFactory>(), nullptr, &gdi, nullptr);
  CFontRenderer renderer{context, {std::make_shared<CFreeTypeFont>(context)}};

  bool select() {
    renderer.setEncoding(2);
    return renderer.select(kIpaGothic, 128, kSize, false, false, false, false, false);
  }
};

void BM_GlyphFromCache(benchmark::State& state) {
  if (!haveFont(state)) return;
  SFonts fonts;
  if (!fonts.select() || fonts.renderer.render(0x3042, 0xFFFFFF, 0, 0).empty()) {
    state.SkipWithError("the glyph was not rendered");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(fonts.renderer.render(0x3042, 0xFFFFFF, 0, 0));
}
BENCHMARK(BM_GlyphFromCache);

// Each iteration renders a character not rendered before; when the ideographs run out a fresh
// context starts again (outside the timing). Arg 1 adds a shadow and an outline.
void BM_FirstRendering(benchmark::State& state) {
  if (!haveFont(state)) return;
  auto fonts = std::make_unique<SFonts>();
  fonts->select();
  const bool decorated = state.range(0) != 0;
  fonts->renderer.setShadow(decorated);
  fonts->renderer.setOutline(decorated);
  std::uint32_t next = 0;
  for (auto _ : state) {
    if (next == kCodeCount) {
      state.PauseTiming();
      fonts = std::make_unique<SFonts>();
      fonts->select();
      fonts->renderer.setShadow(decorated);
      fonts->renderer.setOutline(decorated);
      next = 0;
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(fonts->renderer.render(kFirstCode + next++, 0xFFFFFF, 0, 0));
  }
}
BENCHMARK(BM_FirstRendering)->Arg(0)->Arg(1);

// FreeType by itself on the same glyphs at the same size, unhinted as the outline source
// renders them.
void BM_BareFreeType(benchmark::State& state) {
  if (!haveFont(state)) return;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kIpaGothic, 0, &face) != 0) {
    state.SkipWithError("FreeType could not open the face");
    if (library) FT_Done_FreeType(library);
    return;
  }
  FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_CELL, 0, kSize * 64, 0, 0};
  FT_Request_Size(face, &request);
  std::uint32_t next = 0;
  for (auto _ : state) {
    FT_Load_Char(face, kFirstCode + next, FT_LOAD_NO_HINTING);
    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
    benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    next = (next + 1) % kCodeCount;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}
BENCHMARK(BM_BareFreeType);

}  // namespace

BENCHMARK_MAIN();
