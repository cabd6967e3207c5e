// Memory surfaces and rectangles: creation limits, byte sizes, bounds-checked access, Gray8 as
// one byte per pixel, and rectangle edges and intersection.
#include <gtest/gtest.h>

#include "graphics/rect.h"
#include "graphics/surface.h"

namespace velmora {
namespace {

TEST(Surface, CreateChecksFormatAndSize) {
  struct Case {
    std::int32_t width, height, format;
    bool fails;
    std::int64_t byteSize;
  };
  const Case cases[] = {
      {3, 2, Gray8, false, 6},         {3, 2, Rgb32, false, 24},
      {3, 2, Argb32, false, 24},       {3, 2, 3, true, 24},  // size kept after a bad format
      {16384, 1, Gray8, false, 16384}, {16385, 1, Gray8, true, 0},
      {1, 16385, Rgb32, true, 0},      {-1, 4, Rgb32, true, 0},
      {0, 0, Rgb32, false, 0},
  };
  for (const Case& c : cases) {
    CSurface surface;
    // create returns true on failure.
    EXPECT_EQ(surface.create(c.width, c.height, c.format, 0), c.fails)
        << c.width << "x" << c.height << " format " << c.format;
    // A bad format fails yet keeps the size it computed. A side over 16384, or a negative one,
    // leaves 0 bytes. A 0x0 surface succeeds with 0 bytes.
    EXPECT_EQ(surface.getByteSize(), c.byteSize) << c.width << "x" << c.height;
    if (c.fails) {
      // After a failed create there are no rows, and getPixel returns -1.
      EXPECT_EQ(surface.getLine(0), nullptr);
      EXPECT_EQ(surface.getPixel({0, 0}), -1);
    }
  }
}

TEST(Surface, FreshSurfaceIsArgb32WithoutStorage) {
  CSurface surface;
  EXPECT_EQ(surface.getFormat(), Argb32);
  EXPECT_EQ(surface.getLine(0), nullptr);
  EXPECT_EQ(surface.getPixel({0, 0}), -1);
  // Without storage, fill and clear have nothing to do.
  surface.fill(1);  // nothing to fill, must not crash
  surface.clear();
}

TEST(Surface, GrayIsOneBytePerPixel) {
  CSurface surface;
  ASSERT_FALSE(surface.create(5, 3, Gray8, 0));
  EXPECT_EQ(surface.getBytesPerPixel(), 1);
  EXPECT_EQ(surface.getPitch(), 5);
  EXPECT_EQ(surface.getLine(1) - surface.getLine(0), 5);
  // Gray8 keeps only the low byte of the fill value: 0x78.
  surface.fill(0x12345678);
  EXPECT_EQ(surface.getPixel({4, 2}), 0x78);
  surface.getLine(2)[4] = 0xFE;
  EXPECT_EQ(surface.getPixel({4, 2}), 0xFE);
}

TEST(Surface, PixelAccessIsBoundsChecked) {
  CSurface surface;
  ASSERT_FALSE(surface.create(4, 2, Argb32, 0));
  surface.fill(0xFF00FF00);
  EXPECT_EQ(surface.getPixel({3, 1}), 0xFF00FF00);
  for (CPoint outside : {CPoint(4, 0), CPoint(0, 2), CPoint(-1, 0), CPoint(0, -1)})
    EXPECT_EQ(surface.getPixel(outside), -1) << outside.x << "," << outside.y;
  // Rows outside 0 to height - 1 give null.
  EXPECT_EQ(surface.getLine(2), nullptr);
  EXPECT_EQ(surface.getLine(-1), nullptr);
  surface.clear();
  // clear sets pixels to 0.
  EXPECT_EQ(surface.getPixel({1, 1}), 0);
}

TEST(Rect, EdgesAndSetters) {
  // CRect takes left, top, width, height, and its right and bottom edges are inclusive: 10 + 5 - 1
  // = 14 and 20 + 4 - 1 = 23.
  CRect r(10, 20, 5, 4);
  EXPECT_EQ(r.getRight(), 14);
  EXPECT_EQ(r.getBottom(), 23);
  EXPECT_EQ(r.getArea(), 20);
  r.setLeft(12);  // right stays
  EXPECT_EQ(r.getWidth(), 3);
  EXPECT_EQ(r.getRight(), 14);
  // With true the rectangle moves instead of resizing: left 0 with width 3 puts the right edge at
  // 2.
  r.setLeft(0, true);  // width stays
  EXPECT_EQ(r.getWidth(), 3);
  EXPECT_EQ(r.getRight(), 2);
  r.setRight(9);  // left stays
  EXPECT_EQ(r.getWidth(), 10);
  r.setRight(19, true);
  EXPECT_EQ(r.getLeft(), 10);
  // A bottom of 29 with height 4 kept puts the top at 26. setTop(20) then keeps bottom 29, giving
  // height 29 - 20 + 1 = 10.
  r.setBottom(29, true);
  EXPECT_EQ(r.getTop(), 26);
  r.setTop(20);
  EXPECT_EQ(r.getHeight(), 10);
}

TEST(Rect, IntersectionClampsToBoth) {
  // A clip larger than its image is cut down to the image.
  EXPECT_EQ(CRect(-5, -5, 100, 100).intersect(CRect(0, 0, 30, 20)), CRect(0, 0, 30, 20));
  // Columns 10 to 109 meet 0 to 29 in 10 to 29, a width of 20.
  EXPECT_EQ(CRect(10, 10, 100, 5).intersect(CRect(0, 0, 30, 20)), CRect(10, 10, 20, 5));
  EXPECT_TRUE(CRect(40, 0, 5, 5).intersect(CRect(0, 0, 30, 20)).isEmpty());
  EXPECT_TRUE(CRect(0, 0, 0, 5).intersect(CRect(0, 0, 30, 20)).isEmpty());
  // Far-off edges do not wrap around.
  EXPECT_EQ(CRect(INT32_MAX - 1, 0, INT32_MAX, 5).getRight(), INT32_MAX);
  EXPECT_TRUE(CRect(INT32_MAX - 1, 0, INT32_MAX, 5).intersect(CRect(0, 0, 30, 20)).isEmpty());
}

}  // namespace
}  // namespace velmora
