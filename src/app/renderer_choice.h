// The choice between the OpenGL and the software renderer for the game window.
#pragma once

#include "display/renderer_host.h"

namespace velmora {

// The OpenGL renderer when the window offers a context, unless the software renderer is forced
// (`fsr` on the command line or ini.ForceSoftwareRender). An OpenGL that is itself a software
// rasteriser counts as no hardware (the software renderer is many times faster there) unless
// `gpu` asks for OpenGL anyway. Any failure falls back to the software renderer; the game never
// ends over it.
SRendererChoice chooseRenderer(IRenderWindow* window);

}  // namespace velmora
