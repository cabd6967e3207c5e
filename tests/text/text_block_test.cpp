// Blocks and lines: ruby spread over its body (and the body under its ruby), alignment, the
// entire anchor, empty lines, vertical writing and the click-wait glyph.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_test_support.h"

namespace velmora::testing {
namespace {

std::vector<std::int32_t> xs(const std::vector<CTextLayer::CharPtr>& row) {
  std::vector<std::int32_t> result;
  for (const CTextLayer::CharPtr& c : row) result.push_back(c->getX());
  return result;
}

TEST(TextRuby, TheNarrowerRowIsSpreadWithEqualGaps) {
  struct SCase {
    const char* body;
    const char* ruby;
    std::int32_t width;
    std::vector<std::int32_t> bodyX;
    std::vector<std::int32_t> rubyX;
  };
  // Body glyphs are 24 wide, ruby glyphs 8.
  for (const SCase& c : {
           // Ruby 32 over body 24: one gap of 4 on each side of the body.
           SCase{"漢", "かんじよ", 32, {4}, {0, 8, 16, 24}},
           // Body 48 under ruby 8: ruby sits after a gap of 20.
           SCase{"漢字", "か", 48, {0, 24}, {20}},
           // Ruby 24 over body 48: gaps of (48 - 24) / 4.
           SCase{"漢字", "かんじ", 48, {0, 24}, {6, 20, 34}},
           // Equal extents stand from 0.
           SCase{"漢", "かんじ", 24, {0}, {0, 8, 16}},
           SCase{"字", "", 24, {0}, {}},
       }) {
    CTextFixture f;
    ASSERT_GE(f.layer->addUnit(c.body, c.ruby), 0) << c.body;
    const CTextLayer::COneBlock& block = *f.layer->getLines()[0]->blocks[0];
    EXPECT_EQ(block.width, c.width) << c.ruby;
    EXPECT_EQ(xs(block.body), c.bodyX) << c.ruby;
    EXPECT_EQ(xs(block.ruby), c.rubyX) << c.ruby;
    // The body stands below the ruby band, the ruby at spacetop.
    EXPECT_EQ(block.body[0]->getY(), 8);
    EXPECT_EQ(block.height, 32);
  }
}

TEST(TextAlign, EachModePlacesTheBlocksAcrossTheLine) {
  struct SCase {
    std::int32_t align;
    const char* text;
    std::vector<std::int32_t> x;
  };
  for (const SCase& c :
       {SCase{kTextAlignLeft, "あいう", {0, 24, 48}},
        SCase{kTextAlignCenter, "あいう", {84, 108, 132}},
        SCase{kTextAlignRight, "あいう", {168, 192, 216}},
        // The gap (240 - 72) / 2 = 84: the last block ends at the edge.
        SCase{kTextAlignEqualize, "あいう", {0, 108, 216}},
        SCase{kTextAlignEqualize, "あいうえおかき", {0, 36, 72, 108, 144, 180, 216}},
        // One block: equalize is left.
        SCase{kTextAlignEqualize, "あ", {0}}}) {
    CTextFixture f;
    CTextProperty property = f.layer->getProperty();
    property.align = c.align;
    f.layer->setProperty(property);
    ASSERT_GE(f.layer->print(c.text), 0);
    f.layer->layout();
    std::vector<std::int32_t> x;
    for (const CTextLayer::BlockPtr& block : f.layer->getLines()[0]->blocks) x.push_back(block->x);
    EXPECT_EQ(x, c.x) << c.text << " align " << c.align;
  }
}

TEST(TextAlign, CenterAnchorIsHalfTheWrapWidthWhateverTheText) {
  for (const char* text : {"あ", "あいうえおかきくけこさ"}) {
    CTextFixture f;
    CTextProperty property = f.layer->getProperty();
    property.align = kTextAlignCenter;
    f.layer->setProperty(property);
    ASSERT_GE(f.layer->print(text), 0);
    f.layer->layout();
    EXPECT_EQ(f.layer->getProperty().entireanchorx, 120);
    EXPECT_EQ(f.layer->getProperty().entireanchory, f.layer->getTextHeight() / 2);
  }
  // Left alignment centres on the widest line.
  CTextFixture f;
  ASSERT_GE(f.layer->print("あいう"), 0);
  f.layer->layout();
  EXPECT_EQ(f.layer->getProperty().entireanchorx, 36);
  // Every block points its anchor at the common point.
  const CTextLayer::COneBlock& second = *f.layer->getLines()[0]->blocks[1];
  EXPECT_EQ(second.getAnchorX(), 36 - 24);
  EXPECT_EQ(second.getAnchorY(), 16);
}

TEST(TextLines, AnEmptyLineTakesTheHeightOfTheProperty) {
  CTextFixture f;
  CTextProperty property = f.layer->getProperty();
  property.spacetop = 1;
  property.spacemiddle = 2;
  property.spacebottom = 3;
  f.layer->setProperty(property);
  ASSERT_GE(f.layer->print("あ\n\nい"), 0);
  const auto& lines = f.layer->getLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1]->blocks.size(), 0u);
  EXPECT_EQ(lines[1]->height, 8 + 1 + 24 + 2 + 3);
  EXPECT_EQ(f.layer->getCurrentY(), 2 * 38);
  EXPECT_EQ(f.layer->getTextHeight(), 3 * 38);
  EXPECT_EQ(f.layer->getTextWidth(), 24);
}

TEST(TextLines, BlocksStandOnTheBottomOfTheLine) {
  CTextFixture f;
  ASSERT_GE(f.layer->print("あ"), 0);
  CTextProperty property = f.layer->getProperty();
  property.size = 40;
  f.layer->setProperty(property);
  ASSERT_GE(f.layer->print("い"), 0);
  f.layer->layout();
  const auto& blocks = f.layer->getLines()[0]->blocks;
  EXPECT_EQ(f.layer->getLines()[0]->height, 48);
  EXPECT_EQ(blocks[0]->y, 16);
  EXPECT_EQ(blocks[1]->y, 0);
}

TEST(TextVertical, LinesTurnAboutTheOriginAndStandRightToLeft) {
  CTextFixture f;
  CTextProperty property = f.layer->getProperty();
  property.vertical = true;
  property.left = 200;
  property.top = 10;
  f.layer->setProperty(property);
  ASSERT_GE(f.layer->print("あいうえおかきくけこさ"), 0);
  f.layer->layout();
  struct SCase {
    std::size_t line;
    float x, y;  // where the line's own (0, 0) lands in the layer
  };
  for (const SCase& c : {SCase{0, 200.0f, 10.0f}, SCase{1, 168.0f, 10.0f}}) {
    const CTextLayer::COneLine& line = *f.layer->getLines()[c.line];
    EXPECT_EQ(line.getRotate(), 90);
    CMatrix2D matrix;
    line.applyLocalTransform(matrix);
    float x = 0;
    float y = 0;
    // The top-left of the line box turns to its top-right: the column lies left of it.
    matrix.transformPoint(0.0f, 0.0f, x, y);
    EXPECT_NEAR(x, c.x, 0.01f) << c.line;
    EXPECT_NEAR(y, c.y, 0.01f) << c.line;
    // Along the line is down the screen.
    matrix.transformPoint(24.0f, 0.0f, x, y);
    EXPECT_NEAR(y, c.y + 24.0f, 0.01f);
  }
}

TEST(TextGlyph, FollowsTheEndOfTheText) {
  CTextFixture f;
  auto glyph = std::make_shared<CDisplayObject>();
  // Nothing printed: the glyph stands at the start of the line.
  f.layer->setGlyph(glyph);
  EXPECT_EQ(f.layer->getLines()[0]->getGlyph(), glyph);
  ASSERT_GE(f.layer->print("あい"), 0);
  f.layer->setGlyph(glyph);
  EXPECT_EQ(f.layer->getLines()[0]->getGlyph(), nullptr);
  EXPECT_EQ(f.layer->getLines()[0]->blocks[1]->getGlyph(), glyph);
  f.layer->setGlyph(nullptr);
  EXPECT_EQ(f.layer->getLines()[0]->blocks[1]->getGlyph(), nullptr);
}

}  // namespace
}  // namespace velmora::testing
