// Atlas pages: cells go left to right one pixel apart, a row that is full starts a new one below
// the tallest cell plus one pixel, a page that is full starts a new page, and every page made
// is counted.
#include <gtest/gtest.h>

#include <vector>

#include "fonts/atlas.h"
#include "fonts/font_context.h"
#include "graphics/gdi_renderer.h"

namespace velmora {
namespace {

TEST(AtlasTest, CursorRulesRowsAndPages) {
  CGdiRenderer gdi;
  CFontContext context(nullptr, nullptr, &gdi, nullptr);
  CAtlas& atlas = context.atlas(2);
  SurfacePtr firstPage;
  const CClippedSurface a = atlas.allocate(10, 20);
  firstPage = a.surface;
  ASSERT_TRUE(firstPage);
  EXPECT_EQ(a.rect.getLeft(), 0);
  EXPECT_EQ(a.rect.getTop(), 0);
  EXPECT_EQ(firstPage->getWidth(), 512);
  EXPECT_EQ(firstPage->getFormat(), Argb32);
  const CClippedSurface b = atlas.allocate(10, 5);
  EXPECT_EQ(b.rect.getLeft(), 11);
  EXPECT_EQ(b.rect.getTop(), 0);
  const CClippedSurface c = atlas.allocate(500, 8);  // 22 + 500 > 512: a new row
  EXPECT_EQ(c.rect.getLeft(), 0);
  EXPECT_EQ(c.rect.getTop(), 21);  // below the tallest cell of the row (20) and one pixel
  const CClippedSurface d = atlas.allocate(11, 3);  // 501 + 11 = 512 still fits
  EXPECT_EQ(d.rect.getLeft(), 501);
  EXPECT_EQ(d.rect.getTop(), 21);
  const CClippedSurface e = atlas.allocate(512, 482);  // next row at 21 + 8 + 1 = 30, to 512
  EXPECT_EQ(e.rect.getTop(), 30);
  EXPECT_EQ(e.surface, firstPage);
  EXPECT_EQ(context.atlasBytes(), 4 * 512 * 512);
  const CClippedSurface f = atlas.allocate(1, 1);  // no room below: a new page
  EXPECT_NE(f.surface, firstPage);
  EXPECT_EQ(f.rect.getLeft(), 0);
  EXPECT_EQ(f.rect.getTop(), 0);
  EXPECT_EQ(context.atlasBytes(), 2 * 4 * 512 * 512);
  EXPECT_EQ(firstPage.use_count(), 6);  // the five cells and this test keep the first page
}

TEST(AtlasTest, ACellLargerThanAPageGetsASurfaceOfItsOwn) {
  CGdiRenderer gdi;
  CFontContext context(nullptr, nullptr, &gdi, nullptr);
  CAtlas& atlas = context.atlas(0);
  const CClippedSurface small = atlas.allocate(4, 4);
  const CClippedSurface large = atlas.allocate(600, 10);
  ASSERT_FALSE(large.empty());
  EXPECT_NE(large.surface, small.surface);
  EXPECT_EQ(large.surface->getWidth(), 600);
  EXPECT_EQ(large.rect.getLeft(), 0);
  EXPECT_EQ(large.rect.getWidth(), 600);
  // The page's cursor is untouched.
  EXPECT_EQ(atlas.allocate(4, 4).rect.getLeft(), 5);
  EXPECT_EQ(context.atlasBytes(), 4 * 512 * 512 + 4 * 600 * 10);
}

TEST(AtlasTest, SizeClassesHaveTheirOwnPagesAndNewPagesAreClear) {
  CGdiRenderer gdi;
  CFontContext context(nullptr, nullptr, &gdi, nullptr);
  const CClippedSurface small = context.atlas(1).allocate(3, 3);
  const CClippedSurface large = context.atlas(3).allocate(3, 3);
  EXPECT_NE(small.surface, large.surface);
  EXPECT_EQ(&context.atlas(1), &context.atlas(1));
  EXPECT_EQ(small.surface->getPixel(CPoint(511, 511)), 0);
  EXPECT_EQ(small.surface->getPixel(CPoint(0, 0)), 0);
}

TEST(AtlasTest, NoRendererNoCells) {
  CFontContext context(nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(context.atlas(0).allocate(3, 3).empty());
  EXPECT_EQ(context.atlasBytes(), 0);
}

}  // namespace
}  // namespace velmora
