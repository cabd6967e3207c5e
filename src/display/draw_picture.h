// Pictures that are not nodes of the layer tree (the transition overlay, the letterbox bars) are
// drawn through a fresh image layer of the renderer, so that each renderer draws them its own
// way: the software renderer into its screen buffer, the OpenGL renderer with its shader.
#pragma once

#include "graphics/matrix.h"
#include "graphics/renderer.h"
#include "graphics/surface.h"

namespace velmora {

// Draws `picture` (with an optional Gray8 `mask` of its size) with `world` and the computed
// alpha onto the renderer's current target, in blend mode 0.
void drawPicture(IGraphicsRenderer& renderer, const SurfacePtr& picture, const ISurface* mask,
                 const CMatrix2D& world, float alpha);

}  // namespace velmora
