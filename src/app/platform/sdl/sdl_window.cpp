/*
 * Creates and keeps the game window. create places it centred on display 0 and falls back to
 * fitToDesktop when needed; it creates the window hidden, shows it, and places it again once the
 * frame's size is known. m_placement holds the windowed position and client size relative to
 * display 0's origin, with the outer frame's top-left as the position. onMoved and onResized keep
 * it current, and toggleFullScreen returns to it. onResized also keeps the requested aspect when
 * fixed aspect is on, and takeSizeChange reports each change of client size once.
 */
#include "app/platform/sdl/sdl_window.h"

namespace velmora {

CSdlWindow::~CSdlWindow() {
  if (m_window) SDL_DestroyWindow(m_window);
}

bool CSdlWindow::create(std::int32_t clientWidth, std::int32_t clientHeight, SStyle style,
                        bool& noRoom, std::string& error) {
  noRoom = false;
  m_style = style;
  SDL_DisplayMode desktop{};
  SDL_Rect origin{};
  // Display 0's desktop size bounds the placement, and its bounds give the origin that every
  // stored placement is relative to. If either cannot be read, creation fails with SDL's error.
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0 || SDL_GetDisplayBounds(0, &origin) != 0) {
    error = SDL_GetError();
    return true;
  }

  // The frame is known only once a window manager has framed the window, so the first
  // placement counts without it and the window is placed again below when it has one.
  SWindowPlacement placement;
  // placeRequested is tried first and fitToDesktop only when it yields false; noRoom is set only
  // when both yield false. The frame counts as 0 by 0 here.
  if (!placeRequested(kCentred, kCentred, clientWidth, clientHeight, 0, 0, desktop.w, desktop.h,
                      placement) &&
      !fitToDesktop(clientWidth, clientHeight, 0, 0, desktop.w, desktop.h, placement)) {
    noRoom = true;
    error = "the desktop cannot hold the window";
    return true;
  }

  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (style.frameless) flags |= SDL_WINDOW_BORDERLESS;
  if (style.resizable) flags |= SDL_WINDOW_RESIZABLE;
  // An OpenGL window, so the renderer can draw through OpenGL; a plain one where that fails.
  m_window =
      SDL_CreateWindow("", origin.x + placement.x, origin.y + placement.y, placement.clientWidth,
                       placement.clientHeight, flags | SDL_WINDOW_OPENGL);
  // This retries with the same flags but without SDL_WINDOW_OPENGL; the GL presenter checks that
  // flag and offers no context for such a window.
  if (!m_window) {
    m_window = SDL_CreateWindow("", origin.x + placement.x, origin.y + placement.y,
                                placement.clientWidth, placement.clientHeight, flags);
  }
  if (!m_window) {
    error = SDL_GetError();
    return true;
  }
  SDL_ShowWindow(m_window);

  readFrameExtra();
  // A window with no frame keeps the first placement. Otherwise the placement is computed again
  // with the frame counted, and the window is moved only when the result differs.
  if (m_frameWidth != 0 || m_frameHeight != 0) {
    SWindowPlacement framed;
    if (!placeRequested(kCentred, kCentred, clientWidth, clientHeight, m_frameWidth, m_frameHeight,
                        desktop.w, desktop.h, framed) &&
        !fitToDesktop(clientWidth, clientHeight, m_frameWidth, m_frameHeight, desktop.w, desktop.h,
                      framed)) {
      noRoom = true;
      error = "the desktop cannot hold the window with its frame";
      return true;
    }
    if (!(framed == placement)) {
      SDL_SetWindowSize(m_window, framed.clientWidth, framed.clientHeight);
      // SDL positions the client area, so the frame's left and top are added to the outer
      // position; for example, origin 0, framed.x 100 and a left frame of 4 put the client at 104.
      SDL_SetWindowPosition(m_window, origin.x + framed.x + m_frameLeft,
                            origin.y + framed.y + m_frameTop);
    }
    placement = framed;
  }
  m_placement = placement;
  // The aspect of what was asked for: a shrunken window keeps it, up to rounding.
  m_aspect = static_cast<float>(clientWidth) / static_cast<float>(clientHeight);
  // This sets the baseline for takeSizeChange, so its first call reports a change only if the size
  // moved after creation.
  getClientSize(m_lastWidth, m_lastHeight);
  return false;
}

void CSdlWindow::readFrameExtra() {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  // Without a window manager there is no frame, and SDL may say it cannot tell.
  if (SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) != 0) return;
  m_frameLeft = left;
  m_frameTop = top;
  m_frameWidth = left + right;
  m_frameHeight = top + bottom;
}

void CSdlWindow::getClientSize(std::int32_t& width, std::int32_t& height) const {
  width = 0;
  height = 0;
  if (m_window) SDL_GetWindowSize(m_window, &width, &height);
}

bool CSdlWindow::minimized() const {
  return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) != 0;
}

void CSdlWindow::restore() {
  if (m_window) SDL_RestoreWindow(m_window);
}

void CSdlWindow::toggleFullScreen() {
  if (!m_window) return;
  if (minimized()) SDL_RestoreWindow(m_window);
  // Full screen is a frameless window on top of everything, covering its display at the
  // desktop's resolution: the display mode never changes. It is placed by hand rather than
  // through SDL's full-screen flag, which asks a window manager to do it and so does nothing
  // without one.
  if (!m_fullScreen) {
    m_fullScreen = true;
    int display = SDL_GetWindowDisplayIndex(m_window);
    SDL_Rect bounds{};
    // Falls back to display 0's bounds when the window's display index or its bounds cannot be
    // read.
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0)
      SDL_GetDisplayBounds(0, &bounds);
    SDL_SetWindowBordered(m_window, SDL_FALSE);
    SDL_SetWindowResizable(m_window, SDL_FALSE);
    SDL_SetWindowAlwaysOnTop(m_window, SDL_TRUE);
    SDL_SetWindowPosition(m_window, bounds.x, bounds.y);
    SDL_SetWindowSize(m_window, bounds.w, bounds.h);
    return;
  }
  // Back to the remembered style, position and client size.
  m_fullScreen = false;
  SDL_SetWindowAlwaysOnTop(m_window, SDL_FALSE);
  SDL_SetWindowBordered(m_window, m_style.frameless ? SDL_FALSE : SDL_TRUE);
  SDL_SetWindowResizable(m_window, m_style.resizable ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowSize(m_window, m_placement.clientWidth, m_placement.clientHeight);
  SDL_Rect origin{};
  // The stored placement is relative to display 0, so the way back always uses display 0's origin,
  // whichever display was covered.
  SDL_GetDisplayBounds(0, &origin);
  SDL_SetWindowPosition(m_window, origin.x + m_placement.x + m_frameLeft,
                        origin.y + m_placement.y + m_frameTop);
}

void CSdlWindow::toggleMinimized() {
  if (!m_window) return;
  if (minimized())
    SDL_RestoreWindow(m_window);
  else
    SDL_MinimizeWindow(m_window);
}

void CSdlWindow::setTitle(const std::string& utf8Title) {
  if (m_window) SDL_SetWindowTitle(m_window, utf8Title.c_str());
}

SWindowRect CSdlWindow::outerRect(const SWindowPlacement& placement) const {
  return {placement.x, placement.y, placement.x + placement.clientWidth + m_frameWidth,
          placement.y + placement.clientHeight + m_frameHeight};
}

void CSdlWindow::onMoved() {
  // Moves made while full screen, minimised or maximised are not recorded, so m_placement keeps
  // the windowed geometry that toggleFullScreen restores.
  if (!m_window || m_fullScreen || minimized()) return;
  if ((SDL_GetWindowFlags(m_window) & SDL_WINDOW_MAXIMIZED) != 0) return;
  SDL_Rect origin{};
  SDL_GetDisplayBounds(0, &origin);
  int x = 0;
  int y = 0;
  SDL_GetWindowPosition(m_window, &x, &y);
  m_placement.x = x - origin.x - m_frameLeft;
  m_placement.y = y - origin.y - m_frameTop;
}

void CSdlWindow::onResized() {
  if (!m_window || m_fullScreen || minimized()) return;
  if ((SDL_GetWindowFlags(m_window) & SDL_WINDOW_MAXIMIZED) != 0) return;
  readFrameExtra();
  SDL_Rect origin{};
  SDL_GetDisplayBounds(0, &origin);
  int x = 0;
  int y = 0;
  SDL_GetWindowPosition(m_window, &x, &y);
  SWindowPlacement proposed;
  proposed.x = x - origin.x - m_frameLeft;
  proposed.y = y - origin.y - m_frameTop;
  getClientSize(proposed.clientWidth, proposed.clientHeight);

  // A resize that lands exactly on the size this method last set is the echo of its own
  // correction, and it is taken as it is rather than locked again.
  const bool ownCorrection =
      proposed.clientWidth == m_correctedWidth && proposed.clientHeight == m_correctedHeight;
  if (m_fixedAspect && !ownCorrection) {
    const SWindowRect current = outerRect(m_placement);
    const SWindowRect dragged = outerRect(proposed);
    const EWindowEdge edge = draggedEdge(current, dragged);
    // lockAspect works on outer rectangles; its result is turned back into a client size by
    // subtracting the frame, with each side held at 1 or more.
    if (edge != kEdgeNone) {
      const SWindowRect locked =
          lockAspect(edge, current, dragged, m_frameWidth, m_frameHeight, m_aspect, m_heightDriven);
      if (!(locked == dragged)) {
        proposed.x = locked.left;
        proposed.y = locked.top;
        proposed.clientWidth = locked.width() - m_frameWidth;
        proposed.clientHeight = locked.height() - m_frameHeight;
        if (proposed.clientWidth < 1) proposed.clientWidth = 1;
        if (proposed.clientHeight < 1) proposed.clientHeight = 1;
        m_correctedWidth = proposed.clientWidth;
        m_correctedHeight = proposed.clientHeight;
        SDL_SetWindowSize(m_window, proposed.clientWidth, proposed.clientHeight);
        SDL_SetWindowPosition(m_window, origin.x + proposed.x + m_frameLeft,
                              origin.y + proposed.y + m_frameTop);
      }
    }
  }
  // It is stored whether or not it was corrected, so the next drag is compared with this geometry.
  m_placement = proposed;
}

bool CSdlWindow::takeSizeChange() {
  std::int32_t width = 0;
  std::int32_t height = 0;
  getClientSize(width, height);
  // Returns true once per change: the new size becomes the baseline, so a second call without
  // another resize returns false.
  if (width == m_lastWidth && height == m_lastHeight) return false;
  m_lastWidth = width;
  m_lastHeight = height;
  return true;
}

}  // namespace velmora
