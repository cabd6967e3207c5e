// CGpuDevice: the OpenGL state a renderer shares with the surfaces it made. Surfaces keep it
// alive through a shared pointer, so a surface that outlives its renderer sees `alive` false and
// leaves its (already gone) texture alone instead of calling into a destroyed context.
#pragma once

#include "graphics/platform/gl/gl_api.h"

namespace velmora {

struct CGpuDevice {
  CGlApi gl;
  bool alive = false;
  // The framebuffer the renderer draws into now (0 = the window); surfaces that read their
  // texture back bind it again afterwards.
  GLuint drawFramebuffer = 0;
};

}  // namespace velmora
