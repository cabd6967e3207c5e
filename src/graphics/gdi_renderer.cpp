/*
 * Sizes the software renderer's Rgb32 buffer to the window's client area, lets drawing go to
 * another surface or back to the buffer, copies the buffer into a surface on request and hands the
 * whole buffer to the window to show. Surface creation here reports failure with true and success
 * with false, as the check in capture shows.
 */
#include "graphics/gdi_renderer.h"

#include "graphics/composite.h"

namespace velmora {

bool CGdiRenderer::initialize(IRenderWindow* window) {
  // A previous buffer goes first, so a failure leaves no stale picture behind.
  create(0, 0, Rgb32, 0);
  m_window = window;
  m_target = nullptr;
  if (!window) return true;
  std::int32_t width = 0, height = 0;
  window->getClientSize(width, height);
  // A minimized window can report an empty client area, so it is restored and measured once more
  // before giving up.
  if ((width <= 0 || height <= 0) && window->isMinimized()) {
    window->restore();
    window->getClientSize(width, height);
  }
  if (width <= 0 || height <= 0) return true;
  return create(width, height, Rgb32, 0);
}

CRowWorkers& CGdiRenderer::rowWorkers() {
  // Created on first use, so a renderer that never draws large calls starts no threads.
  if (!m_rowWorkers) m_rowWorkers = std::make_unique<CRowWorkers>(CRowWorkers::defaultWorkers());
  return *m_rowWorkers;
}

void CGdiRenderer::clearScreen() {
  // Dropping the redirected target first makes the renderer draw to its own buffer again.
  m_target = nullptr;
  clear();
}

void CGdiRenderer::capture(ISurface& surface) {
  // The copy is skipped when creating the destination fails.
  if (surface.create(CSurface::getWidth(), CSurface::getHeight(), Rgb32, 0)) return;
  surface.lock();
  blitSurface(surface, 0, 0, *this, kModeNormal, 255, 0);
  surface.unlock();
}

std::shared_ptr<ILayer> CGdiRenderer::createLayer() {
  return m_layerFactory ? m_layerFactory() : nullptr;
}

void CGdiRenderer::presentRect(const CRect&) {
  presentAll();
}

void CGdiRenderer::presentAll() {
  if (m_window && getBits())
    m_window->present(getBits(), CSurface::getWidth(), CSurface::getHeight(), getPitch());
}

}  // namespace velmora
