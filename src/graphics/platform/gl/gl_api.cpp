#include "graphics/platform/gl/gl_api.h"

#include "platform/gl_context.h"

namespace velmora {

bool CGlApi::load(IGlContext& context) {
  bool missing = false;
  // Function pointers come back as void*; converting them is what every OpenGL loader does.
#define VELMORA_GL_LOAD(type, name)                                  \
  name = reinterpret_cast<type>(context.getProcAddress("gl" #name)); \
  if (name == nullptr) missing = true;
  VELMORA_GL_FUNCTIONS(VELMORA_GL_LOAD)
#undef VELMORA_GL_LOAD
  GetGraphicsResetStatus = reinterpret_cast<PFNGLGETGRAPHICSRESETSTATUSPROC>(
      context.getProcAddress("glGetGraphicsResetStatus"));
  if (GetGraphicsResetStatus == nullptr) {
    GetGraphicsResetStatus = reinterpret_cast<PFNGLGETGRAPHICSRESETSTATUSPROC>(
        context.getProcAddress("glGetGraphicsResetStatusARB"));
  }
  return missing;
}

}  // namespace velmora
