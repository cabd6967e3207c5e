// A hidden SDL window with an OpenGL 3.3 core context, for the tests and benchmarks that draw
// with CGpuRenderer without starting the game. It offers the context the way a game window does
// (IRenderWindow::glContext) and ignores presented frames.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "graphics/renderer.h"
#include "platform/gl_context.h"

namespace velmora::testing {

class CSdlGlWindow : public IRenderWindow, public IGlContext {
 public:
  CSdlGlWindow() = default;
  ~CSdlGlWindow() override {
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  CSdlGlWindow(const CSdlGlWindow&) = delete;
  CSdlGlWindow& operator=(const CSdlGlWindow&) = delete;

  // Opens the window; false with the reason in `error` when there is no display or no OpenGL
  // 3.3 core context.
  bool open(std::int32_t width, std::int32_t height, std::string& error) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
      error = "no DISPLAY";
      return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = SDL_GetError();
      return false;
    }
    m_video = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    m_window = SDL_CreateWindow("velmora-gl-test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!m_window) {
      error = SDL_GetError();
      return false;
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
      error = SDL_GetError();
      return false;
    }
    // Presenting must not wait for a display refresh in a benchmark.
    SDL_GL_SetSwapInterval(0);
    m_width = width;
    m_height = height;
    return true;
  }

  // IRenderWindow.
  void getClientSize(std::int32_t& width, std::int32_t& height) const override {
    width = m_width;
    height = m_height;
  }
  bool isMinimized() const override { return false; }
  void restore() override {}
  void present(const std::uint8_t*, std::int32_t, std::int32_t, std::int32_t) override {}
  IGlContext* glContext() override { return m_context ? this : nullptr; }

  // IGlContext.
  bool makeCurrent() override { return SDL_GL_MakeCurrent(m_window, m_context) != 0; }
  void swapBuffers() override { SDL_GL_SwapWindow(m_window); }
  void* getProcAddress(const char* name) override { return SDL_GL_GetProcAddress(name); }
  void getDrawableSize(std::int32_t& width, std::int32_t& height) const override {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    width = w;
    height = h;
  }

 private:
  bool m_video = false;
  SDL_Window* m_window = nullptr;
  SDL_GLContext m_context = nullptr;
  std::int32_t m_width = 0;
  std::int32_t m_height = 0;
};

}  // namespace velmora::testing
