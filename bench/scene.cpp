// One frame of a typical scene through the software renderer: a 1280x720 opaque background and
// 30 soft-edged Argb32 sprites (discs fading over the outer quarter of their radius), a third of
// them rotated and a third scaled, some drawn at partial opacity, composed into CGdiRenderer's
// screen buffer and presented to a window that discards the frame.
//
//   scene/static     the sprites were prepared once (nothing moved): compositing only
//   scene/moving     every transformed sprite turns a little each frame, so it is prepared
//                    (resampled) again before it is drawn, as during a tween
// Times are per frame; "fps" is frames per second of thread CPU time.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "graphics/gdi_renderer.h"
#include "graphics/prepare.h"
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

struct Sprite {
  SurfacePtr image;
  float x, y, radius;
  int kind;  // 0 translated, 1 rotated about its centre, 2 scaled
  float angle;
  float alpha;
  CPreparedImage prepared;

  CMatrix2D world() const {
    CMatrix2D m;
    m.translate(x, y);
    if (kind == 1) {
      m.translate(radius, radius);
      m.rotate(angle);
      m.translate(-radius, -radius);
    } else if (kind == 2) {
      m.scale(1.5f, 0.75f);
    }
    return m;
  }
  void prepare() {
    prepared = prepareImage(image, nullptr, CRect(), world(), kScreenWidth, kScreenHeight);
  }
};

struct Scene {
  DiscardingWindow window;
  CGdiRenderer renderer;
  CPreparedImage background;
  std::vector<Sprite> sprites;

  Scene() {
    renderer.initialize(&window);
    background.surface = makeBackground();
    std::mt19937 random(7);
    for (int i = 0; i < kSprites; ++i) {
      const std::int32_t size = 96 + static_cast<std::int32_t>(random() % 160);
      Sprite sprite{makeSprite(size, i),
                    static_cast<float>(random() % 1100),
                    static_cast<float>(random() % 600),
                    static_cast<float>(size) / 2.0f,
                    i % 3,
                    static_cast<float>(random() % 360) * 3.1415927f / 180.0f,
                    i % 4 == 3 ? 200.0f : 255.0f,
                    {}};
      sprite.prepare();
      sprites.push_back(sprite);
    }
  }

  // Every rotated sprite turns by a degree and the scaled ones are prepared again as well.
  void move() {
    for (Sprite& sprite : sprites) {
      if (sprite.kind == 0) continue;
      sprite.angle += 3.1415927f / 180.0f;
      sprite.prepare();
    }
  }

  void draw() {
    renderer.beginScene();
    ISurface& target = *renderer.getRenderTarget();
    drawPreparedImage(target, background, kModeNormal, 255.0f, 0);
    for (const Sprite& sprite : sprites)
      drawPreparedImage(target, sprite.prepared, kModeNormal, sprite.alpha, 0);
    renderer.endScene();
  }
};

void runFrames(benchmark::State& state, bool moving) {
  Scene scene;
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
