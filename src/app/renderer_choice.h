// The choice between the OpenGL and the software renderer for the game window.
#pragma once

#include <filesystem>

#include "display/renderer_host.h"

namespace velmora {

// The OpenGL renderer when the window offers a context, unless the software renderer is forced
// (`fsr` on the command line or ini.ForceSoftwareRender). An OpenGL that is itself a software
// rasteriser counts as no hardware (the software renderer is many times faster there) unless
// `gpu` asks for OpenGL anyway. Any failure falls back to the software renderer; the game never
// ends over it.
// Where it is certain before any OpenGL context is made, no context is made at all.
SRendererChoice chooseRenderer(IRenderWindow* window);

// Whether OpenGL on this machine can only come from a software rasteriser, known without making
// a context: Mesa is told to draw in software (LIBGL_ALWAYS_SOFTWARE, given as `alwaysSoftware`,
// set to anything but "0" or empty), or `devices` (/dev) holds no node that a hardware driver
// opens (an entry under dri/, or nvidiactl).
bool openGlIsSoftwareOnly(const std::filesystem::path& devices, const char* alwaysSoftware);

}  // namespace velmora
