// The shader program every image layer draws with. It follows the software renderer step by
// step, so both renderers give the same picture: the layer's on-screen rectangle is covered by
// one quad, and each of its pixels is mapped back onto the image through the inverse world
// matrix in the same 16.16 fixed point as the software preparation, sampled with the same
// nearest (pure translation) or bilinear weights, masked, and composed with the integer blend
// formulas of the Rgb32 target routines. The target's pixels under the quad are read from a copy
// made just before the draw, because OpenGL 3.3 cannot read the pixel a fragment replaces.
#pragma once

#include <string>

#include "graphics/platform/gl/gl_api.h"

namespace velmora {

class CGpuProgram {
 public:
  // Compiles and links; true on failure with the compiler's log in `error`.
  [[nodiscard]] bool build(const CGlApi& gl, std::string& error);
  void release(const CGlApi& gl);
  GLuint id() const { return m_program; }

  // Uniform locations, looked up once after linking.
  GLint targetSize = -1;
  GLint flip = -1;
  GLint image = -1;
  GLint mask = -1;
  GLint dest = -1;
  GLint destOrigin = -1;
  GLint origin = -1;
  GLint targetHeight = -1;
  GLint imageFormat = -1;
  GLint transformed = -1;
  GLint hasMask = -1;
  GLint source = -1;
  GLint walk = -1;
  GLint walkY = -1;
  GLint walkFloat = -1;
  GLint walkYFloat = -1;
  GLint mode = -1;
  GLint opacity = -1;
  GLint colorKey = -1;

 private:
  GLuint m_program = 0;
};

}  // namespace velmora
