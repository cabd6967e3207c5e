// One frame of a typical scene through the layer tree and the software renderer: a 1280x720
// opaque background and 30 soft-edged Argb32 sprites (discs fading over the outer quarter of
// their radius), a third of them rotated and a third scaled, a quarter at partial opacity, as
// image nodes of a layer group (what lyc makes), drawn into CGdiRenderer's screen buffer and
// presented to a window that discards the frame.
//
//   scene/static     nothing moves: the layers keep their prepared pictures, compositing only
//   scene/moving     every rotated sprite turns by a degree each frame, as during a tween, so it
//                    is prepared (resampled) again before it is drawn
// Times are per frame in thread CPU time; "fps" is frames per second of it.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "display/layer.h"
#include "display/velmora_layer.h"
#include "graphics/gdi_renderer.h"
#include "graphics/surface.h"

namespace velmora {
namespace {

constexpr std::int32_t kScreenWidth = 1280;
constexpr std::int32_t kScreenHeight = 720;
constexpr int kSprites = 30;

double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A window that takes each presented frame and drops it.
class DiscardingWindow : public IRenderWindow {
 public:
  void getClientSize(std::int32_t& width, std::int32_t& height) const override {
    width = kScreenWidth;
    height = kScreenHeight;
  }
  bool isMinimized() const override { return false; }
  void restore() override {}
  void present(const std::uint8_t*, std::int32_t, std::int32_t, std::int32_t) override {}
};

SurfacePtr makeBackground() {
  auto background = std::make_shared<CSurface>();
  background->create(kScreenWidth, kScreenHeight, Rgb32, 0);
  for (std::int32_t y = 0; y < kScreenHeight; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(background->getLine(y));
    for (std::int32_t x = 0; x < kScreenWidth; ++x)
      row[x] = 0xFF000000u | (static_cast<std::uint32_t>(x / 5) << 16) |
               (static_cast<std::uint32_t>(y / 3) << 8) | 0x40u;
  }
  return background;
}

// A disc with a soft edge: full inside, fading over the outer quarter of the radius.
SurfacePtr makeSprite(std::int32_t size, int index) {
  auto sprite = std::make_shared<CSurface>();
  sprite->create(size, size, Argb32, 0);
  const float radius = static_cast<float>(size) / 2.0f;
  for (std::int32_t y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(sprite->getLine(y));
    for (std::int32_t x = 0; x < size; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - radius;
      const float dy = static_cast<float>(y) + 0.5f - radius;
      const float distance = std::sqrt(dx * dx + dy * dy) / radius;
      const float coverage = std::clamp((1.0f - distance) * 4.0f, 0.0f, 1.0f);
      const auto alpha = static_cast<std::uint32_t>(coverage * 255.0f);
      row[x] = (alpha << 24) | (static_cast<std::uint32_t>(index * 8) << 16) |
               (static_cast<std::uint32_t>(x) & 0xFF) << 8 | (static_cast<std::uint32_t>(y) & 0xFF);
    }
  }
  return sprite;
}

// An image node as lyc makes it: the layer anchored at its centre, placed by its left and top.
std::shared_ptr<CVelmoraLayer> makeNode(const std::shared_ptr<IGraphicsRenderer>& renderer,
                                        const SurfacePtr& image) {
  auto layer = std::make_shared<CLayer>(renderer.get());
  layer->setSurface(image);
  layer->setAnchorX(layer->getWidth() / 2);
  layer->setAnchorY(layer->getHeight() / 2);
  return CVelmoraLayer::makeImageNode(renderer, nullptr, nullptr, std::move(layer));
}

struct Scene {
  DiscardingWindow window;
  std::shared_ptr<CGdiRenderer> renderer = std::make_shared<CGdiRenderer>();
  std::shared_ptr<CVelmoraLayer> root;
  std::vector<std::shared_ptr<CVelmoraLayer>> rotated;
  SurfacePtr background = makeBackground();

  Scene() {
    renderer->initialize(&window);
    root = CVelmoraLayer::makeGroup(renderer, nullptr, nullptr);
    root->insert("0background", makeNode(renderer, background));
    std::mt19937 random(7);
    for (int i = 0; i < kSprites; ++i) {
      const std::int32_t size = 96 + static_cast<std::int32_t>(random() % 160);
      auto node = makeNode(renderer, makeSprite(size, i));
      node->setLeft(static_cast<std::int32_t>(random() % 1100));
      node->setTop(static_cast<std::int32_t>(random() % 600));
      if (i % 3 == 1) {
        node->setRotate(static_cast<std::int32_t>(random() % 360));
        rotated.push_back(node);
      } else if (i % 3 == 2) {
        node->setXScale(65536 * 3 / 2);
        node->setYScale(65536 * 3 / 4);
      }
      if (i % 4 == 3) node->setAlpha(200);
      char name[16];
      std::snprintf(name, sizeof name, "sprite%02d", i);
      root->insert(name, node);
    }
    root->commit();
  }

  // How many screen pixels differ from the background: the sprites must really be drawn.
  std::int64_t coveredPixels() const {
    std::int64_t covered = 0;
    for (std::int32_t y = 0; y < kScreenHeight; ++y) {
      const auto* shown = reinterpret_cast<const std::uint32_t*>(renderer->getLine(y));
      const auto* plain = reinterpret_cast<const std::uint32_t*>(background->getLine(y));
      for (std::int32_t x = 0; x < kScreenWidth; ++x)
        covered += ((shown[x] ^ plain[x]) & 0x00FFFFFFu) != 0;
    }
    return covered;
  }

  void move() {
    for (const auto& node : rotated) node->setRotate((node->getRotate() + 1) % 360);
  }

  void draw() {
    renderer->beginScene();
    renderer->setRenderTarget(nullptr);
    root->drawPass(CMatrix2D(), 255.0f);
    renderer->endScene();
  }
};

void runFrames(benchmark::State& state, bool moving) {
  Scene scene;
  scene.draw();
  const std::int64_t covered = scene.coveredPixels();
  if (covered == 0) {
    state.SkipWithError("the sprites were not drawn");
    return;
  }
  state.counters["covered_pixels"] = static_cast<double>(covered);
  double seconds = 0;
  for (auto _ : state) {
    const double start = threadSeconds();
    if (moving) scene.move();
    scene.draw();
    benchmark::ClobberMemory();
    const double end = threadSeconds();
    state.SetIterationTime(end - start);
    seconds += end - start;
  }
  if (seconds > 0) state.counters["fps"] = static_cast<double>(state.iterations()) / seconds;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  using namespace velmora;
  benchmark::RegisterBenchmark("scene/static",
                               [](benchmark::State& state) { runFrames(state, false); })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("scene/moving",
                               [](benchmark::State& state) { runFrames(state, true); })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
