// The software renderer and what it draws with: prepare (clip, bilinear resampling, masks),
// the screen buffer with its window, capture, and the screen layout with bars and side cut.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/composite.h"
#include "graphics/gdi_renderer.h"
#include "graphics/prepare.h"
#include "graphics/screen_matrix.h"

namespace velmora {
namespace {

// Fills a new surface from a row-major list of width * height values. create returns false on
// success, so EXPECT_FALSE checks it worked. Gray8 keeps only the low byte of each value. Other
// formats store the value byte by byte, lowest byte first, so 0x00FF0000 puts 0xFF in byte 2.
SurfacePtr makeSurface(std::int32_t width, std::int32_t height, std::int32_t format,
                       const std::vector<std::uint32_t>& pixels) {
  auto surface = std::make_shared<CSurface>();
  EXPECT_FALSE(surface->create(width, height, format, 0));
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint32_t value = pixels[static_cast<std::size_t>(y * width + x)];
      std::uint8_t* p = surface->getLine(y) + x * surface->getBytesPerPixel();
      if (format == Gray8)
        p[0] = static_cast<std::uint8_t>(value);
      else
        for (int b = 0; b < 4; ++b) p[b] = static_cast<std::uint8_t>(value >> (8 * b));
    }
  return surface;
}

// Reads row by row into 64-bit values, so 32-bit pixels with a high alpha byte, such as
// 0xFF102030, compare as positive numbers.
std::vector<std::int64_t> pixelsOf(const ISurface& surface) {
  std::vector<std::int64_t> pixels;
  for (std::int32_t y = 0; y < surface.getHeight(); ++y)
    for (std::int32_t x = 0; x < surface.getWidth(); ++x)
      pixels.push_back(surface.getPixel({x, y}));
  return pixels;
}

TEST(Prepare, PureTranslationUsesTheImageItself) {
  auto image = makeSurface(2, 2, Rgb32, {1, 2, 3, 4});
  CMatrix2D world;
  world.translate(10, 20);
  // Only a translation, no clip and no mask: the image itself is returned, placed at the
  // translation offsets.
  const CPreparedImage prepared = prepareImage(image, nullptr, CRect(), world, 640, 480);
  EXPECT_EQ(prepared.surface, image);
  EXPECT_EQ(prepared.left, 10);
  EXPECT_EQ(prepared.top, 20);
}

TEST(Prepare, ClipLargerThanImageIsCutToTheImage) {
  auto image = makeSurface(3, 2, Rgb32, {1, 2, 3, 4, 5, 6});
  CMatrix2D world;
  world.translate(4, 1);
  // The clip (-3, -3, 100, 100) meets the 3x2 image in the whole image. A new surface is still
  // made, and it sits at the translation (4, 1).
  const CPreparedImage prepared =
      prepareImage(image, nullptr, CRect(-3, -3, 100, 100), world, 640, 480);
  ASSERT_TRUE(prepared.surface);
  EXPECT_NE(prepared.surface, image);
  EXPECT_EQ(prepared.left, 4);
  EXPECT_EQ(prepared.top, 1);
  EXPECT_EQ(pixelsOf(*prepared.surface), (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6}));

  // A clip inside the image shows that part, with its corner at the origin.
  const CPreparedImage part = prepareImage(image, nullptr, CRect(1, 0, 2, 2), world, 640, 480);
  // CRect(1, 0, 2, 2) covers columns 1 and 2 of both rows, giving 2, 3 and 5, 6.
  ASSERT_TRUE(part.surface);
  EXPECT_EQ(pixelsOf(*part.surface), (std::vector<std::int64_t>{2, 3, 5, 6}));
}

TEST(Prepare, BilinearScaleOfAGrayImageStaysOneBytePerPixel) {
  // Scale 2: the 3x3 result starts at (1, 1). Its first pixel samples (0.5, 0.5): weights
  // 64, 65, 64, 65 give (200*65 >> 8) + (100*64 >> 8) + (100*65 >> 8) = 50 + 25 + 25 = 100.
  // Positions on the last row or column copy the nearest pixel.
  auto image = makeSurface(2, 2, Gray8, {0, 200, 100, 100});
  CMatrix2D world;
  world.scale(2, 2);
  const CPreparedImage prepared = prepareImage(image, nullptr, CRect(), world, 640, 480);
  ASSERT_TRUE(prepared.surface);
  EXPECT_EQ(prepared.surface->getFormat(), Gray8);
  // A pitch of 3 equals the width: Gray8 rows hold one byte per pixel with no padding.
  EXPECT_EQ(prepared.surface->getPitch(), 3);
  EXPECT_EQ(prepared.left, 1);
  EXPECT_EQ(prepared.top, 1);
  EXPECT_EQ(pixelsOf(*prepared.surface),
            (std::vector<std::int64_t>{100, 200, 200, 100, 100, 100, 100, 100, 100}));
}

TEST(Prepare, MaskBecomesAlpha) {
  auto image = makeSurface(2, 2, Rgb32, {0x00102030, 0x00102030, 0x00102030, 0x00102030});
  auto mask = makeSurface(2, 2, Gray8, {128, 255, 0, 7});
  // The mask has the image's size, so its bytes become the alpha of an Argb32 copy.
  const CPreparedImage prepared = prepareImage(image, mask.get(), CRect(), CMatrix2D(), 640, 480);
  ASSERT_TRUE(prepared.surface);
  // Traced: mask 128 gives 255 * 129 = 32895, and >> 8 gives 128 (0x80). 255 gives 65280 >> 8 =
  // 255, 0 gives 255 >> 8 = 0, and 7 gives 2040 >> 8 = 7, so each alpha byte here equals its mask
  // value.
  EXPECT_EQ(prepared.surface->getFormat(), Argb32);
  // alpha = 255 * (mask + 1) >> 8.
  EXPECT_EQ(pixelsOf(*prepared.surface),
            (std::vector<std::int64_t>{0x80102030, 0xFF102030, 0x00102030, 0x07102030}));

  // A mask of the wrong size is not used: the image is drawn as it is.
  auto wrong = makeSurface(1, 1, Gray8, {0});
  // Same pointer as the input: no copy is made for an unusable mask under an identity matrix.
  EXPECT_EQ(prepareImage(image, wrong.get(), CRect(), CMatrix2D(), 640, 480).surface, image);
}

TEST(Prepare, RotatedCornersAreTransparentAndTargetClips) {
  std::vector<std::uint32_t> opaque(16 * 16, 0xFFFFFFFF);
  auto image = makeSurface(16, 16, Argb32, opaque);
  CMatrix2D world;
  world.translate(8, 8);
  world.rotate(3.1415927f / 4);
  world.translate(-8, -8);
  // A 45-degree turn about the centre (8, 8). The turned 16x16 square spans about 16 * 1.414 =
  // 22.6 pixels, so its bounding surface is wider than 16. Its corners lie outside the square and
  // read as 0.
  const CPreparedImage prepared = prepareImage(image, nullptr, CRect(), world, 640, 480);
  ASSERT_TRUE(prepared.surface);
  EXPECT_GT(prepared.surface->getWidth(), 16);
  EXPECT_EQ(prepared.surface->getPixel({0, 0}), 0);  // outside the turned square
  const std::int32_t mid = prepared.surface->getWidth() / 2;
  EXPECT_EQ(prepared.surface->getPixel({mid, mid}) >> 24, 0xFF);

  // Only the part on the render target is made.
  CMatrix2D offLeft;
  offLeft.translate(-10, 0);
  offLeft.scale(1.5f, 1.0f);
  // The 16 columns scaled by 1.5 span 24 screen columns starting at -10. Only columns 0 to 13 fall
  // on the 640-wide target, so 14 are made and left is clamped to 0.
  const CPreparedImage cut = prepareImage(image, nullptr, CRect(), offLeft, 640, 480);
  ASSERT_TRUE(cut.surface);
  EXPECT_EQ(cut.left, 0);
  EXPECT_EQ(cut.surface->getWidth(), 14);  // screen x from -10 to 13
  // A 0x0 target has no area to draw on, so no surface is produced.
  EXPECT_FALSE(prepareImage(image, nullptr, CRect(), offLeft, 0, 0).surface);
}

TEST(Prepare, DegenerateMatricesShowNothingOrStayBounded) {
  auto image = makeSurface(2, 2, Rgb32, {1, 2, 3, 4});
  CMatrix2D nan;
  nan.a = std::nanf("");
  // A NaN in the matrix yields no surface.
  EXPECT_FALSE(prepareImage(image, nullptr, CRect(), nan, 64, 64).surface);
  CMatrix2D huge;
  huge.translate(3e38f, 0);
  // A translation near the float maximum puts the image far off a 64x64 target, and nothing is
  // made.
  EXPECT_FALSE(prepareImage(image, nullptr, CRect(), huge, 64, 64).surface);
  // A nearly flat matrix: its inverse is enormous, positions are clamped, nothing crashes.
  CMatrix2D flat;
  flat.scale(40.0f, 1e-6f);
  const CPreparedImage prepared = prepareImage(image, nullptr, CRect(), flat, 64, 64);
  if (prepared.surface) {
    // Whatever is made stays within the 64-pixel target width.
    EXPECT_LE(prepared.surface->getWidth(), 64);
  }
}

// Stands in for a window. It reports the size fields as the client area. restore clears minimized
// and sets 8x4, so a test can see initialize restore a minimised window. present counts frames,
// requires tightly packed 4-byte rows, and keeps the first pixel's bytes.
class FakeWindow : public IRenderWindow {
 public:
  std::int32_t width = 0, height = 0;
  bool minimized = false;
  int presented = 0;
  std::uint32_t firstPixel = 0;
  void getClientSize(std::int32_t& w, std::int32_t& h) const override {
    w = width;
    h = height;
  }
  bool isMinimized() const override { return minimized; }
  void restore() override {
    minimized = false;
    width = 8;
    height = 4;
  }
  void present(const std::uint8_t* pixels, std::int32_t w, std::int32_t h,
               std::int32_t pitch) override {
    ++presented;
    EXPECT_EQ(pitch, w * 4);
    EXPECT_GT(h, 0);
    std::memcpy(&firstPixel, pixels, 4);
  }
};

TEST(GdiRenderer, InitializeFollowsTheClientArea) {
  FakeWindow window;
  CGdiRenderer renderer;
  // initialize returns true on failure here: a 0x0 client area that is not minimised cannot be
  // used.
  EXPECT_TRUE(renderer.initialize(&window));  // empty and not minimised
  window.minimized = true;
  // When minimised, restore is called and the renderer takes the resulting 8x4 area, so initialize
  // succeeds (false).
  EXPECT_FALSE(renderer.initialize(&window));  // restored to 8x4
  EXPECT_EQ(renderer.getWidth(), 8);
  EXPECT_EQ(renderer.getHeight(), 4);
  EXPECT_EQ(renderer.getFormat(), Rgb32);
  // The renderer is itself the screen surface and the default render target.
  EXPECT_EQ(renderer.getRenderTarget(), static_cast<ISurface*>(&renderer));
}

TEST(GdiRenderer, FrameClearsPresentsAndCaptures) {
  FakeWindow window;
  window.width = 6;
  window.height = 3;
  CGdiRenderer renderer;
  ASSERT_FALSE(renderer.initialize(&window));
  ASSERT_EQ(renderer.beginScene(), 0);
  // Fills the screen with white before the offscreen target is selected, so the later 0 at (5, 2)
  // shows that clearScreen cleared the screen.
  renderer.fill(0x00FFFFFF);
  CSurface offscreen;
  ASSERT_FALSE(offscreen.create(2, 2, Argb32, 0));
  renderer.setRenderTarget(&offscreen);
  renderer.clearScreen();  // selects the screen again
  EXPECT_EQ(renderer.getRenderTarget(), static_cast<ISurface*>(&renderer));
  // (5, 2) is the bottom-right pixel of the 6x3 screen.
  EXPECT_EQ(renderer.getPixel({5, 2}), 0);
  auto red = makeSurface(1, 1, Rgb32, {0x00FF0000});
  // A 1x1 red pixel blended at (0, 0) in normal mode with opacity 255 replaces the screen pixel
  // there.
  blitSurface(*renderer.getRenderTarget(), 0, 0, *red, kModeNormal, 255, 0);
  renderer.endScene();
  EXPECT_EQ(window.presented, 1);
  // endScene presents exactly once, and the first presented pixel is the red one just drawn.
  EXPECT_EQ(window.firstPixel, 0x00FF0000u);

  CSurface shot;
  // The capture is an Rgb32 copy with the screen's size and pixels.
  renderer.capture(shot);
  EXPECT_EQ(shot.getFormat(), Rgb32);
  EXPECT_EQ(shot.getWidth(), 6);
  EXPECT_EQ(shot.getHeight(), 3);
  EXPECT_EQ(pixelsOf(shot), pixelsOf(renderer));
  EXPECT_TRUE(renderer.createSurface());
  EXPECT_FALSE(renderer.createLayer());  // no layer factory installed
}

TEST(ScreenLayout, LetterboxSideCutAndIdentity) {
  struct Case {
    std::int32_t width, height;
    bool sideCut;
    float scale, offsetX, offsetY;
    bool bars;
    CRect first, second;
  };
  const Case cases[] = {
      {800, 600, false, 1.0f, 0, 0, false, CRect(), CRect()},
      {1600, 1200, false, 2.0f, 0, 0, false, CRect(), CRect()},
      {1000, 600, false, 1.0f, 100, 0, true, CRect(0, 0, 100, 600), CRect(900, 0, 100, 600)},
      {800, 700, false, 1.0f, 0, 50, true, CRect(0, 0, 800, 50), CRect(0, 650, 800, 50)},
      {1000, 600, true, 1.25f, 0, -75, false, CRect(), CRect()},
      {401, 600, false, 0.50125f, 0, 149.625f, true, CRect(0, 0, 401, 150),
       CRect(0, 450, 401, 150)},
  };
  for (const Case& c : cases) {
    // Logical size 800x600. For 1000x600 the scale is min(1000/800, 600/600) = 1, leaving
    // 100-pixel bars on each side. With side cut the width rules: 1.25 * 600 = 750 rows, so (600 -
    // 750) / 2 = -75 cuts rows off and no bars show. For 401x600: 401/800 = 0.50125 gives 300.75
    // rows, offsetY = 149.625, and the bars are rounded up to 150 rows.
    const CScreenLayout layout = computeScreenLayout(c.width, c.height, 800, 600, c.sideCut);
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " cut " << c.sideCut);
    EXPECT_FLOAT_EQ(layout.scale, c.scale);
    EXPECT_FLOAT_EQ(layout.offsetX, c.offsetX);
    EXPECT_FLOAT_EQ(layout.offsetY, c.offsetY);
    EXPECT_EQ(layout.barsVisible, c.bars);
    if (c.bars) {
      EXPECT_EQ(layout.bars[0], c.first);
      EXPECT_EQ(layout.bars[1], c.second);
    }
  }
  const CScreenLayout layout = computeScreenLayout(1000, 600, 800, 600, false);
  float x, y;
  // Logical (0, 0) maps to screen x 100, the left bar's width. toLogical undoes the mapping.
  layout.matrix().transformPoint(0, 0, x, y);
  EXPECT_FLOAT_EQ(x, 100);
  float lx, ly;
  layout.toLogical(x, y, lx, ly);
  EXPECT_FLOAT_EQ(lx, 0);
  EXPECT_FLOAT_EQ(ly, 0);
}

TEST(ScreenLayout, BarsAreBlackOrTheScaledSidePicture) {
  CSurface screen;
  ASSERT_FALSE(screen.create(10, 4, Rgb32, 0));
  screen.fill(0x00FFFFFF);
  // A 10x4 screen for a 6x4 picture: the scale stays 1, the picture starts at x 2, and two bars 2
  // pixels wide sit at x 0 and x 8.
  const CScreenLayout layout = computeScreenLayout(10, 4, 6, 4, false);
  ASSERT_TRUE(layout.barsVisible);
  auto picture = makeSurface(1, 1, Rgb32, {0x00336699});
  const SurfacePtr bars[2] = {
      makeBarSurface(layout.bars[0].getWidth(), layout.bars[0].getHeight(), nullptr),
      makeBarSurface(layout.bars[1].getWidth(), layout.bars[1].getHeight(), picture)};
  // The left bar has no picture and is black. The right bar is the 1x1 picture scaled to the bar.
  // Pixels between the bars keep the white fill. The alpha byte is masked off in the checks.
  drawScreenBars(screen, layout, bars);
  EXPECT_EQ(screen.getPixel({0, 0}) & 0xFFFFFF, 0);
  EXPECT_EQ(screen.getPixel({1, 3}) & 0xFFFFFF, 0);
  EXPECT_EQ(screen.getPixel({2, 0}), 0x00FFFFFF);
  EXPECT_EQ(screen.getPixel({9, 3}) & 0xFFFFFF, 0x336699);
  EXPECT_EQ(screen.getPixel({8, 0}) & 0xFFFFFF, 0x336699);
}

}  // namespace
}  // namespace velmora
