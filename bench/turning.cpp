// The stress scene of bench/turning_scene.h (30 soft-edged 400x600 sprites over a 1280x720
// background, every one moving, fading and turning every frame) through the layer tree and the
// software renderer, drawn into CGdiRenderer's screen buffer and presented to a window that
// discards it.
//
//   turning/frame    one frame: every sprite moved, prepared again and drawn
// Times are per frame in CPU time of the whole process (every thread the renderer uses);
// "sprite_ms" is that per sprite, "fps" is frames per second of it and "wall_ms" the elapsed
// time per frame. VELMORA_DRAW_THREADS=1 keeps the drawing on one thread. The instruction level is
// the processor's best unless VELMORA_SIMD_LEVEL=avx2 (or sse2) caps it, or VELMORA_NO_SIMD=1
// selects the plain routines; the level is reported as a label.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <memory>

#include "display/layer.h"
#include "graphics/composite.h"
#include "graphics/gdi_renderer.h"
#include "turning_scene.h"

namespace velmora {
namespace {

using bench::CDiscardingWindow;
using bench::CTurningScene;
using bench::kTurningSprites;

double processSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

const char* levelName(SimdLevel level) {
  switch (level) {
    case SimdLevel::kAvx512:
      return "avx512";
    case SimdLevel::kAvx2:
      return "avx2";
    case SimdLevel::kSse2:
      return "sse2";
    default:
      return "plain";
  }
}

void runFrames(benchmark::State& state) {
  CDiscardingWindow window;
  auto renderer = std::make_shared<CGdiRenderer>();
  renderer->setLayerFactory(softwareLayerFactory(renderer.get()));
  renderer->initialize(&window);
  CTurningScene scene(renderer);
  scene.draw();
  double seconds = 0;
  std::chrono::steady_clock::duration wall{};
  for (auto _ : state) {
    const double start = processSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    scene.move();
    scene.draw();
    benchmark::ClobberMemory();
    wall += std::chrono::steady_clock::now() - wallStart;
    const double end = processSeconds();
    state.SetIterationTime(end - start);
    seconds += end - start;
  }
  state.SetLabel(levelName(activeSimdLevel()));
  if (seconds > 0) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["fps"] = frames / seconds;
    state.counters["sprite_ms"] = seconds * 1000.0 / frames / kTurningSprites;
    state.counters["wall_ms"] = std::chrono::duration<double, std::milli>(wall).count() / frames;
  }
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  using namespace velmora;
  benchmark::RegisterBenchmark("turning/frame", runFrames)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
