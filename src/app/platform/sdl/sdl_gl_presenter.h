// CSdlGlPresenter: the game window as the renderer sees it when OpenGL may draw. It offers an
// OpenGL 3.3 core context on the window (made when the renderer first asks; none when the
// window is no OpenGL window or the driver has no such context) and passes everything else to
// the software presenter, which shows the frames of the software renderer. Frames drawn by
// OpenGL go to the frame keeper of a session that takes shots.
#pragma once

#include <SDL.h>

#include "app/platform/sdl/sdl_presenter.h"
#include "platform/gl_context.h"

namespace velmora {

class CFrameKeeper;
class CSdlWindow;

class CSdlGlPresenter : public IRenderWindow, public IGlContext {
 public:
  CSdlGlPresenter(CSdlPresenter& software, CSdlWindow& window)
      : m_software(software), m_window(window) {}
  ~CSdlGlPresenter() override;
  CSdlGlPresenter(const CSdlGlPresenter&) = delete;
  CSdlGlPresenter& operator=(const CSdlGlPresenter&) = delete;

  void setFrameKeeper(CFrameKeeper* keeper) { m_keeper = keeper; }

  // IRenderWindow.
  void getClientSize(std::int32_t& width, std::int32_t& height) const override;
  bool isMinimized() const override;
  void restore() override;
  void present(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
               std::int32_t pitch) override;
  IGlContext* glContext() override;

  // IGlContext.
  [[nodiscard]] bool makeCurrent() override;
  void swapBuffers() override;
  void* getProcAddress(const char* name) override;
  void getDrawableSize(std::int32_t& width, std::int32_t& height) const override;
  bool wantsFrames() const override { return m_keeper != nullptr; }
  void keepFrame(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                 std::int32_t pitch) override;

 private:
  CSdlPresenter& m_software;
  CSdlWindow& m_window;
  CFrameKeeper* m_keeper = nullptr;
  SDL_GLContext m_context = nullptr;
  bool m_tried = false;
};

}  // namespace velmora
