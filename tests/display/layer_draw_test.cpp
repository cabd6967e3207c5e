// Drawing the layer tree onto a small software screen, with the expected pixels worked out from
// the compositing and preparation formulas by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "display/layer_test_support.h"
#include "display/velmora_layer.h"

namespace velmora {
namespace {

using testing::CScreen;
using testing::makeSurface;

void draw(CScreen& screen, CLayerSet& root) {
  screen.renderer->clearScreen();
  root.drawPass(CMatrix2D(), 255.0f);
}

// d += o * (s - d) >> 8 per channel: the normal mode with opacity o below 255.
std::uint32_t blendNormal(std::uint32_t d, std::uint32_t s, int o) {
  std::uint32_t out = 0;
  for (int i = 0; i < 3; ++i) {
    const int dc = testing::channel(d, i);
    const int sc = testing::channel(s, i);
    out |= static_cast<std::uint32_t>(dc + ((o * (sc - dc)) >> 8)) << (8 * i);
  }
  return out;
}

TEST(LayerDraw, PositionOpacityAndGroupAlphaMultiply) {
  CScreen screen(6, 4);
  auto root = screen.group();
  root->insert("g.n",
               screen.image(makeSurface(2, 2, Rgb32, {0xC08040, 0x102030, 0x405060, 0xFFFFFF})));
  root->commit();
  auto node = root->find("g.n");
  node->setLeft(3);
  node->setTop(2);
  draw(screen, *root);
  EXPECT_EQ(screen.pixel(3, 2), 0xC08040u);
  EXPECT_EQ(screen.pixel(4, 2), 0x102030u);
  EXPECT_EQ(screen.pixel(3, 3), 0x405060u);
  EXPECT_EQ(screen.pixel(4, 3), 0xFFFFFFu);
  EXPECT_EQ(screen.pixel(2, 2), 0u);

  // The group's alpha 128 times the node's 255 gives opacity 128.
  root->find("g")->setAlpha(128);
  draw(screen, *root);
  EXPECT_EQ(screen.pixel(3, 2), blendNormal(0, 0xC08040, 128));
  EXPECT_EQ(screen.pixel(4, 3), blendNormal(0, 0xFFFFFF, 128));

  // Opacity 0 and a scale below one raw unit draw nothing at all.
  const std::function<void(CLayerSet&)> hide[] = {
      [](CLayerSet& n) { n.setAlpha(0); },
      [](CLayerSet& n) { n.setXScale(0); },
      [](CLayerSet& n) { n.setYScale(-kScaleOne); },
      [](CLayerSet& n) { n.setVisible(false); },
  };
  for (const auto& change : hide) {
    auto fresh = screen.group();
    fresh->insert("n", screen.image(makeSurface(1, 1, Rgb32, {0xFFFFFF})));
    fresh->commit();
    change(*fresh->find("n"));
    draw(screen, *fresh);
    EXPECT_EQ(screen.pixel(0, 0), 0u);
  }
}

TEST(LayerDraw, RotationTurnsAboutTheAnchorAndMapsTargetPixelsBack) {
  // Turned 90 degrees clockwise about its top-left corner and moved to (5, 1), the image pixel
  // at (x, y) maps to screen column 5 - y and row 1 + x; prepare maps each target pixel (X, Y)
  // back to the source position (Y - 1, 5 - X) and takes that pixel (whole positions weigh only
  // their own pixel), leaving positions outside the image black.
  CScreen screen(8, 6);
  const std::vector<std::uint32_t> pixels = {0x010101, 0x020202, 0x030303,
                                             0x040404, 0x050505, 0x060606};
  auto root = screen.group();
  root->insert("n", screen.image(makeSurface(2, 3, Rgb32, pixels)));
  root->commit();
  auto node = root->find("n");
  node->setLeft(5);
  node->setTop(1);
  node->setRotate(90);
  draw(screen, *root);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      const int u = y - 1, v = 5 - x;
      const bool inRect = x >= 2 && x <= 4 && y >= 1 && y <= 2;
      const std::uint32_t expected = inRect && u >= 0 && u < 2 && v >= 0 && v < 3
                                         ? pixels[static_cast<std::size_t>(v * 2 + u)]
                                         : 0u;
      EXPECT_EQ(screen.pixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST(LayerDraw, ClipLargerThanTheImageShowsOnlyTheImage) {
  CScreen screen(4, 4);
  auto root = screen.group();
  root->insert("n",
               screen.image(makeSurface(2, 2, Rgb32, {0x111111, 0x222222, 0x333333, 0x444444})));
  root->commit();
  auto node = root->find("n");
  node->setClip(CRect(1, 0, 10, 10));
  // The layer reports the clip's size, as scripts set it.
  EXPECT_EQ(node->getFrontImage()->getWidth(), 10);
  EXPECT_EQ(node->getRight(), 9);
  draw(screen, *root);
  EXPECT_EQ(screen.pixel(0, 0), 0x222222u);
  EXPECT_EQ(screen.pixel(0, 1), 0x444444u);
  EXPECT_EQ(screen.pixel(1, 0), 0u);
  // Hit testing stops at the image as well (the threshold 0 takes every pixel inside).
  const auto& image = *node->getFrontImage();
  EXPECT_TRUE(image.hitTest(0, 1));
  EXPECT_FALSE(image.hitTest(1, 0));
  EXPECT_FALSE(image.hitTest(0, 2));
}

TEST(LayerDraw, Gray8LayersAreOneBytePerPixel) {
  CScreen screen(5, 2);
  auto root = screen.group();
  root->insert("plain", screen.image(makeSurface(2, 1, Gray8, {0x40, 0x80})));
  root->insert("scaled", screen.image(makeSurface(2, 1, Gray8, {0x40, 0x80})));
  root->commit();
  auto scaled = root->find("scaled");
  scaled->setTop(1);
  scaled->setXScale(2 * kScaleOne);
  draw(screen, *root);
  EXPECT_EQ(screen.pixel(0, 0), 0x404040u);
  EXPECT_EQ(screen.pixel(1, 0), 0x808080u);
  EXPECT_EQ(screen.pixel(2, 0), 0u);
  // Twice as wide: centres 0.5 and 1.5 land on 1 and 3, so columns 1 to 3 are prepared; the
  // single row is the last row, so each takes its nearest pixel (x / 2).
  EXPECT_EQ(screen.pixel(0, 1), 0u);
  EXPECT_EQ(screen.pixel(1, 1), 0x404040u);
  EXPECT_EQ(screen.pixel(2, 1), 0x808080u);
  EXPECT_EQ(screen.pixel(3, 1), 0x808080u);
  EXPECT_EQ(screen.pixel(4, 1), 0u);
}

TEST(LayerDraw, IntermediateRenderingFadesAGroupAsOnePicture) {
  CScreen screen(4, 1);
  auto make = [&](bool intermediate) {
    auto root = screen.group();
    root->insert("g.a", screen.image(makeSurface(2, 1, Rgb32, {0xFF0000, 0xFF0000})));
    root->insert("g.b", screen.image(makeSurface(2, 1, Rgb32, {0x0000FF, 0x0000FF})));
    root->commit();
    root->find("g.b")->setLeft(1);
    root->find("g")->setAlpha(128);
    root->find("g")->setIntermediateRender(intermediate);
    return root;
  };
  // Without it, blue is blended over half-blended red where they overlap.
  auto separate = make(false);
  draw(screen, *separate);
  EXPECT_EQ(screen.pixel(1, 0), blendNormal(blendNormal(0, 0xFF0000, 128), 0x0000FF, 128));

  // With it, the children are copied opaque into an Argb32 picture (blue on top), which is then
  // drawn with opacity 128: d += ((o * (s - d) >> 8) * sa) >> 8 with sa = 255.
  auto together = make(true);
  draw(screen, *together);
  const std::uint32_t halfRed = static_cast<std::uint32_t>((((128 * 255) >> 8) * 255) >> 8) << 16;
  const std::uint32_t halfBlue = static_cast<std::uint32_t>((((128 * 255) >> 8) * 255) >> 8);
  EXPECT_EQ(screen.pixel(0, 0), halfRed);
  EXPECT_EQ(screen.pixel(1, 0), halfBlue);
  EXPECT_EQ(screen.pixel(2, 0), halfBlue);
  EXPECT_EQ(screen.pixel(3, 0), 0u);
  const auto group = together->find("g");
  ASSERT_NE(group->intermediateLayer(), nullptr);
  EXPECT_EQ(group->intermediateLayer()->getSurface()->getWidth(), 3);
}

TEST(LayerDraw, IntermediateSurfaceIsClearedBeforeEachRedraw) {
  CScreen screen(4, 1);
  auto root = screen.group();
  root->insert("g.a", screen.image(makeSurface(1, 1, Rgb32, {0xFF0000})));
  root->insert("g.z", screen.image(makeSurface(1, 1, Rgb32, {0x00FF00})));
  root->commit();
  root->find("g.z")->setLeft(3);
  root->find("g")->setIntermediateRender(true);
  // The group's Argb32 picture is drawn with the opaque-source formula d += (s - d) * sa >> 8,
  // so a full channel arrives as 255 * 255 >> 8 = 254.
  const std::uint32_t red = 0xFE0000u, green = 0x00FE00u;
  draw(screen, *root);
  EXPECT_EQ(screen.pixel(0, 0), red);
  // The red child moves one pixel; the group's picture is drawn again from transparent, so no
  // red stays behind at the old place.
  root->find("g.a")->setLeft(1);
  draw(screen, *root);
  EXPECT_EQ(screen.pixel(0, 0), 0u);
  EXPECT_EQ(screen.pixel(1, 0), red);
  EXPECT_EQ(screen.pixel(3, 0), green);
}

TEST(LayerDraw, IntermediateGroupWithoutBoundsIsSkipped) {
  CScreen screen(2, 2);
  auto root = screen.group();
  root->insert("g.hidden", screen.image(makeSurface(1, 1, Rgb32, {0xFFFFFF})));
  root->insert("empty.x", screen.image(makeSurface(1, 1, Rgb32, {0xFFFFFF})));
  root->commit();
  root->find("g.hidden")->setVisible(false);
  root->find("g")->setIntermediateRender(true);
  root->insert("empty.x", nullptr);
  root->commit();
  root->find("empty")->setIntermediateRender(true);
  draw(screen, *root);
  EXPECT_EQ(screen.pixel(0, 0), 0u);
  EXPECT_EQ(root->find("g")->intermediateLayer()->getSurface(), nullptr);
  EXPECT_EQ(root->find("empty")->intermediateLayer()->getSurface(), nullptr);
}

TEST(LayerDraw, UnchangedIntermediateGroupIsNotRedrawnAfterAnInputPass) {
  // The group's transforms, including those that turn or scale its picture: the input pass
  // hands the children the group's world matrix and the draw pass an offset into the picture,
  // and neither may make the other look like a change.
  const std::pair<const char*, std::function<void(CLayerSet&)>> transforms[] = {
      {"moved", [](CLayerSet& g) { g.setLeft(2); }},
      {"rotated", [](CLayerSet& g) { g.setRotate(90); }},
      {"scaled", [](CLayerSet& g) { g.setXScale(2 * kScaleOne); }},
      {"turned and mirrored",
       [](CLayerSet& g) {
         g.setRotate(30);
         g.setReverseY(true);
       }},
  };
  for (const auto& [name, transform] : transforms) {
    CScreen screen(8, 8);
    const SurfacePtr red = makeSurface(2, 2, Rgb32, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000});
    auto root = screen.group();
    root->insert("g.a", screen.image(red));
    root->commit();
    const auto group = root->find("g");
    group->setIntermediateRender(true);
    group->setLeft(4);
    group->setTop(3);
    transform(*group);
    auto frame = [&] {
      root->inputPass(CMatrix2D(), 255.0f);
      draw(screen, *root);
      std::vector<std::uint32_t> shown;
      for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) shown.push_back(screen.pixel(x, y));
      }
      return shown;
    };
    const std::vector<std::uint32_t> first = frame();
    ASSERT_NE(std::count(first.begin(), first.end(), 0u), 64) << name << ": nothing drawn";
    // The child's pixels change behind its back: a group drawn again would show them, the
    // group's kept picture does not.
    red->fill(0x0000FF);
    EXPECT_EQ(frame(), first) << name << ": the group was drawn again without a change";
    // A real change below the group draws it again.
    root->find("g.a")->setTop(1);
    root->find("g.a")->setTop(0);
    EXPECT_NE(frame(), first) << name << ": a changed child did not redraw the group";
  }
}

// A soft 3 x 3 picture with alpha, turned 30 degrees: every pixel of it is resampled.
SurfacePtr softPicture() {
  return makeSurface(3, 3, Argb32,
                     {0x80FF0000, 0xFF00FF00, 0x400000FF, 0xFF102030, 0x20FFFFFF, 0xFF808080,
                      0x00000000, 0xC0C04020, 0xFF0A0B0C});
}

TEST(LayerDraw, KeptPreparedPicturesMatchFreshOnesAfterChanges) {
  // Each change is applied to a tree drawn before; the picture must equal that of a tree
  // built with the change from the start, which prepares everything anew.
  struct Case {
    const char* name;
    std::function<void(CLayerSet& root)> change;
  };
  const Case cases[] = {
      {"parent moves by whole pixels", [](CLayerSet& r) { r.find("g")->setLeft(3); }},
      {"parent moves by a fraction",
       [](CLayerSet& r) {
         r.find("g")->setXScale(kScaleOne + kScaleOne / 2);
         r.find("g")->setLeft(1);
       }},
      {"parent turns", [](CLayerSet& r) { r.find("g")->setRotate(15); }},
      {"node moves", [](CLayerSet& r) { r.find("g.n")->setTop(2); }},
      {"node clip", [](CLayerSet& r) { r.find("g.n")->setClip(CRect(1, 1, 2, 2)); }},
      {"moved partly off screen", [](CLayerSet& r) { r.find("g")->setLeft(-4); }},
  };
  for (const Case& c : cases) {
    CScreen screen(12, 12);
    auto build = [&] {
      auto root = screen.group();
      root->insert("g.n", screen.image(softPicture()));
      root->commit();
      root->find("g")->setLeft(2);
      root->find("g")->setTop(2);
      root->find("g.n")->setRotate(30);
      return root;
    };
    auto kept = build();
    draw(screen, *kept);
    c.change(*kept);
    draw(screen, *kept);
    std::vector<std::uint32_t> keptPixels;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) keptPixels.push_back(screen.pixel(x, y));

    auto fresh = build();
    c.change(*fresh);
    draw(screen, *fresh);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x)
        ASSERT_EQ(keptPixels[static_cast<std::size_t>(y * 12 + x)], screen.pixel(x, y))
            << c.name << " at " << x << "," << y;
  }
}

}  // namespace
}  // namespace velmora
