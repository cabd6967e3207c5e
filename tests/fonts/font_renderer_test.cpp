// The font renderer: the source chain, the glyph cache, and finished cells checked pixel by
// pixel (B, G, R, A as the word 0xAARRGGBB) against values worked out by hand from the drawing
// rules: shadow weighted by coverage, outline mask of the eight neighbours, the glyph laid over
// and turned back to straight alpha, lines full width and opaque.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fixed_font.h"
#include "fonts/font_context.h"
#include "fonts/font_renderer.h"
#include "graphics/gdi_renderer.h"

namespace velmora {
namespace {

using testing::CFixedFont;
using testing::FixedGlyph;

// Coverage 255 128 / 0 255 at (1, 1) of a 4 x 4 cell.
FixedGlyph twoByTwo() {
  // Fields in declaration order: advance 4, cell height 4, offset (1, 1), a 2 x 2 bitmap at one
  // byte per pixel. The cell therefore gets coverage 255 at (1,1), 128 at (2,1), 0 at (1,2) and
  // 255 at (2,2), and nothing anywhere else.
  return {4, 4, 1, 1, 2, 2, 1, {255, 128, 0, 255}};
}

// Every test gets a new context, font and renderer, and the face is selected at size 16 with every
// style flag off. Shadow and outline states set by one test never reach the next.
class FontRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The context is given the GDI renderer so that its atlas can create pages. Without it no cell
    // can be made, as the atlas test with no renderer shows.
    context = std::make_shared<CFontContext>(nullptr, nullptr, &gdi, nullptr);
    font = std::make_shared<CFixedFont>();
    font->glyphs[0x41] = twoByTwo();
    // One fully covered pixel in a 2 x 2 cell. It is used where outline and shadow grow a tiny
    // glyph to 5 x 5.
    font->glyphs[0x42] = {2, 2, 0, 0, 1, 1, 1, {255}};
    // A space has no pixels, so getGlyph hands out a null bitmap with advance 4 and height 5.
    font->glyphs[32] = {4, 5, 0, 0, 0, 0, 1, {}};
    // The pitch works out to (1 + 7) / 8 = 1 byte. The high bit 0x80 is the leftmost pixel, so
    // only (1,1) of the 3 x 3 cell is set.
    font->glyphs[0x4D] = {3, 3, 1, 1, 1, 1, 0, {0x80}};  // one set bit, mono
    // Four bytes per pixel, stored B, G, R, A. The case table expects them back as the word
    // 0x44332211.
    font->glyphs[0x43] = {1, 1, 0, 0, 1, 1, 4, {0x11, 0x22, 0x33, 0x44}};
    font->glyphs[0x4C] = {4, 5, 0, 0, 0, 0, 1, {}};  // lines only
    // Underscore at row 3 with height 1 and strikeout at row 1 with height 1. Both fall inside the
    // 5-row cell of the lines-only glyph.
    font->setLines(3, 1, 1, 1);
    renderer = std::make_unique<CFontRenderer>(context, std::vector<std::shared_ptr<CFont>>{font});
    // The flags are bold, italic, underline, strikeout and one more, in that order, as the chain
    // test's getters show.
    ASSERT_TRUE(renderer->select("face", 128, 16, false, false, false, false, false));
  }

  // Cells sit anywhere on a shared atlas page, so x and y are offset by the cell's rect. The cast
  // lets the result compare with the unsigned hex words of the table.
  static std::uint32_t pixel(const CClippedSurface& cell, int x, int y) {
    return static_cast<std::uint32_t>(
        cell.surface->getPixel(CPoint(cell.rect.getLeft() + x, cell.rect.getTop() + y)));
  }

  // Declared first, so it is destroyed after the context and the renderer that hold its address.
  CGdiRenderer gdi;
  std::shared_ptr<CFontContext> context;
  std::shared_ptr<CFixedFont> font;
  std::unique_ptr<CFontRenderer> renderer;
};

struct PixelCase {
  const char* name;
  std::uint32_t code;
  // This is a bit set built from S, O, U and K. Shadow and outline go through setters, while
  // underline and strikeout go through select.
  std::uint8_t style;  // shadow, outline, underline and strikeout flags
  std::uint32_t color;
  std::uint32_t shadowColor;
  std::uint32_t outlineColor;
  // Expected size of the finished cell. It is the glyph's advance by its cell height, plus 1 for a
  // shadow, 2 for an outline and 3 for both.
  int cellWidth;
  int cellHeight;
  // "x,y=AARRGGBB" words separated by spaces.
  const char* pixels;
};

constexpr std::uint8_t S = kFontShadow;
constexpr std::uint8_t O = kFontOutline;
constexpr std::uint8_t U = kFontUnderline;
constexpr std::uint8_t K = kFontStrikeout;

// The values are worked from the rules. In the shadow case the shadow of (2,1), coverage 128,
// lands at (3,2) as 80404040: half the shadow colour at half alpha. Where the glyph covers its own
// shadow at (2,2), white comes back as FE after the round trip to straight alpha.
TEST_F(FontRendererTest, CellsMatchTheDrawingRules) {
  const std::vector<PixelCase> cases = {
      {"plain: colour with alpha = coverage", 0x41, 0, 0x102030, 0, 0, 4, 4,
       "1,1=FF102030 2,1=80102030 1,2=00102030 2,2=FF102030 0,0=0 3,3=0"},
      {"shadow: one pixel down-right, weighted by coverage; glyph over it, straight alpha", 0x41, S,
       0xFFFFFF, 0x808080, 0, 5, 5,
       "1,1=FFFEFEFE 2,1=80FDFDFD 2,2=FFFEFEFE 3,2=80404040 3,3=FF7F7F7F 1,2=0 4,4=0"},
      {"outline: eight-neighbour mask written directly, glyph one pixel in", 0x41, O, 0xFFFFFF, 0,
       0x0000FF, 6, 6,
       "1,1=FF0000FE 4,1=8000007F 2,2=FFFEFEFE 3,2=FE7F7FFD 2,3=FF0000FE 3,3=FFFEFEFE 1,4=0 "
       "0,0=0 5,5=0"},
      {"outline and shadow: 3 wider, glyph 1 in, shadow 3 in", 0x42, S | O, 0xFFFFFF, 0x000000,
       0xFF0000, 5, 5, "1,1=FFFEFEFE 0,0=FFFE0000 2,2=FFFE0000 3,3=FF000000 3,1=0 4,4=0"},
      {"underline: full-width opaque rows at its position", 0x4C, U, 0x00FF00, 0, 0, 4, 5,
       "0,3=FF00FF00 3,3=FF00FF00 0,2=0 0,4=0"},
      {"strikeout with shadow: the line and a shadow row one below", 0x4C, S | K, 0x00FF00,
       0x0000FF, 0, 5, 6, "0,1=FF00FF00 4,1=FF00FF00 0,2=FF0000FF 4,2=FF0000FF 0,0=0 0,3=0"},
      {"underline with outline: line one row lower, mask rows above and below", 0x4C, O | U,
       0x00FF00, 0, 0x0000FF, 6, 7,
       "0,4=FF00FF00 5,4=FF00FF00 0,3=FF0000FE 0,5=FF0000FE 0,2=0 0,6=0"},
      {"underline with outline and shadow: shadow rows at the line's rows + 3", 0x4C, S | O | U,
       0x00FF00, 0xFF0000, 0x0000FF, 7, 8,
       "0,4=FF00FF00 0,3=FF0000FE 0,5=FF0000FE 0,7=FFFF0000 0,6=0"},
      {"space with underline still draws the line", 32, U, 0xFFFFFF, 0, 0, 4, 5,
       "0,3=FFFFFFFF 0,0=0"},
      {"mono: set bits opaque, outline the full 3 x 3 block", 0x4D, O, 0xFFFFFF, 0, 0x0000FF, 5, 5,
       "2,2=FFFFFFFF 1,1=FF0000FF 3,3=FF0000FF 0,0=0 4,4=0"},
      {"mono shadow is opaque", 0x4D, S, 0xFFFFFF, 0x00FF00, 0, 4, 4,
       "1,1=FFFFFFFF 2,2=FF00FF00 0,0=0"},
      {"colour glyph keeps its own pixels", 0x43, 0, 0xFFFFFF, 0, 0, 1, 1, "0,0=44332211"},
  };
  // All cases share one renderer and one cache. Each case sets every style input afresh so it does
  // not inherit the previous one.
  for (const PixelCase& test : cases) {
    SCOPED_TRACE(test.name);
    renderer->setShadow((test.style & S) != 0);
    renderer->setOutline((test.style & O) != 0);
    // Reselected on every case because underline and strikeout are only taken in at select.
    ASSERT_TRUE(renderer->select("face", 128, 16, false, false, (test.style & U) != 0,
                                 (test.style & K) != 0, false));
    const CClippedSurface cell =
        renderer->render(test.code, test.color, test.shadowColor, test.outlineColor);
    ASSERT_FALSE(cell.empty());
    EXPECT_EQ(cell.rect.getWidth(), test.cellWidth);
    EXPECT_EQ(cell.rect.getHeight(), test.cellHeight);
    // Each word is "x,y=value". A bare 0 means a pixel left fully transparent.
    std::istringstream words(test.pixels);
    std::string word;
    while (words >> word) {
      int x = 0, y = 0;
      unsigned value = 0;
      // Three fields must parse. A malformed table word fails here rather than being checked as
      // pixel 0,0.
      ASSERT_EQ(std::sscanf(word.c_str(), "%d,%d=%x", &x, &y, &value), 3) << word;
      EXPECT_EQ(pixel(cell, x, y), value) << "at " << x << "," << y;
    }
  }
}

// Shadow and outline are both on so that the extreme lines are clamped against the largest cell
// the glyph can have.
TEST_F(FontRendererTest, LineMetricsOfAnyValueStayInsideTheCell) {
  // Metrics come from font files: a line that starts above the cell and is as long as an int
  // covers the cell; one that starts far below it draws nothing; neither takes long.
  font->setLines(-5, INT32_MAX, INT32_MAX, INT32_MAX);
  renderer->setShadow(true);
  renderer->setOutline(true);
  ASSERT_TRUE(renderer->select("face", 128, 16, false, false, true, true, false));
  // The underscore starts at -5 and is INT32_MAX long, so its end cannot be computed by plain int
  // addition. Every pixel must come out the line colour, including the outline and shadow margins.
  const CClippedSurface cell = renderer->render(0x4C, 0x00FF00, 0, 0);
  ASSERT_FALSE(cell.empty());
  for (int y = 0; y < cell.rect.getHeight(); ++y) {
    for (int x = 0; x < cell.rect.getWidth(); ++x) EXPECT_EQ(pixel(cell, x, y), 0xFF00FF00u);
  }
  // This underscore starts at INT32_MIN and spans INT32_MAX, ending at -1 above the cell. The
  // strikeout has a negative size. Drawing must still give a cell.
  font->setLines(INT32_MIN, INT32_MAX, INT32_MIN, -1);
  ASSERT_TRUE(renderer->select("face", 128, 16, false, false, true, true, false));
  const CClippedSurface empty = renderer->render(0x4D, 0x00FF00, 0, 0);
  ASSERT_FALSE(empty.empty());
}

TEST_F(FontRendererTest, SpaceWithoutLinesIsAnEmptyCellOfItsAdvance) {
  // No underline or strikeout is selected, so the space gives a 4 x 5 cell with all 20 pixels
  // zero.
  const CClippedSurface cell = renderer->render(32, 0xFFFFFF, 0, 0);
  ASSERT_FALSE(cell.empty());
  EXPECT_EQ(cell.rect.getWidth(), 4);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(pixel(cell, x, y), 0u);
  }
}

// Cells are cached by code, style and colours. A hit returns the same page and spot, and any
// change of style or colour makes a new entry.
TEST_F(FontRendererTest, CacheSharesCellsAndSeparatesStylesAndColours) {
  const CClippedSurface first = renderer->render(0x41, 0xFFFFFF, 0, 0);
  const CClippedSurface again = renderer->render(0x41, 0xFFFFFF, 0, 0);
  EXPECT_EQ(first.surface, again.surface);
  EXPECT_EQ(first.rect.getLeft(), again.rect.getLeft());
  EXPECT_EQ(first.rect.getTop(), again.rect.getTop());
  renderer->setOutline(true);
  // Turning the outline on changes the key and so gives a new cell. It is turned back off before
  // the colour test so that only the colour differs.
  const CClippedSurface outlined = renderer->render(0x41, 0xFFFFFF, 0, 0);
  renderer->setOutline(false);
  const CClippedSurface recoloured = renderer->render(0x41, 0xFF0000, 0, 0);
  EXPECT_NE(outlined.rect.getLeft(), first.rect.getLeft());
  EXPECT_NE(recoloured.rect.getLeft(), outlined.rect.getLeft());
  // Three entries: plain white, outlined white and plain red.
  EXPECT_EQ(context->glyphCache().size(), 3u);
  // Cells of one size class share one page.
  EXPECT_EQ(first.surface, recoloured.surface);
  // The 4 x 4 and 6 x 6 cells fit on one 512 x 512 page at 4 bytes per pixel, so only one page has
  // been made.
  EXPECT_EQ(context->atlasBytes(), 4 * 512 * 512);
}

TEST_F(FontRendererTest, NothingForCodeZeroUnknownGlyphsOrWithoutASource) {
  // Code 0 gives an empty cell, and so does 0x7A, which is not in the font's table.
  EXPECT_TRUE(renderer->render(0, 0xFFFFFF, 0, 0).empty());
  EXPECT_TRUE(renderer->render(0x7A, 0xFFFFFF, 0, 0).empty());
  // Never selected, so there is no current source and rendering gives nothing even for a known
  // code.
  CFontRenderer unselected(context, {font});
  EXPECT_TRUE(unselected.render(0x41, 0xFFFFFF, 0, 0).empty());
}

// select tries the sources in order. Its getters report the request even when every source
// refuses.
TEST_F(FontRendererTest, SelectTakesTheFirstSourceThatOpensAndKeepsItWhenNoneDoes) {
  auto refusing = std::make_shared<CFixedFont>();
  refusing->accepts = false;
  auto second = std::make_shared<CFixedFont>();
  second->glyphs[0x41] = {1, 1, 0, 0, 1, 1, 1, {255}};
  CFontRenderer chain(context, {refusing, second});
  EXPECT_TRUE(chain.select("A", 128, 24, true, false, true, false, false));
  // The refusing source was asked once before the second source took the face.
  EXPECT_EQ(refusing->opened.size(), 1u);
  EXPECT_EQ(chain.getFace(), "A");
  EXPECT_EQ(chain.getSize(), 24);
  EXPECT_TRUE(chain.isBold());
  EXPECT_FALSE(chain.isItalic());
  EXPECT_TRUE(chain.isUnderline());
  EXPECT_FALSE(chain.isStrikeout());
  second->accepts = false;
  // Both sources now refuse, yet getFace reports "B" and the second source stays current for
  // rendering.
  EXPECT_FALSE(chain.select("B", 128, 24, false, false, false, false, false));
  EXPECT_EQ(chain.getFace(), "B");
  // The previous source stays current.
  EXPECT_FALSE(chain.render(0x41, 0xFFFFFF, 0, 0).empty());
}

// setEncoding reaches every source in the chain, including ones never selected.
TEST_F(FontRendererTest, EncodingReachesEverySource) {
  auto other = std::make_shared<CFixedFont>();
  CFontRenderer chain(context, {font, other});
  chain.setEncoding(2);
  EXPECT_EQ(chain.getEncoding(), 2);
  EXPECT_EQ(font->getEncoding(), 2);
  EXPECT_EQ(other->getEncoding(), 2);
}

// Encoding 0 joins a lead byte and the byte after it into one 16-bit code and reads only the first
// character. A lone lead byte at the end stands for itself, and empty text gives 0. Encoding 2
// gives a UTF-16 unit, the high surrogate above 0xFFFF, and 0xFFFD for cut-short, overlong or
// stray bytes. Encoding 3 gives 0.
TEST(CharCodeTest, CodesOfEachEncoding) {
  struct Case {
    std::int32_t encoding;
    std::string text;
    std::uint32_t code;
  };
  const std::vector<Case> cases = {
      {0, "A", 0x41},
      {0, "\x82\xA0x", 0x82A0},
      {0, "\xE0\x40", 0xE040},
      {0, "\xB1", 0xB1},  // half-width katakana, one byte
      {0, "\x82", 0x82},  // a lead byte at the end stands alone
      {0, "", 0},
      {1, "\xA4\xA2", 0xA4A2},
      {1, "\x8E\xB1", 0x8EB1},
      {1, "\xA4", 0xA4},
      {1, "a", 0x61},
      {2, "a", 0x61},
      {2, "\xE3\x81\x82", 0x3042},
      {2, "\xC3\xA9", 0xE9},
      {2, "\xF0\x9F\x98\x80", 0xD83D},  // the first unit of a surrogate pair
      {2, "\xE3\x81", 0xFFFD},          // cut short
      {2, "\xC0\x80", 0xFFFD},          // overlong
      {2, "\x80", 0xFFFD},
      {3, "a", 0},
  };
  for (const Case& test : cases) {
    // No renderer and no sources are given: charCode depends only on the encoding.
    auto context = std::make_shared<CFontContext>(nullptr, nullptr, nullptr, nullptr);
    CFontRenderer renderer(context, {});
    renderer.setEncoding(test.encoding);
    // The message gives the byte count rather than the raw bytes, which may not print.
    EXPECT_EQ(renderer.charCode(test.text), test.code)
        << "encoding " << test.encoding << " text of " << test.text.size() << " bytes";
  }
}

}  // namespace
}  // namespace velmora
