// Glyph sprites draw a cell of a shared surface through the renderer's image layers.
#include <gtest/gtest.h>

#include <memory>

#include "text/glyph_sprite.h"
#include "text_test_support.h"

namespace velmora::testing {
namespace {

// A screen pixel equals `expected` when every channel is within 1 (blending rounds).
::testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected) {
  // Only the three low bytes are compared, one channel per pass; the top byte is never looked at.
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = static_cast<int>((actual >> shift) & 0xFF);
    const int e = static_cast<int>((expected >> shift) & 0xFF);
    // The difference is checked both ways: 0x7F against 0x80 passes, while 0x7E against 0x80
    // fails.
    if (a - e > 1 || e - a > 1)
      return ::testing::AssertionFailure() << std::hex << actual << " is not " << expected;
  }
  return ::testing::AssertionSuccess();
}

// A 4 x 4 page whose lower-right 2 x 2 cell is opaque red and the rest opaque green.
CClippedSurface redCell() {
  // 0xFF00FF00 is opaque green; pixel (x, y) sits at index y * 4 + x.
  std::vector<std::uint32_t> pixels(16, 0xFF00FF00u);
  for (int y = 2; y < 4; ++y)
    for (int x = 2; x < 4; ++x) pixels[static_cast<std::size_t>(y * 4 + x)] = 0xFFFF0000u;
  CClippedSurface cell;
  cell.surface = makeSurface(4, 4, Argb32, pixels);
  // The rect picks the red 2 × 2 cell at (2, 2) out of the 4 × 4 page. Drawing must offset the
  // source by this rect, or green from the page would show.
  cell.rect = CRect(2, 2, 2, 2);
  return cell;
}

// Width comes from the cell rect (2), not the 4-wide page. Placed at (5, 6), the sprite covers x
// 5–6 and y 6–7, so (7, 7) and (4, 6) must keep the black clear colour.
TEST(GlyphSprite, DrawsOnlyItsCellAtItsOrigin) {
  CScreen screen(16, 16);
  CGlyphRenderer glyphs(screen.renderer.get());
  auto sprite = glyphs.makeSprite(redCell(), 0);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getWidth(), 2);
  sprite->setLeft(5);
  sprite->setTop(6);
  sprite->drawPass(CMatrix2D(), 255.0f);
  EXPECT_TRUE(near(screen.pixel(5, 6), 0xFF0000u));
  EXPECT_TRUE(near(screen.pixel(6, 7), 0xFF0000u));
  EXPECT_TRUE(near(screen.pixel(7, 7), 0x000000u));
  EXPECT_TRUE(near(screen.pixel(4, 6), 0x000000u));
}

TEST(GlyphSprite, BlendsWithItsLayerModeAndAlpha) {
  CScreen screen(8, 8);
  // The target starts blue at 0x80. In add mode, red 0xFF plus blue 0x80 gives 0xFF0080 where the
  // sprite lands at (0, 0).
  screen.renderer->getRenderTarget()->fill(0xFF000080u);
  CGlyphRenderer glyphs(screen.renderer.get());
  auto added = glyphs.makeSprite(redCell(), kTextLayerModeAdd);
  added->drawPass(CMatrix2D(), 255.0f);
  EXPECT_TRUE(near(screen.pixel(0, 0), 0xFF0080u));
  auto faded = glyphs.makeSprite(redCell(), kTextLayerModeNormal);
  // With alpha 0 in normal mode nothing is blended, so (4, 0) keeps the plain blue background.
  faded->setAlpha(0);
  faded->setLeft(4);
  faded->drawPass(CMatrix2D(), 255.0f);
  EXPECT_TRUE(near(screen.pixel(4, 0), 0x000080u));
}

// A default-built cell and a zero-width white sprite both yield null. The 3 × 2 white sprite
// covers x 0–2 and y 0–1, so (2.5, 1.5) hits it and (3.5, 1.0) lies past its right edge.
TEST(GlyphSprite, AnEmptyCellMakesNoSprite) {
  CScreen screen(8, 8);
  CGlyphRenderer glyphs(screen.renderer.get());
  EXPECT_EQ(glyphs.makeSprite(CClippedSurface(), 0), nullptr);
  EXPECT_EQ(glyphs.makeWhiteSprite(0, 5), nullptr);
  auto white = glyphs.makeWhiteSprite(3, 2);
  ASSERT_NE(white, nullptr);
  white->drawPass(CMatrix2D(), 255.0f);
  EXPECT_TRUE(near(screen.pixel(2, 1), 0xFFFFFFu));
  EXPECT_TRUE(white->hitTest(2.5f, 1.5f));
  EXPECT_FALSE(white->hitTest(3.5f, 1.0f));
}

// The glyph advances 24 pixels and its anchor is half of that on both axes, so the character
// rotates about its centre.
TEST(GlyphSprite, ACharacterTurnsAboutTheCentreOfItsGlyph) {
  CTextFixture f;
  ASSERT_GE(f.layer->print("あ"), 0);
  const CTextLayer::COneChar& c = *f.layer->getLines()[0]->blocks[0]->body[0];
  ASSERT_NE(c.getSprite(), nullptr);
  EXPECT_EQ(c.getAdvance(), 24);
  EXPECT_EQ(c.getAnchorX(), 12);
  EXPECT_EQ(c.getAnchorY(), 12);
}

}  // namespace
}  // namespace velmora::testing
