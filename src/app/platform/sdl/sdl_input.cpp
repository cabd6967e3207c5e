#include "app/platform/sdl/sdl_input.h"

#include "app/platform/sdl/sdl_key_map.h"
#include "app/session/session_input.h"

namespace velmora {

namespace {

bool validCode(int code) {
  return code > 0 && code < 256;
}

}  // namespace

CSdlInput::CSdlInput(SDL_Window* window, CSessionInput& session, bool deterministic)
    : m_window(window),
      m_session(session),
      m_deterministic(deterministic),
      m_sessionCursor(deterministic) {}

void CSdlInput::press(int code, bool down) {
  if (!validCode(code)) return;
  m_down[code] = down;
  if (down) m_pressedSincePoll[code] = true;
}

void CSdlInput::onKey(SDL_Keycode key, bool down) {
  const SVirtualKeys codes = virtualKeysForSdlKey(key);
  if (codes.sided != 0) {
    // A generic modifier code stays down while the key of either hand is down.
    press(codes.sided, down);
    const int left = codes.sided & ~1;
    const bool either = m_down[left] || m_down[left + 1];
    m_down[codes.generic] = either;
    if (down) m_pressedSincePoll[codes.generic] = true;
    return;
  }
  press(codes.generic, down);
}

void CSdlInput::onButton(Uint8 button, bool down) {
  press(virtualKeyForSdlButton(button), down);
}

void CSdlInput::onPointerMoved() {
  m_sessionCursor = false;
}

void CSdlInput::releaseAll() {
  m_down.fill(false);
}

void CSdlInput::endFrame() {
  m_pressedSincePoll.fill(false);
}

bool CSdlInput::keyDown(int key) {
  if (key < 0 || key >= 256) return false;
  return m_down[key] || m_pressedSincePoll[key] || m_session.keyDown(key);
}

void CSdlInput::cursorPosition(int& x, int& y) {
  if (m_sessionCursor) {
    m_session.cursorPosition(x, y);
    return;
  }
  // The pointer's position on the desktop, taken relative to the client area's origin, so a
  // position outside the window is seen as outside.
  int globalX = 0;
  int globalY = 0;
  int windowX = 0;
  int windowY = 0;
  SDL_GetGlobalMouseState(&globalX, &globalY);
  SDL_GetWindowPosition(m_window, &windowX, &windowY);
  x = globalX - windowX;
  y = globalY - windowY;
}

void CSdlInput::clientSize(int& width, int& height) {
  SDL_GetWindowSize(m_window, &width, &height);
}

bool CSdlInput::isForeground() {
  if (m_deterministic) return true;
  return SDL_GetKeyboardFocus() == m_window;
}

void CSdlInput::moveCursor(int x, int y) {
  // The position holds at once, as a headless run's does; the real pointer follows.
  m_session.moveCursor(x, y);
  m_sessionCursor = true;
  SDL_WarpMouseInWindow(m_window, x, y);
}

}  // namespace velmora
