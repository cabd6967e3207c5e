/*
 * Holds the GLSL sources of the layer program and builds them. build compiles the vertex shader,
 * then the fragment shader, links them, drops the shader objects and caches every uniform
 * location. The caller then sets those uniforms and binds the image, mask and destination-copy
 * textures before drawing. The vertex shader turns target pixels into clip space (x = 400 of an
 * 800-wide target gives 0) and mirrors y under uFlip. The fragment shader undoes that mirror with
 * row = uTargetHeight - 1 - window y, so window row 599 of a 600-high target is row 0. It then
 * blends the prepared pixel with the destination copy.
 */
#include "graphics/platform/gl/gpu_program.h"

#include <vector>

namespace velmora {

namespace {

// Quad corners come in target pixels, rows top-down. The screen's rows run bottom-up in OpenGL,
// so it is drawn flipped; framebuffer-object targets keep the memory order of their rows.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
uniform vec2 uTargetSize;
uniform bool uFlip;
void main() {
  vec2 ndc = aPosition / uTargetSize * 2.0 - 1.0;
  if (uFlip) ndc.y = -ndc.y;
  gl_Position = vec4(ndc, 0.0, 1.0);
}
)";

// Pixels are handled as bytes in memory order (B, G, R, A), as the software routines see them.
const char* const kFragmentShader = R"(#version 330 core
uniform sampler2D uImage;
uniform sampler2D uMask;
uniform sampler2D uDest;
uniform bool uFlip;
uniform int uTargetHeight;
uniform ivec2 uOrigin;
uniform ivec2 uDestOrigin;
uniform int uImageFormat;
uniform bool uTransformed;
uniform bool uHasMask;
uniform ivec4 uSource;
uniform ivec4 uWalk;
uniform ivec2 uWalkY;
uniform vec4 uWalkFloat;
uniform vec2 uWalkYFloat;
uniform int uMode;
uniform int uOpacity;
uniform int uColorKey;
out vec4 outColor;

ivec4 bytesOf(vec4 texel) {
  return ivec4(floor(texel * 255.0 + 0.5));
}

// One image pixel in memory order; a Gray8 image gives its value in the first byte.
ivec4 imagePixel(ivec2 p) {
  ivec4 c = bytesOf(texelFetch(uImage, p, 0));
  return uImageFormat == 0 ? ivec4(c.r, 0, 0, 0) : c.bgra;
}

int maskValue(ivec2 p) {
  return bytesOf(texelFetch(uMask, p, 0)).r;
}

// The bilinear mix of the software preparation: each neighbour weighted and shifted on its own.
int mixBytes(int fx, int fy, int tl, int tr, int bl, int br) {
  int wtl = (((255 - fx) * (256 - fy)) >> 8) + 1;
  int wtr = ((fx * (256 - fy)) >> 8) + 1;
  int wbl = (((255 - fx) * (fy + 1)) >> 8) + 1;
  int wbr = ((fx * (fy + 1)) >> 8) + 1;
  int v = ((tl * wtl) >> 8) + ((tr * wtr) >> 8) + ((bl * wbl) >> 8) + ((br * wbr) >> 8);
  return min(v, 255);
}

// The prepared pixel at target position t: the image placed at the origin for a pure
// translation, else the resampled (and masked) image. `hasAlpha` tells whether its fourth byte
// is coverage (an Argb32 image, or any masked one).
ivec4 preparedPixel(ivec2 t, out bool hasAlpha) {
  ivec2 local = t - uOrigin;
  hasAlpha = uHasMask || uImageFormat == 2;
  ivec4 p;
  if (!uTransformed) {
    p = imagePixel(local + uSource.xy);
  } else {
    float fu = uWalkFloat.x + float(local.y) * uWalkYFloat.x + float(local.x) * uWalkFloat.z;
    float fv = uWalkFloat.y + float(local.y) * uWalkYFloat.y + float(local.x) * uWalkFloat.w;
    int u = uWalk.x + local.y * uWalkY.x + local.x * uWalk.z;
    int v = uWalk.y + local.y * uWalkY.y + local.x * uWalk.w;
    int ix = u >> 16;
    int iy = v >> 16;
    // Positions far outside 32 bits wrap around; the float walk tells them apart.
    if (abs(fu) > 1.0e9 || abs(fv) > 1.0e9 || ix < 0 || iy < 0 || ix >= uSource.z ||
        iy >= uSource.w) {
      p = ivec4(0);
    } else {
      ivec2 at = uSource.xy + ivec2(ix, iy);
      int alpha = 255;
      int m = 0;
      if (ix == uSource.z - 1 || iy == uSource.w - 1) {
        p = imagePixel(at);
        if (uImageFormat == 2) alpha = p.a;
        if (uHasMask) m = maskValue(at);
      } else {
        int fx = (u >> 8) & 255;
        int fy = (v >> 8) & 255;
        ivec4 tl = imagePixel(at);
        ivec4 tr = imagePixel(at + ivec2(1, 0));
        ivec4 bl = imagePixel(at + ivec2(0, 1));
        ivec4 br = imagePixel(at + ivec2(1, 1));
        for (int i = 0; i < 4; ++i) p[i] = mixBytes(fx, fy, tl[i], tr[i], bl[i], br[i]);
        if (uImageFormat == 2) alpha = p.a;
        if (uHasMask) {
          m = mixBytes(fx, fy, maskValue(at), maskValue(at + ivec2(1, 0)),
                       maskValue(at + ivec2(0, 1)), maskValue(at + ivec2(1, 1)));
        }
      }
      if (uHasMask) p.a = (alpha * (m + 1)) >> 8;
    }
  }
  // A Gray8 picture is drawn as the opaque grey (g, g, g).
  if (uImageFormat == 0) p = ivec4(p.x, p.x, p.x, 255);
  return p;
}

// How much of x the source contributes: scaled by the opacity, then by the source alpha.
int contribute(int x, int sa, bool opaque, bool hasAlpha) {
  if (!opaque) x = (uOpacity * x) >> 8;
  if (hasAlpha) x = (x * sa) >> 8;
  return x;
}

void main() {
  ivec2 window = ivec2(gl_FragCoord.xy);
  ivec2 t = ivec2(window.x, uFlip ? uTargetHeight - 1 - window.y : window.y);
  bool hasAlpha;
  ivec4 s = preparedPixel(t, hasAlpha);
  ivec4 d = bytesOf(texelFetch(uDest, window - uDestOrigin, 0)).bgra;
  bool opaque = uOpacity >= 255;
  ivec4 r = d;
  if (uMode == 3) {
    // Transparent colour: the key is compared with the low 24 bits; alpha is not read.
    if ((s.x | (s.y << 8) | (s.z << 16)) == uColorKey) discard;
    for (int ch = 0; ch < 3; ++ch)
      r[ch] = opaque ? s[ch] : d[ch] + ((uOpacity * (s[ch] - d[ch])) >> 8);
  } else {
    int sa = hasAlpha ? s.a : 255;
    if (hasAlpha && sa == 0) discard;
    if ((uMode < 1 || uMode > 4) && !hasAlpha && opaque) {
      r = s;  // the opaque row copy, fourth byte included
    } else {
      for (int ch = 0; ch < 3; ++ch) {
        int sc = s[ch];
        int dc = d[ch];
        int v;
        if (uMode == 1) {
          v = min(255, dc + contribute(sc, sa, opaque, hasAlpha));
        } else if (uMode == 2) {
          v = (dc * (255 - contribute(255 - sc, sa, opaque, hasAlpha))) >> 8;
        } else if (uMode == 4) {
          int k = contribute(sc, sa, opaque, hasAlpha);
          v = min(255, k + dc - ((k * dc) >> 8));
        } else {
          v = dc + contribute(sc - dc, sa, opaque, hasAlpha);
        }
        r[ch] = v;
      }
    }
  }
  outColor = vec4(r.bgra) / 255.0;
}
)";

// Returns the compiled shader, or 0 with a message in `error`. A shader that fails to compile is
// deleted here, so the caller owns only a nonzero result.
GLuint compile(const CGlApi& gl, GLenum kind, const char* text, std::string& error) {
  const GLuint shader = gl.CreateShader(kind);
  // Zero means OpenGL made no shader object, so there is nothing to delete and no log to read.
  if (shader == 0) {
    error = "cannot create a shader";
    return 0;
  }
  // One string with a null length array: OpenGL reads it up to its terminator.
  gl.ShaderSource(shader, 1, &text, nullptr);
  gl.CompileShader(shader);
  GLint ok = GL_FALSE;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The reported length counts the terminating null. A buffer of at least one byte keeps
  // log.data() a valid empty string when the driver reports 0.
  std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  gl.GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  error = log.data();
  gl.DeleteShader(shader);
  return 0;
}

}  // namespace

// Returns true on failure. Each early exit releases what this call created so far: the vertex
// shader when the fragment shader fails, and the program when linking fails.
bool CGpuProgram::build(const CGlApi& gl, std::string& error) {
  const GLuint vertex = compile(gl, GL_VERTEX_SHADER, kVertexShader, error);
  if (vertex == 0) return true;
  const GLuint fragment = compile(gl, GL_FRAGMENT_SHADER, kFragmentShader, error);
  if (fragment == 0) {
    gl.DeleteShader(vertex);
    return true;
  }
  m_program = gl.CreateProgram();
  gl.AttachShader(m_program, vertex);
  gl.AttachShader(m_program, fragment);
  gl.LinkProgram(m_program);
  // Deleting attached shaders only marks them; OpenGL frees them together with the program, so
  // they need no further tracking on success or failure.
  gl.DeleteShader(vertex);
  gl.DeleteShader(fragment);
  GLint ok = GL_FALSE;
  gl.GetProgramiv(m_program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    // The link log is fixed at 1024 bytes, so a longer log is cut at 1023 characters plus the
    // terminator.
    char log[1024] = {};
    gl.GetProgramInfoLog(m_program, sizeof log, nullptr, log);
    error = log;
    // release also zeroes m_program, so id() reports 0 after a failed link.
    release(gl);
    return true;
  }
  // A uniform the linker dropped as unused, or a mistyped name, yields -1. OpenGL ignores uniform
  // calls at -1, so such a value is silently never set. The lookups run once here, not on every
  // draw.
  const auto at = [&](const char* name) { return gl.GetUniformLocation(m_program, name); };
  targetSize = at("uTargetSize");
  flip = at("uFlip");
  image = at("uImage");
  mask = at("uMask");
  dest = at("uDest");
  destOrigin = at("uDestOrigin");
  origin = at("uOrigin");
  targetHeight = at("uTargetHeight");
  imageFormat = at("uImageFormat");
  transformed = at("uTransformed");
  hasMask = at("uHasMask");
  source = at("uSource");
  walk = at("uWalk");
  walkY = at("uWalkY");
  walkFloat = at("uWalkFloat");
  walkYFloat = at("uWalkYFloat");
  mode = at("uMode");
  opacity = at("uOpacity");
  colorKey = at("uColorKey");
  return false;
}

// Tests DeleteProgram so that release works even with a table that was never loaded. Zeroing
// m_program makes a second call do nothing.
void CGpuProgram::release(const CGlApi& gl) {
  if (m_program != 0 && gl.DeleteProgram) gl.DeleteProgram(m_program);
  m_program = 0;
}

}  // namespace velmora
