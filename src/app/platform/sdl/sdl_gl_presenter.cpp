/*
 * Passes the window questions and the software frames to the software presenter, and adds an
 * OpenGL 3.3 core context on the same window, made on the first glContext call. The context is
 * owned here and deleted on destruction. makeCurrent, swapBuffers and getDrawableSize act on the
 * window's handle, and keepFrame hands frames drawn by OpenGL to the frame keeper when one is set.
 */
#include "app/platform/sdl/sdl_gl_presenter.h"

#include "app/platform/sdl/sdl_window.h"
#include "app/session/frame_keeper.h"

namespace velmora {

CSdlGlPresenter::~CSdlGlPresenter() {
  if (m_context) SDL_GL_DeleteContext(m_context);
}

void CSdlGlPresenter::getClientSize(std::int32_t& width, std::int32_t& height) const {
  m_software.getClientSize(width, height);
}

bool CSdlGlPresenter::isMinimized() const {
  return m_software.isMinimized();
}

void CSdlGlPresenter::restore() {
  m_software.restore();
}

void CSdlGlPresenter::present(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                              std::int32_t pitch) {
  m_software.present(pixels, width, height, pitch);
}

IGlContext* CSdlGlPresenter::glContext() {
  // Only one attempt is made: after a failed creation m_context stays null, and every later call
  // returns null without trying again.
  if (!m_tried) {
    m_tried = true;
    if (m_window.handle() && (SDL_GetWindowFlags(m_window.handle()) & SDL_WINDOW_OPENGL) != 0) {
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
      m_context = SDL_GL_CreateContext(m_window.handle());
      // The frame loop paces the frames; presenting must never wait for the display.
      if (m_context) SDL_GL_SetSwapInterval(0);
    }
  }
  return m_context ? this : nullptr;
}

bool CSdlGlPresenter::makeCurrent() {
  // Returns true on failure, the convention here: true when there is no context to bind, or when
  // SDL_GL_MakeCurrent returns its nonzero error code.
  return !m_context || SDL_GL_MakeCurrent(m_window.handle(), m_context) != 0;
}

void CSdlGlPresenter::swapBuffers() {
  SDL_GL_SwapWindow(m_window.handle());
}

void* CSdlGlPresenter::getProcAddress(const char* name) {
  return SDL_GL_GetProcAddress(name);
}

void CSdlGlPresenter::getDrawableSize(std::int32_t& width, std::int32_t& height) const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(m_window.handle(), &w, &h);
  width = w;
  height = h;
}

void CSdlGlPresenter::keepFrame(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                                std::int32_t pitch) {
  if (m_keeper) m_keeper->present(pixels, width, height, pitch);
}

}  // namespace velmora
