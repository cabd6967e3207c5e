// CSdlHost: the engine's view of a windowed run. The caption, full screen and minimising act on
// the game window; message boxes are SDL's. In a deterministic run the random seed and the date
// come from the run's options and virtual clock, as in a headless run, and message boxes, which
// would wait for a player, are only written to standard error.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>

#include "engine/engine_host.h"
#include "platform/posix/posix_host_services.h"

namespace velmora {

class CSdlWindow;
class IClock;

class CSdlHost : public IEngineHost {
 public:
  // `virtualClock` is null in a run on the wall clock; `seed` counts only with a virtual clock.
  CSdlHost(CSdlWindow& window, IClock* virtualClock, std::uint32_t seed);

  // Called after full screen or a restore changed the client size, so the drawing side adapts
  // at once instead of one frame late.
  void setResizeHandler(std::function<void()> handler) { m_onResize = std::move(handler); }

  std::uint32_t randomSeed() override;
  std::int64_t unixTime() override;
  bool headless() const override { return false; }
  void setCaption(const std::string& utf8Title) override;
  void toggleFullScreen() override;
  void toggleMinimized() override;
  bool fullScreen() const override;
  bool minimized() const override;
  void messageBox(const std::string& utf8Caption, const std::string& utf8Text) override;
  IHostServices& services() override { return m_services; }

 private:
  CPosixHostServices m_services;
  CSdlWindow& m_window;
  IClock* m_virtualClock;
  std::uint32_t m_seed;
  std::function<void()> m_onResize;
};

// A modal message box over `window` (null: no owner) that also goes to standard error; only
// standard error when `deterministic` or when SDL cannot show one.
void showSdlMessageBox(SDL_Window* window, const std::string& caption, const std::string& text,
                       bool deterministic);

}  // namespace velmora
