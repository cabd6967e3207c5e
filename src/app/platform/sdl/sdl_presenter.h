// CSdlPresenter: shows the software renderer's frames in the game window. Each Rgb32 frame is
// copied into an SDL streaming texture and drawn over the whole client area, scaled when the
// frame and the window differ in size (between a resize and the renderer's next frame).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "graphics/renderer.h"

namespace velmora {

class CFrameKeeper;
class CSdlWindow;

class CSdlPresenter : public IRenderWindow {
 public:
  explicit CSdlPresenter(CSdlWindow& window);
  ~CSdlPresenter() override;
  CSdlPresenter(const CSdlPresenter&) = delete;
  CSdlPresenter& operator=(const CSdlPresenter&) = delete;

  // Creates the SDL renderer; true with SDL's reason in `error` when none can be made.
  [[nodiscard]] bool initialize(std::string& error);
  // Also hands every frame to `keeper`, which keeps the last one for the session's `shot`.
  void setFrameKeeper(CFrameKeeper* keeper) { m_keeper = keeper; }

  void getClientSize(std::int32_t& width, std::int32_t& height) const override;
  bool isMinimized() const override;
  void restore() override;
  void present(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
               std::int32_t pitch) override;

 private:
  CSdlWindow& m_window;
  SDL_Renderer* m_renderer = nullptr;
  SDL_Texture* m_texture = nullptr;
  std::int32_t m_textureWidth = 0;
  std::int32_t m_textureHeight = 0;
  CFrameKeeper* m_keeper = nullptr;
};

}  // namespace velmora
