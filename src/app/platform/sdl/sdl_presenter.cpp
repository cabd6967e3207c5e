#include "app/platform/sdl/sdl_presenter.h"

#include <string>

#include "app/platform/sdl/sdl_window.h"
#include "app/session/frame_keeper.h"

namespace velmora {

CSdlPresenter::CSdlPresenter(CSdlWindow& window) : m_window(window) {}

CSdlPresenter::~CSdlPresenter() {
  if (m_texture) SDL_DestroyTexture(m_texture);
  if (m_renderer) SDL_DestroyRenderer(m_renderer);
}

bool CSdlPresenter::initialize(std::string& error) {
  // A scaled frame is filtered rather than shown with blocky pixels.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // SDL's own software renderer: the frame is already drawn at the window's size, so showing it
  // is one copy to the window system and needs no 3D driver (SDL would otherwise put the window's
  // pixels through OpenGL, which on machines without a GPU is a slow software rasteriser). No
  // vertical sync: the frame limiter paces the frames, and presenting must never wait.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  m_renderer = SDL_CreateRenderer(m_window.handle(), -1, SDL_RENDERER_SOFTWARE);
  if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window.handle(), -1, 0);
  if (!m_renderer) {
    error = SDL_GetError();
    return true;
  }
  SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
  SDL_RenderClear(m_renderer);
  SDL_RenderPresent(m_renderer);
  return false;
}

void CSdlPresenter::getClientSize(std::int32_t& width, std::int32_t& height) const {
  if (m_window.minimized()) {
    width = 0;
    height = 0;
    return;
  }
  m_window.getClientSize(width, height);
}

bool CSdlPresenter::isMinimized() const {
  return m_window.minimized();
}

void CSdlPresenter::restore() {
  m_window.restore();
}

void CSdlPresenter::present(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                            std::int32_t pitch) {
  if (m_keeper) m_keeper->present(pixels, width, height, pitch);
  if (!m_renderer || !pixels || width <= 0 || height <= 0 || m_window.minimized()) return;
  if (!m_texture || width != m_textureWidth || height != m_textureHeight) {
    if (m_texture) SDL_DestroyTexture(m_texture);
    // Rgb32 pixels are the bytes B, G, R, X: SDL's 32-bit XRGB on a little-endian machine.
    m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                  width, height);
    m_textureWidth = m_texture ? width : 0;
    m_textureHeight = m_texture ? height : 0;
    if (!m_texture) return;
  }
  SDL_UpdateTexture(m_texture, nullptr, pixels, pitch);
  SDL_RenderClear(m_renderer);
  SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
  SDL_RenderPresent(m_renderer);
}

}  // namespace velmora
