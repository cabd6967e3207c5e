#include "display/draw_picture.h"

#include "display/layer.h"
#include "graphics/prepare.h"

namespace velmora {

void drawPicture(IGraphicsRenderer& renderer, const SurfacePtr& picture, const ISurface* mask,
                 const CMatrix2D& world, float alpha) {
  if (!picture) return;
  auto layer = std::dynamic_pointer_cast<CLayer>(renderer.createLayer());
  if (!layer) {
    // A renderer without a layer factory still has a target the software routines can reach.
    ISurface* target = renderer.getRenderTarget();
    if (target == nullptr) return;
    const CPreparedImage prepared =
        prepareImage(picture, mask, CRect(), world, target->getWidth(), target->getHeight());
    drawPreparedImage(*target, prepared, 0, alpha, 0);
    return;
  }
  layer->setSurface(picture);
  // The layer only borrows the mask for this one draw; its owner keeps it.
  if (mask) layer->setMask(SurfacePtr(SurfacePtr(), const_cast<ISurface*>(mask)));
  layer->onDraw(world, alpha, layer->getFlags());
}

}  // namespace velmora
