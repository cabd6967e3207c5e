// CSdlWindow: the game window on SDL. It is created at the client size the game asks for when
// that fits the desktop, else at the largest size of the same aspect that does; it keeps that
// aspect while the user resizes it when FIXED_ASPECT_RATIO asks for it; and it goes full screen
// on the desktop's resolution without changing the display mode.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "app/window_geometry.h"

namespace velmora {

class CSdlWindow {
 public:
  struct SStyle {
    bool frameless = false;  // no frame or caption
    bool resizable = false;  // a sizing border and a maximise button
  };

  CSdlWindow() = default;
  ~CSdlWindow();
  CSdlWindow(const CSdlWindow&) = delete;
  CSdlWindow& operator=(const CSdlWindow&) = delete;

  // Creates and shows the window, centred, with an empty title. True on failure: `error` then
  // says why, and `noRoom` tells whether the desktop could not hold even a shrunken window.
  [[nodiscard]] bool create(std::int32_t clientWidth, std::int32_t clientHeight, SStyle style,
                            bool& noRoom, std::string& error);

  SDL_Window* handle() const { return m_window; }
  std::uint32_t id() const { return m_window ? SDL_GetWindowID(m_window) : 0; }
  // The client width over height the window was created with.
  float aspect() const { return m_aspect; }
  void getClientSize(std::int32_t& width, std::int32_t& height) const;
  // The client area's position on the desktop; 0, 0 while full screen.
  std::int32_t x() const { return m_fullScreen ? 0 : m_placement.x; }
  std::int32_t y() const { return m_fullScreen ? 0 : m_placement.y; }

  void setFixedAspect(bool fixed) { m_fixedAspect = fixed; }
  bool fullScreen() const { return m_fullScreen; }
  bool minimized() const;
  // Enters or leaves full screen; a minimised window is restored first. Leaving puts the window
  // back where it was, at the client size it had.
  void toggleFullScreen();
  // Minimises the window, or restores it when it is minimised.
  void toggleMinimized();
  void restore();
  void setTitle(const std::string& utf8Title);

  // The window system moved or resized the window. A resize of a window with a fixed aspect is
  // corrected to that aspect; a windowed placement is remembered for leaving full screen.
  void onMoved();
  void onResized();
  // True once after the client size changed since the last call.
  bool takeSizeChange();

 private:
  void readFrameExtra();
  // The window's outer rectangle from its client placement.
  SWindowRect outerRect(const SWindowPlacement& placement) const;

  SDL_Window* m_window = nullptr;
  SStyle m_style;
  float m_aspect = 1.0f;
  bool m_fixedAspect = false;
  bool m_fullScreen = false;
  bool m_heightDriven = false;
  // Outer size minus client size, and where the client area sits inside the frame.
  std::int32_t m_frameLeft = 0;
  std::int32_t m_frameTop = 0;
  std::int32_t m_frameWidth = 0;
  std::int32_t m_frameHeight = 0;
  // The windowed client placement (position of the client area on the desktop).
  SWindowPlacement m_placement;
  // The size an aspect correction asked for; its own resize event is not corrected again.
  std::int32_t m_correctedWidth = 0;
  std::int32_t m_correctedHeight = 0;
  std::int32_t m_lastWidth = 0;
  std::int32_t m_lastHeight = 0;
};

}  // namespace velmora
