// The 30-sprite scene of bench/sprite_scene.h (a 1280x720 opaque background and 30 soft-edged
// Argb32 sprites, a third rotated, a third scaled, a quarter at partial opacity) drawn per frame by
// the OpenGL renderer next to the software renderer, in the same run. The OpenGL renderer draws
// into a hidden SDL window; under Xvfb that is Mesa's llvmpipe, which is why the renderer choice
// treats a software rasteriser as no hardware. Without a display the OpenGL cases are skipped.
//
//   scene_gpu/software/...   CGdiRenderer, frame drawn into memory
//   scene_gpu/opengl/...     CGpuRenderer, frame drawn and presented, then glFinish
//   .../static               nothing moves
//   .../moving               every rotated sprite turns by a degree each frame
// Times are wall-clock per frame (llvmpipe draws on threads of its own); "fps" is frames per
// second of it. The driver's name is reported as a label.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "../tests/support/sdl_gl_window.h"
#include "display/layer.h"
#include "display/platform/gl/gpu_layer.h"
#include "graphics/gdi_renderer.h"
#include "graphics/platform/gl/gpu_renderer.h"
#include "sprite_scene.h"

namespace velmora {
namespace {

using bench::CDiscardingWindow;
using bench::CSpriteScene;
using bench::kScreenHeight;
using bench::kScreenWidth;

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
  CSpriteScene scene(renderer);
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
  CDiscardingWindow memoryWindow;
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
