// CClippedSurface: a rectangle of a shared surface. Glyph cells are handed out this way: many
// cells share one atlas page, and a page lives as long as any cell on it.
#pragma once

#include "graphics/rect.h"
#include "graphics/surface.h"

namespace velmora {

struct CClippedSurface {
  SurfacePtr surface;  // null for an empty cell
  CRect rect;          // the cell on the surface

  bool empty() const { return surface == nullptr; }
};

}  // namespace velmora
