/*
 * Implements the engine host for a windowed run: window operations go to CSdlWindow, and a
 * non-null virtual clock switches the seed, the date and message boxes to their deterministic
 * forms. toggleFullScreen and toggleMinimized call the resize handler, when one is set, right
 * after the window changes.
 */
#include "app/platform/sdl/sdl_host.h"

#include <SDL.h>

#include <cstdio>
#include <ctime>

#include "app/platform/sdl/sdl_window.h"
#include "app/session/virtual_clock.h"
#include "platform/clock.h"

namespace velmora {

void showSdlMessageBox(SDL_Window* window, const std::string& caption, const std::string& text,
                       bool deterministic) {
  if (caption.empty()) {
    std::fprintf(stderr, "%s\n", text.c_str());
  } else {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }
  std::fflush(stderr);
  // The text is written to standard error in every case; a deterministic run stops here, so no
  // modal box blocks it.
  if (deterministic) return;
  // Failing, the notice on standard error stands on its own.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), window);
}

CSdlHost::CSdlHost(CSdlWindow& window, IClock* virtualClock, std::uint32_t seed)
    : m_window(window), m_virtualClock(virtualClock), m_seed(seed) {}

std::uint32_t CSdlHost::randomSeed() {
  if (m_virtualClock) return m_seed;
  return static_cast<std::uint32_t>(std::time(nullptr));
}

std::int64_t CSdlHost::unixTime() {
  if (m_virtualClock) {
    // now() is divided by 1000, truncating, and added to kVirtualEpoch; for example, 2500 on the
    // clock gives kVirtualEpoch + 2.
    return kVirtualEpoch + static_cast<std::int64_t>(m_virtualClock->now() / 1000);
  }
  return static_cast<std::int64_t>(std::time(nullptr));
}

void CSdlHost::setCaption(const std::string& utf8Title) {
  m_window.setTitle(utf8Title);
}

void CSdlHost::toggleFullScreen() {
  m_window.toggleFullScreen();
  if (m_onResize) m_onResize();
}

void CSdlHost::toggleMinimized() {
  m_window.toggleMinimized();
  if (m_onResize) m_onResize();
}

bool CSdlHost::fullScreen() const {
  return m_window.fullScreen();
}

bool CSdlHost::minimized() const {
  return m_window.minimized();
}

void CSdlHost::messageBox(const std::string& utf8Caption, const std::string& utf8Text) {
  showSdlMessageBox(m_window.handle(), utf8Caption, utf8Text, m_virtualClock != nullptr);
}

}  // namespace velmora
