// The 30-sprite scene of bench/scene.cpp (a 1280x720 opaque background and 30 soft-edged Argb32
// sprites, a third rotated, a third scaled, a quarter at partial opacity) drawn per frame by the
// OpenGL renderer next to the software renderer, in the same run. The OpenGL renderer draws into
// a hidden SDL window; under Xvfb that is Mesa's llvmpipe, which is why the renderer choice
// treats a software rasteriser as no hardware. Without a display the OpenGL cases are skipped.
//
//   scene_gpu/software/...   CGdiRenderer, frame drawn into memory
//   scene_gpu/opengl/...     CGpuRenderer, frame drawn and presented, then glFinish
//   .../static               nothing moves
//   .../moving               every rotated sprite turns by a degree each frame
// Times are wall-clock per frame (llvmpipe draws on threads of its own); "fps" is frames per
// second of it. The driver's name is reported as a label.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../tests/support/sdl_gl_window.h"
#include "display/gpu_layer.h"
#include "display/layer.h"
#include "display/velmora_layer.h"
#include "graphics/gdi_renderer.h"
#include "graphics/platform/gl/gpu_renderer.h"

namespace velmora {
namespace {

constexpr std::int32_t kScreenWidth = 1280;
constexpr std::int32_t kScreenHeight = 720;
constexpr int kSprites = 30;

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

SurfacePtr makeBackground(IGraphicsRenderer& renderer) {
  SurfacePtr background = renderer.createSurface();
  background->create(kScreenWidth, kScreenHeight, Rgb32, 0);
  for (std::int32_t y = 0; y < kScreenHeight; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(background->getLine(y));
    for (std::int32_t x = 0; x < kScreenWidth; ++x)
      row[x] = 0xFF000000u | (static_cast<std::uint32_t>(x / 5) << 16) |
               (static_cast<std::uint32_t>(y / 3) << 8) | 0x40u;
  }
  return background;
}

SurfacePtr makeSprite(IGraphicsRenderer& renderer, std::int32_t size, int index) {
  SurfacePtr sprite = renderer.createSurface();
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

std::shared_ptr<CVelmoraLayer> makeNode(const std::shared_ptr<IGraphicsRenderer>& renderer,
                                        const SurfacePtr& image) {
  auto layer = std::dynamic_pointer_cast<CLayer>(renderer->createLayer());
  layer->setSurface(image);
  layer->setAnchorX(layer->getWidth() / 2);
  layer->setAnchorY(layer->getHeight() / 2);
  return CVelmoraLayer::makeImageNode(renderer, nullptr, nullptr, std::move(layer));
}

struct Scene {
  std::shared_ptr<IGraphicsRenderer> renderer;
  std::shared_ptr<CVelmoraLayer> root;
  std::vector<std::shared_ptr<CVelmoraLayer>> rotated;

  explicit Scene(std::shared_ptr<IGraphicsRenderer> drawer) : renderer(std::move(drawer)) {
    root = CVelmoraLayer::makeGroup(renderer, nullptr, nullptr);
    root->insert("0background", makeNode(renderer, makeBackground(*renderer)));
    std::mt19937 random(7);
    for (int i = 0; i < kSprites; ++i) {
      const std::int32_t size = 96 + static_cast<std::int32_t>(random() % 160);
      auto node = makeNode(renderer, makeSprite(*renderer, size, i));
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

  void move() {
    for (const auto& node : rotated) node->setRotate((node->getRotate() + 1) % 360);
  }

  void draw() {
    renderer->beginScene();
    renderer->clearScreen();
    root->drawPass(CMatrix2D(), 255.0f);
    renderer->endScene();
  }
};

// The OpenGL renderer on its hidden window, made once for the whole run.
struct Gpu {
  testing::CSdlGlWindow window;
  std::shared_ptr<CGpuRenderer> renderer;
  std::string error;

  Gpu() {
    if (!window.open(kScreenWidth, kScreenHeight, error)) return;
    auto made = std::make_shared<CGpuRenderer>();
    made->setLayerFactory(gpuLayerFactory(made.get()));
    if (made->initialize(&window)) {
      error = made->error();
      return;
    }
    renderer = made;
  }
};

void runFrames(benchmark::State& state, const std::shared_ptr<IGraphicsRenderer>& renderer,
               CGpuRenderer* gpu, bool moving) {
  Scene scene(renderer);
  // The first frame uploads the textures; it is not timed.
  scene.draw();
  if (gpu) gpu->finish();
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (moving) scene.move();
    scene.draw();
    if (gpu) gpu->finish();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
    seconds += elapsed.count();
  }
  if (seconds > 0) state.counters["fps"] = static_cast<double>(state.iterations()) / seconds;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  using namespace velmora;
  DiscardingWindow memoryWindow;
  auto software = std::make_shared<CGdiRenderer>();
  software->setLayerFactory(softwareLayerFactory(software.get()));
  software->initialize(&memoryWindow);
  Gpu gpu;
  for (bool moving : {false, true}) {
    const std::string suffix = moving ? "/moving" : "/static";
    benchmark::RegisterBenchmark(("scene_gpu/software" + suffix).c_str(),
                                 [software, moving](benchmark::State& state) {
                                   runFrames(state, software, nullptr, moving);
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("scene_gpu/opengl" + suffix).c_str(),
                                 [&gpu, moving](benchmark::State& state) {
                                   if (!gpu.renderer) {
                                     state.SkipWithError(("no OpenGL: " + gpu.error).c_str());
                                     return;
                                   }
                                   state.SetLabel(gpu.renderer->driverName());
                                   runFrames(state, gpu.renderer, gpu.renderer.get(), moving);
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
