// The OpenGL renderer against the software renderer: the same layer tree is drawn by both and
// the frames are compared pixel by pixel, for every blend mode and source format at full and
// partial opacity under pure translations, rotations, scales and mirroring, with masks, clips,
// colour keys, intermediate rendering, render targets and capture. These tests need a display
// with OpenGL 3.3 (the renderers suite runs them under Xvfb); without one they are skipped.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/layer_test_support.h"
#include "display/platform/gl/gpu_layer.h"
#include "display/transition.h"
#include "graphics/gdi_renderer.h"
#include "graphics/platform/gl/gpu_renderer.h"
#include "support/sdl_gl_window.h"

namespace velmora::testing {
namespace {

constexpr std::int32_t kWidth = 64;
constexpr std::int32_t kHeight = 48;

// One window and renderer for the whole program: creating OpenGL contexts is slow on a software
// rasteriser.
struct CGpu {
  CSdlGlWindow window;
  std::shared_ptr<CGpuRenderer> renderer;
  std::string skipReason;

  static CGpu& instance() {
    static CGpu gpu;
    return gpu;
  }

 private:
  CGpu() {
    if (!window.open(kWidth, kHeight, skipReason)) return;
    auto made = std::make_shared<CGpuRenderer>();
    made->setLayerFactory(gpuLayerFactory(made.get()));
    if (made->initialize(&window)) {
      skipReason = made->error();
      return;
    }
    renderer = made;
  }
};

// A picture with structure in every channel: colour ramps, alpha that runs from 0 to 255, and a
// few pixels of the colour key 0x102030.
void paint(ISurface& surface, std::int32_t seed) {
  for (std::int32_t y = 0; y < surface.getHeight(); ++y) {
    std::uint8_t* row = surface.getLine(y);
    for (std::int32_t x = 0; x < surface.getWidth(); ++x) {
      const std::uint32_t b = static_cast<std::uint32_t>((x * 37 + seed * 11) & 0xFF);
      const std::uint32_t g = static_cast<std::uint32_t>((y * 29 + x * 5 + seed) & 0xFF);
      const std::uint32_t r = static_cast<std::uint32_t>((255 - x * 13 - y * 7) & 0xFF);
      const std::uint32_t a = static_cast<std::uint32_t>(((x + y) * 23 + seed) & 0xFF);
      std::uint32_t word = (a << 24) | (r << 16) | (g << 8) | b;
      if ((x + 2 * y) % 7 == 0) word = (word & 0xFF000000u) | 0x102030u;
      if (surface.getFormat() == Gray8) {
        row[x] = static_cast<std::uint8_t>(r ^ g);
      } else {
        for (int i = 0; i < 4; ++i) row[x * 4 + i] = static_cast<std::uint8_t>(word >> (8 * i));
      }
    }
  }
}

SurfacePtr makePicture(IGraphicsRenderer& renderer, std::int32_t width, std::int32_t height,
                       std::int32_t format, std::int32_t seed) {
  SurfacePtr surface = renderer.createSurface();
  if (surface->create(width, height, format, 0)) return nullptr;
  surface->lock();
  paint(*surface, seed);
  surface->unlock();
  return surface;
}

struct SCase {
  const char* name;
  std::int32_t format;
  std::int32_t mode;
  std::int32_t alpha;
  // Properties of the sprite node beyond its image: position, rotation, scale, mirroring, clip.
  std::function<void(CVelmoraLayer&)> place;
  bool mask;
  // Whether the picture may differ by the bilinear tolerance (2) instead of not at all.
  bool linear;
};

// Builds the scene of a case on a renderer: an opaque background and the sprite over it.
std::shared_ptr<CVelmoraLayer> buildScene(const std::shared_ptr<IGraphicsRenderer>& renderer,
                                          const SCase& c) {
  auto root = CVelmoraLayer::makeGroup(renderer, nullptr, nullptr);
  auto node = [&](const SurfacePtr& surface) {
    auto layer = std::dynamic_pointer_cast<CLayer>(renderer->createLayer());
    layer->setSurface(surface);
    return CVelmoraLayer::makeImageNode(renderer, nullptr, nullptr, layer);
  };
  root->insert("a", node(makePicture(*renderer, kWidth, kHeight, Rgb32, 3)));
  const SurfacePtr image = makePicture(*renderer, 21, 17, c.format, 9);
  auto sprite = node(image);
  if (c.mask) sprite->setMask(makePicture(*renderer, 21, 17, Gray8, 5));
  sprite->setColorKey(0x102030);
  sprite->setLayerMode(c.mode);
  sprite->setAlpha(c.alpha);
  sprite->setAnchorX(10);
  sprite->setAnchorY(8);
  c.place(*sprite);
  root->insert("b", sprite);
  root->commit();
  return root;
}

// Draws a tree through the frame protocol and returns the captured screen.
std::unique_ptr<CSurface> drawFrame(IGraphicsRenderer& renderer, CVelmoraLayer& root) {
  auto shot = std::make_unique<CSurface>();
  if (renderer.beginScene() != 0) return shot;
  renderer.clearScreen();
  root.drawPass(CMatrix2D(), 255.0f);
  renderer.endScene();
  renderer.capture(*shot);
  return shot;
}

// The largest difference of a B, G or R byte between two Rgb32 pictures of the same size, or
// 256 when the sizes differ.
int largestDifference(const ISurface& a, const ISurface& b, std::string& where) {
  if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight() || !a.hasStorage() ||
      !b.hasStorage())
    return 256;
  int largest = 0;
  for (std::int32_t y = 0; y < a.getHeight(); ++y) {
    for (std::int32_t x = 0; x < a.getWidth(); ++x) {
      for (int ch = 0; ch < 3; ++ch) {
        const int d = std::abs(a.getLine(y)[x * 4 + ch] - b.getLine(y)[x * 4 + ch]);
        if (d > largest) {
          largest = d;
          char text[64];
          std::snprintf(text, sizeof text, "(%d, %d) channel %d", x, y, ch);
          where = text;
          std::snprintf(text, sizeof text, " %08x vs %08x",
                        static_cast<unsigned>(a.getPixel(CPoint(x, y))),
                        static_cast<unsigned>(b.getPixel(CPoint(x, y))));
          where += text;
        }
      }
    }
  }
  return largest;
}

class GpuRenderer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!CGpu::instance().renderer) GTEST_SKIP() << CGpu::instance().skipReason;
    gpu = CGpu::instance().renderer;
    software = std::make_shared<CGdiRenderer>();
    software->setLayerFactory(softwareLayerFactory(software.get()));
    ASSERT_FALSE(software->initialize(&memoryWindow));
  }

  // Draws the case's scene with both renderers and compares the frames.
  void compare(const SCase& c) {
    SCOPED_TRACE(c.name);
    const auto expected = drawFrame(*software, *buildScene(software, c));
    const auto actual = drawFrame(*gpu, *buildScene(gpu, c));
    std::string where;
    const int difference = largestDifference(*expected, *actual, where);
    EXPECT_LE(difference, c.linear ? 2 : 0)
        << "format " << c.format << " mode " << c.mode << " alpha " << c.alpha << " at " << where;
  }

  CMemoryWindow memoryWindow{kWidth, kHeight};
  std::shared_ptr<CGdiRenderer> software;
  std::shared_ptr<CGpuRenderer> gpu;
};

void moved(CVelmoraLayer& node) {
  node.setLeft(30);
  node.setTop(-3);
}
void rotated(CVelmoraLayer& node) {
  node.setLeft(20);
  node.setTop(12);
  node.setRotate(33);
}
void scaled(CVelmoraLayer& node) {
  node.setLeft(-4);
  node.setTop(20);
  node.setXScale(98304);  // 150 %
  node.setYScale(45875);  // 70 %
}
void mirrored(CVelmoraLayer& node) {
  node.setLeft(50);
  node.setTop(33);
  node.setReverseX(true);
  node.setRotate(-120);
}
void clipped(CVelmoraLayer& node) {
  node.setLeft(7);
  node.setTop(9);
  node.setClip(CRect(3, 2, 12, 11));
}

TEST_F(GpuRenderer, EveryModeFormatOpacityAndTransformMatchesTheSoftwareRenderer) {
  struct STransform {
    const char* name;
    void (*place)(CVelmoraLayer&);
    bool linear;
  };
  const STransform transforms[] = {{"translated", moved, false},
                                   {"rotated", rotated, true},
                                   {"scaled", scaled, true},
                                   {"mirrored", mirrored, true},
                                   {"clipped", clipped, false}};
  for (const STransform& transform : transforms) {
    for (std::int32_t format : {Gray8, Rgb32, Argb32}) {
      for (std::int32_t mode : {0, 1, 2, 3, 4}) {
        for (std::int32_t alpha : {255, 254, 100}) {
          for (bool mask : {false, true}) {
            if (mask && format == Gray8) continue;  // a Gray8 image takes no mask
            compare({transform.name, format, mode, alpha, transform.place, mask, transform.linear});
          }
        }
      }
    }
  }
}

TEST_F(GpuRenderer, IntermediateRenderingOfAFadedGroupMatches) {
  // The group's children are composed in memory with the software routines (the off-screen
  // switch) and the group's picture is then drawn by OpenGL, rotated and faded.
  auto build = [](const std::shared_ptr<IGraphicsRenderer>& renderer) {
    auto root = CVelmoraLayer::makeGroup(renderer, nullptr, nullptr);
    auto node = [&](const SurfacePtr& surface) {
      auto layer = std::dynamic_pointer_cast<CLayer>(renderer->createLayer());
      layer->setSurface(surface);
      return CVelmoraLayer::makeImageNode(renderer, nullptr, nullptr, layer);
    };
    root->insert("a", node(makePicture(*renderer, kWidth, kHeight, Rgb32, 1)));
    root->insert("g.x", node(makePicture(*renderer, 20, 14, Argb32, 2)));
    root->insert("g.y", node(makePicture(*renderer, 16, 16, Rgb32, 4)));
    root->commit();
    root->find("g.y")->setLeft(9);
    root->find("g.y")->setTop(5);
    auto group = root->find("g");
    group->setLeft(12);
    group->setTop(6);
    group->setAnchorX(12);
    group->setAnchorY(10);
    group->setRotate(20);
    group->setAlpha(150);
    group->setIntermediateRender(true);
    return root;
  };
  const auto expected = drawFrame(*software, *build(software));
  const auto actual = drawFrame(*gpu, *build(gpu));
  std::string where;
  EXPECT_LE(largestDifference(*expected, *actual, where), 2) << where;
}

TEST_F(GpuRenderer, RenderTargetSurfaceIsAFramebufferReadBackIntoMemory) {
  // A layer drawn into an Rgb32 render target goes through its framebuffer object; the rows
  // read back must equal the software drawing into a memory surface.
  const SCase c{"target", Argb32, 4, 200, rotated, true, true};
  auto drawInto = [&](const std::shared_ptr<IGraphicsRenderer>& renderer) {
    SurfacePtr target = renderer->createSurface();
    EXPECT_FALSE(target->create(kWidth, kHeight, Rgb32, kSurfaceRenderTarget));
    target->lock();
    target->fill(0xFF204060u);
    target->unlock();
    auto root = buildScene(renderer, c);
    renderer->setRenderTarget(target.get());
    root->drawPass(CMatrix2D(), 255.0f);
    renderer->setRenderTarget(nullptr);
    return target;
  };
  const SurfacePtr expected = drawInto(software);
  const SurfacePtr actual = drawInto(gpu);
  std::string where;
  EXPECT_LE(largestDifference(*expected, *actual, where), 2) << where;
}

TEST_F(GpuRenderer, CaptureBeforeAndAfterPresentingShowsTheFrame) {
  const SCase c{"capture", Rgb32, 0, 255, moved, false, false};
  auto root = buildScene(gpu, c);
  ASSERT_EQ(gpu->beginScene(), 0);
  gpu->clearScreen();
  root->drawPass(CMatrix2D(), 255.0f);
  CSurface during;
  gpu->capture(during);
  gpu->endScene();
  CSurface after;
  gpu->capture(after);
  const auto expected = drawFrame(*software, *buildScene(software, c));
  std::string where;
  EXPECT_EQ(largestDifference(*expected, during, where), 0) << where;
  EXPECT_EQ(largestDifference(*expected, after, where), 0) << where;
  EXPECT_EQ(during.getFormat(), Rgb32);
}

TEST_F(GpuRenderer, TransitionOverlaysMatch) {
  // A crossfade half way and a soft rule wipe half way: the back scene is captured into the
  // overlay in memory and drawn over the front scene by each renderer (with the rule mask as a
  // second texture under OpenGL).
  for (std::int32_t type : {CTransition::kCrossfade, CTransition::kRule}) {
    SCOPED_TRACE(type);
    auto run = [&](const std::shared_ptr<IGraphicsRenderer>& renderer) {
      const SCase c{"front", Argb32, 0, 255, rotated, false, true};
      auto root = buildScene(renderer, c);
      auto layer = std::dynamic_pointer_cast<CLayer>(renderer->createLayer());
      layer->setSurface(makePicture(*renderer, 30, 20, Rgb32, 7));
      root->insert("c", CVelmoraLayer::makeImageNode(renderer, nullptr, nullptr, layer));
      root->findBack("c")->setLeft(17);
      CTransition transition;
      EXPECT_FALSE(transition.initialize(*renderer, kWidth, kHeight));
      if (type == CTransition::kCrossfade) {
        transition.beginCrossfade();
        transition.setOverlayAlpha(100);
      } else {
        CSurface rule;
        EXPECT_FALSE(rule.create(kWidth / 2, kHeight / 2, Gray8, 0));
        paint(rule, 2);
        transition.beginRule(rule, 40);
        transition.setThreshold(120);
      }
      auto shot = std::make_unique<CSurface>();
      EXPECT_EQ(renderer->beginScene(), 0);
      renderer->clearScreen();
      root->drawPass(CMatrix2D(), 255.0f);
      transition.draw(*renderer, *root, CMatrix2D());
      renderer->endScene();
      renderer->capture(*shot);
      return shot;
    };
    const auto expected = run(software);
    const auto actual = run(gpu);
    std::string where;
    EXPECT_LE(largestDifference(*expected, *actual, where), 2) << where;
  }
}

TEST_F(GpuRenderer, ALostContextGoesOnWithTheSoftwareRoutines) {
  // A renderer of its own: the shared one must keep its context for the other tests.
  auto renderer = std::make_shared<CGpuRenderer>();
  renderer->setLayerFactory(gpuLayerFactory(renderer.get()));
  ASSERT_FALSE(renderer->initialize(&CGpu::instance().window));
  const SCase c{"lost", Argb32, 1, 180, rotated, true, true};
  auto root = buildScene(renderer, c);
  drawFrame(*renderer, *root);
  renderer->onContextLost();
  EXPECT_TRUE(renderer->lost());
  EXPECT_FALSE(renderer->drawsWithShaders());
  // The same tree, its textures gone, is drawn from the surfaces' memory rows.
  const auto actual = drawFrame(*renderer, *root);
  const auto expected = drawFrame(*software, *buildScene(software, c));
  std::string where;
  EXPECT_EQ(largestDifference(*expected, *actual, where), 0) << where;
}

TEST_F(GpuRenderer, PixelsWrittenAfterADrawAreUploadedAgain) {
  // The texture of a drawn surface must follow later writes to its rows, whichever way they
  // come: lock and unlock, fill, or a software drawing into it (the off-screen switch).
  const SCase c{"rewritten", Rgb32, 0, 255, moved, false, false};
  auto frames = [&](const std::shared_ptr<IGraphicsRenderer>& renderer) {
    auto root = buildScene(renderer, c);
    const SurfacePtr image = root->find("b")->getSurface();
    std::vector<std::unique_ptr<CSurface>> shots;
    shots.push_back(drawFrame(*renderer, *root));
    image->lock();
    paint(*image, 77);
    image->unlock();
    shots.push_back(drawFrame(*renderer, *root));
    image->lock();
    image->fill(0xFF336699u);
    image->unlock();
    shots.push_back(drawFrame(*renderer, *root));
    auto stamp = std::dynamic_pointer_cast<CLayer>(renderer->createLayer());
    stamp->setSurface(makePicture(*renderer, 8, 8, Argb32, 4));
    renderer->setOption(1);
    renderer->setRenderTarget(image.get());
    stamp->onDraw(CMatrix2D(), 255.0f, stamp->getFlags());
    renderer->setRenderTarget(nullptr);
    renderer->setOption(0);
    shots.push_back(drawFrame(*renderer, *root));
    return shots;
  };
  const auto expected = frames(software);
  const auto actual = frames(gpu);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    std::string where;
    EXPECT_EQ(largestDifference(*expected[i], *actual[i], where), 0) << where;
  }
}

TEST(GpuRendererChoice, SoftwareRasterisersAreRecognisedByName) {
  EXPECT_TRUE(CGpuRenderer::isSoftwareRasteriser("llvmpipe (LLVM 15.0.6, 256 bits)"));
  EXPECT_TRUE(CGpuRenderer::isSoftwareRasteriser("softpipe"));
  EXPECT_TRUE(CGpuRenderer::isSoftwareRasteriser("Mesa swrast"));
  EXPECT_FALSE(CGpuRenderer::isSoftwareRasteriser("AMD Radeon RX 6600 (radeonsi)"));
}

TEST(GpuRendererChoice, AWindowWithoutOpenGlFailsToInitialise) {
  CMemoryWindow window(8, 8);
  CGpuRenderer renderer;
  EXPECT_TRUE(renderer.initialize(&window));
  EXPECT_TRUE(renderer.initialize(nullptr));
  EXPECT_FALSE(renderer.error().empty());
}

}  // namespace
}  // namespace velmora::testing
