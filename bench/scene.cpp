// One frame of a typical scene (bench/sprite_scene.h: a 1280x720 opaque background and 30
// soft-edged Argb32 sprites, some rotated and scaled) through the layer tree and the software
// renderer, drawn into CGdiRenderer's screen buffer and presented to a window that discards it.
//
//   scene/static     nothing moves: the layers keep their prepared pictures, compositing only
//   scene/moving     every rotated sprite turns by a degree each frame, as during a tween, so it
//                    is prepared (resampled) again before it is drawn
//   scene/turned-group-still  the sprites in one turned group with intermediate rendering, and
//                    the input pass before each frame as the engine runs it; nothing changes,
//                    so the group's picture and its resampled copy are kept and only blitted
// Times are per frame in thread CPU time; "fps" is frames per second of it.
#include <benchmark/benchmark.h>

#include <time.h>

#include <memory>

#include "display/layer.h"
#include "graphics/gdi_renderer.h"
#include "sprite_scene.h"

namespace velmora {
namespace {

using bench::CDiscardingWindow;
using bench::CSpriteScene;
using bench::kScreenHeight;
using bench::kScreenWidth;

double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The scene drawn into CGdiRenderer's screen buffer.
struct SoftwareScene {
  CDiscardingWindow window;
  std::shared_ptr<CGdiRenderer> renderer = std::make_shared<CGdiRenderer>();
  std::unique_ptr<CSpriteScene> scene;

  explicit SoftwareScene(CSpriteScene::EGrouping grouping = CSpriteScene::EGrouping::kFlat) {
    renderer->setLayerFactory(softwareLayerFactory(renderer.get()));
    renderer->initialize(&window);
    scene = std::make_unique<CSpriteScene>(renderer, grouping);
  }

  // How many screen pixels differ from the background: the sprites must really be drawn.
  std::int64_t coveredPixels() const {
    std::int64_t covered = 0;
    const ISurface& background = *scene->background();
    for (std::int32_t y = 0; y < kScreenHeight; ++y) {
      const auto* shown = reinterpret_cast<const std::uint32_t*>(renderer->getLine(y));
      const auto* plain = reinterpret_cast<const std::uint32_t*>(background.getLine(y));
      for (std::int32_t x = 0; x < kScreenWidth; ++x)
        covered += ((shown[x] ^ plain[x]) & 0x00FFFFFFu) != 0;
    }
    return covered;
  }
};

void runFrames(benchmark::State& state, bool moving,
               CSpriteScene::EGrouping grouping = CSpriteScene::EGrouping::kFlat) {
  SoftwareScene software(grouping);
  CSpriteScene& scene = *software.scene;
  const bool withInput = grouping != CSpriteScene::EGrouping::kFlat;
  if (withInput) scene.inputPass();
  scene.draw();
  const std::int64_t covered = software.coveredPixels();
  if (covered == 0) {
    state.SkipWithError("the sprites were not drawn");
    return;
  }
  state.counters["covered_pixels"] = static_cast<double>(covered);
  double seconds = 0;
  for (auto _ : state) {
    const double start = threadSeconds();
    if (moving) scene.move();
    if (withInput) scene.inputPass();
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
  benchmark::RegisterBenchmark("scene/turned-group-still",
                               [](benchmark::State& state) {
                                 runFrames(state, false,
                                           CSpriteScene::EGrouping::kTurnedIntermediateGroup);
                               })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
