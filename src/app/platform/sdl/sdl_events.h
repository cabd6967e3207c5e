// CSdlEvents: what the window system's events do to the game, the main window's message
// handling on SDL. Keys, buttons, pointer moves and the wheel go to the input state; the close
// button, Alt+Enter, the maximise and minimise buttons go to the engine's window-button handler
// first and act only when it does not take them; in screen-saver mode any input closes.
#pragma once

#include <SDL.h>

#include <functional>

namespace velmora {

class CInput;
class CSdlInput;
class CSdlWindow;
class CVelmora;

class CSdlEvents {
 public:
  CSdlEvents(CSdlWindow& window, CSdlInput& source, CInput& input, CVelmora& engine,
             bool screenSaver);

  // Called when full screen, a restore or a resize may have changed the client size.
  void setResizeCheck(std::function<void()> check) { m_checkResize = std::move(check); }

  // Handles every event waiting; never waits for one.
  void pump();
  void handle(const SDL_Event& event);

  // The window was closed (by the player, Alt+F4, screen-saver input or a signal).
  bool closed() const { return m_closed; }

 private:
  void onWindowEvent(const SDL_WindowEvent& event);
  void onKeyDown(const SDL_KeyboardEvent& event);
  // The close button or Alt+F4: the engine's handler may take it over.
  void onCloseButton();
  void onPointerMoved(int x, int y);
  void toggleFullScreen();
  void checkResize();

  CSdlWindow& m_window;
  CSdlInput& m_source;
  CInput& m_input;
  CVelmora& m_engine;
  bool m_screenSaver;
  // The first pointer position seen in screen-saver mode (0, 0 until one is seen).
  int m_firstX = 0;
  int m_firstY = 0;
  bool m_closed = false;
  std::function<void()> m_checkResize;
};

}  // namespace velmora
