// CSdlInput: the input source of a window run. The real keyboard and mouse arrive as SDL events;
// the session's input actions (when a session is played) arrive through a CSessionInput; a key
// is down when either holds it down. A key pressed and released between two polls still counts
// as down at the next poll, so a quick tap is never lost between frames.
#pragma once

#include <SDL.h>

#include <array>

#include "platform/input_source.h"

namespace velmora {

class CSessionInput;

class CSdlInput : public IInputSource {
 public:
  // In a deterministic run the window always counts as the foreground window and the cursor
  // starts where a headless run's does, at the session's position, so the run repeats exactly;
  // real events still count when they come.
  CSdlInput(SDL_Window* window, CSessionInput& session, bool deterministic);

  // A real key or mouse button went down or up (SDL's codes).
  void onKey(SDL_Keycode key, bool down);
  void onButton(Uint8 button, bool down);
  // The real pointer moved: from now on the cursor is the real one.
  void onPointerMoved();
  // The session moved the cursor: from now on the cursor is the session's.
  void onSessionMovedCursor() { m_sessionCursor = true; }
  // The window lost the keyboard: keys released meanwhile never send their up event.
  void releaseAll();
  // After the frame's poll: quick taps have been seen once.
  void endFrame();

  bool keyDown(int key) override;
  void cursorPosition(int& x, int& y) override;
  void clientSize(int& width, int& height) override;
  bool isForeground() override;
  bool swapButtons() override { return false; }
  void moveCursor(int x, int y) override;

 private:
  void press(int code, bool down);

  SDL_Window* m_window;
  CSessionInput& m_session;
  bool m_deterministic;
  bool m_sessionCursor;
  std::array<bool, 256> m_down{};
  std::array<bool, 256> m_pressedSincePoll{};
};

}  // namespace velmora
