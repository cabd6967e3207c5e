#include "fonts/atlas.h"

#include <algorithm>
#include <utility>

#include "graphics/renderer.h"

namespace velmora {

CAtlas::CAtlas(IGraphicsRenderer* renderer, std::function<void(std::int64_t)> countBytes)
    : m_renderer(renderer), m_countBytes(std::move(countBytes)) {}

SurfacePtr CAtlas::makeSurface(std::int32_t width, std::int32_t height) {
  if (!m_renderer) return nullptr;
  SurfacePtr surface = m_renderer->createSurface();
  if (!surface || surface->create(width, height, Argb32, 0)) return nullptr;
  surface->lock();
  surface->clear();
  surface->unlock();
  if (m_countBytes) m_countBytes(std::int64_t{4} * width * height);
  return surface;
}

CClippedSurface CAtlas::allocate(std::int32_t width, std::int32_t height) {
  if (width < 0 || height < 0) return {};
  // Sizes far above any pixel size a selection can ask for would never fit a page; such a
  // cell is drawn on a surface of its own instead of being refused.
  if (width > kPageWidth || height > kPageHeight) {
    SurfacePtr own = makeSurface(width, height);
    if (!own) return {};
    return {own, CRect(0, 0, width, height)};
  }
  if (m_x + width > kPageWidth) {
    m_x = 0;
    m_y += m_rowHeight + 1;
    m_rowHeight = 0;
  }
  if (!m_page || m_y + height > kPageHeight) {
    SurfacePtr page = makeSurface(kPageWidth, kPageHeight);
    if (!page) return {};
    m_page = std::move(page);
    m_x = 0;
    m_y = 0;
  }
  m_rowHeight = std::max(m_rowHeight, height);
  CClippedSurface cell{m_page, CRect(m_x, m_y, width, height)};
  m_x += width + 1;
  return cell;
}

}  // namespace velmora
