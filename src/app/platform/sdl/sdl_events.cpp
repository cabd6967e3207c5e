#include "app/platform/sdl/sdl_events.h"

#include "app/platform/sdl/sdl_input.h"
#include "app/platform/sdl/sdl_window.h"
#include "engine/velmora.h"
#include "input/input.h"

namespace velmora {

namespace {

// The codes the engine's window-button handler receives.
constexpr int kCloseButton = 0;
constexpr int kMaximiseButton = 1;
constexpr int kMinimiseButton = 2;

}  // namespace

CSdlEvents::CSdlEvents(CSdlWindow& window, CSdlInput& source, CInput& input, CVelmora& engine,
                       bool screenSaver)
    : m_window(window),
      m_source(source),
      m_input(input),
      m_engine(engine),
      m_screenSaver(screenSaver) {}

void CSdlEvents::pump() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
  checkResize();
}

void CSdlEvents::checkResize() {
  if (m_checkResize) m_checkResize();
}

void CSdlEvents::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // Only a signal sends this (closing the window does not, see the runner): the process
      // is asked to end, and it closes like a destroyed window.
      m_closed = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.windowID == m_window.id()) onWindowEvent(event.window);
      break;
    case SDL_KEYDOWN:
      onKeyDown(event.key);
      break;
    case SDL_KEYUP:
      m_source.onKey(event.key.keysym.sym, false);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (m_screenSaver) {
        m_closed = true;
        break;
      }
      m_source.onButton(event.button.button, true);
      break;
    case SDL_MOUSEBUTTONUP:
      m_source.onButton(event.button.button, false);
      break;
    case SDL_MOUSEMOTION:
      onPointerMoved(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEWHEEL: {
      if (m_screenSaver) {
        m_closed = true;
        break;
      }
      int steps = event.wheel.y;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
      // One pseudo-key press per wheel event, whatever its size, like one notch.
      if (steps > 0) m_input.addWheel(true);
      if (steps < 0) m_input.addWheel(false);
      break;
    }
    default:
      break;
  }
}

void CSdlEvents::onWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      onCloseButton();
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      // A handler that takes the minimise button keeps the window on the screen.
      if (m_engine.windowButton(kMinimiseButton)) m_window.restore();
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      // Some window systems mark a full-screen window maximised; that is not the button.
      if (m_window.fullScreen()) break;
      // Maximising means full screen; the window never stays merely maximised.
      m_window.restore();
      if (!m_engine.windowButton(kMaximiseButton)) toggleFullScreen();
      break;
    case SDL_WINDOWEVENT_MOVED:
      m_window.onMoved();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      m_window.onResized();
      checkResize();
      break;
    case SDL_WINDOWEVENT_RESTORED:
      checkResize();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      m_source.releaseAll();
      break;
    default:
      break;
  }
}

void CSdlEvents::onKeyDown(const SDL_KeyboardEvent& event) {
  if (m_screenSaver) {
    m_closed = true;
    return;
  }
  m_source.onKey(event.keysym.sym, true);
  if (event.repeat || (event.keysym.mod & KMOD_ALT) == 0) return;
  const SDL_Keycode key = event.keysym.sym;
  if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
    if (!m_engine.windowButton(kMaximiseButton)) toggleFullScreen();
  } else if (key == SDLK_F4) {
    onCloseButton();
  }
}

void CSdlEvents::onCloseButton() {
  if (m_engine.windowButton(kCloseButton)) return;
  m_closed = true;
}

void CSdlEvents::onPointerMoved(int x, int y) {
  if (m_screenSaver) {
    // The first position only marks where the pointer rests; moving it from there ends.
    if (m_firstX == 0 && m_firstY == 0) {
      m_firstX = x;
      m_firstY = y;
    } else if (x != m_firstX || y != m_firstY) {
      m_closed = true;
    }
  }
  m_source.onPointerMoved();
}

void CSdlEvents::toggleFullScreen() {
  m_window.toggleFullScreen();
  checkResize();
}

}  // namespace velmora
