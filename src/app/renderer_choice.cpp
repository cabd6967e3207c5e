#include "app/renderer_choice.h"

#include "base/dynamic_variables.h"
#include "display/platform/gl/gpu_layer.h"

namespace velmora {

namespace {

bool hasArgument(const CDynamicVariables& store, const char* name) {
  return store.contains("ApplicationArguments") &&
         store.getStringMap("ApplicationArguments").count(name) != 0;
}

}  // namespace

SRendererChoice chooseRenderer(IRenderWindow* window) {
  const CDynamicVariables& store = settings();
  const bool forced = hasArgument(store, "fsr") || (store.contains("ini.ForceSoftwareRender") &&
                                                    store.getBool("ini.ForceSoftwareRender"));
  if (!forced && window && window->glContext()) {
    const bool anyOpenGl = hasArgument(store, "gpu");
    auto gpu = std::make_shared<CGpuRenderer>();
    gpu->setLayerFactory(gpuLayerFactory(gpu.get()));
    if (!gpu->initialize(window) &&
        (anyOpenGl || !CGpuRenderer::isSoftwareRasteriser(gpu->driverName()))) {
      SRendererChoice choice;
      choice.renderer = gpu;
      choice.software = false;
      choice.ready = true;
      return choice;
    }
  }
  return chooseSoftwareRenderer(window);
}

}  // namespace velmora
