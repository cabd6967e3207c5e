// CAtlas: packs glyph cells of one size class into 512 x 512 Argb32 pages, row by row, one
// pixel apart. A page is never reused once full; it lives as long as a cell on it does.
#pragma once

#include <cstdint>
#include <functional>

#include "fonts/clipped_surface.h"
#include "graphics/surface.h"

namespace velmora {

class IGraphicsRenderer;

class CAtlas {
 public:
  static constexpr std::int32_t kPageWidth = 512;
  static constexpr std::int32_t kPageHeight = 512;

  // `renderer` makes the pages; `countBytes` is told the bytes of every surface made.
  CAtlas(IGraphicsRenderer* renderer, std::function<void(std::int64_t)> countBytes);

  // A cleared cell of width x height. A cell larger than a page gets a surface of its own.
  // Empty when no surface could be made.
  CClippedSurface allocate(std::int32_t width, std::int32_t height);

  std::int32_t cursorX() const { return m_x; }
  std::int32_t cursorY() const { return m_y; }
  std::int32_t rowHeight() const { return m_rowHeight; }
  const SurfacePtr& currentPage() const { return m_page; }

 private:
  // A cleared Argb32 surface from the renderer; null when it cannot be made.
  SurfacePtr makeSurface(std::int32_t width, std::int32_t height);

  IGraphicsRenderer* m_renderer;
  std::function<void(std::int64_t)> m_countBytes;
  SurfacePtr m_page;
  std::int32_t m_x = 0;
  std::int32_t m_y = 0;
  std::int32_t m_rowHeight = 0;
};

}  // namespace velmora
