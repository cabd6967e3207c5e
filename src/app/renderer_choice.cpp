/*
 * Picks the renderer for a window: OpenGL when a context exists and nothing rules it out, else
 * whatever chooseSoftwareRenderer returns. openGlIsSoftwareOnly decides from the environment and
 * /dev before any renderer is built.
 */
#include "app/renderer_choice.h"

#include <cstdlib>
#include <cstring>

#include "base/dynamic_variables.h"
#include "display/platform/gl/gpu_layer.h"

namespace velmora {

namespace {

// A store without ApplicationArguments reads as no switch given.
bool hasArgument(const CDynamicVariables& store, const char* name) {
  return store.contains("ApplicationArguments") &&
         store.getStringMap("ApplicationArguments").count(name) != 0;
}

}  // namespace

bool openGlIsSoftwareOnly(const std::filesystem::path& devices, const char* alwaysSoftware) {
  if (alwaysSoftware && *alwaysSoftware && std::strcmp(alwaysSoftware, "0") != 0) return true;
  std::error_code error;
  // A failed check leaves error set and exists false, so the dri/ test still decides.
  if (std::filesystem::exists(devices / "nvidiactl", error)) return false;
  std::filesystem::directory_iterator dri(devices / "dri", error);
  // A missing or unreadable dri/ and an empty one both count as software only.
  return error || dri == std::filesystem::directory_iterator();
}

SRendererChoice chooseRenderer(IRenderWindow* window) {
  const CDynamicVariables& store = settings();
  const bool forced = hasArgument(store, "fsr") || (store.contains("ini.ForceSoftwareRender") &&
                                                    store.getBool("ini.ForceSoftwareRender"));
  const bool anyOpenGl = hasArgument(store, "gpu");
  // Making a context of a software rasteriser only to set it aside costs its start-up and the
  // threads it keeps; where nothing else can answer, none is made.
  const bool softwareOnly =
      !anyOpenGl && openGlIsSoftwareOnly("/dev", std::getenv("LIBGL_ALWAYS_SOFTWARE"));
  if (!forced && !softwareOnly && window && window->glContext()) {
    auto gpu = std::make_shared<CGpuRenderer>();
    gpu->setLayerFactory(gpuLayerFactory(gpu.get()));
    // The GPU renderer is kept only when initialize returns false and its driver is not a software
    // rasteriser, unless gpu was given; otherwise the software choice follows.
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
