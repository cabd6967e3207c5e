/*
 * Builds glyph sprites and forwards their drawing, input and blend mode to the image layer the
 * renderer made. The constructor points that layer at the cell's surface and clips it to the
 * cell's rectangle. Mouse events are kept in one handler slot per event kind, and hitTest maps a
 * point back through the sprite's world matrix. CGlyphRenderer creates the layer for makeSprite.
 * For makeWhiteSprite it first fills a new surface white and wraps the whole surface as a cell.
 */
#include "text/glyph_sprite.h"

#include <utility>

#include "display/layer.h"
#include "graphics/renderer.h"

namespace velmora {

CGlyphSprite::CGlyphSprite(std::shared_ptr<ILayer> image, const CClippedSurface& cell)
    : m_image(std::move(image)), m_cell(cell) {
  // A null layer, or one that is not also a display object, leaves m_imageObject null. The surface
  // and clip are then never set, and every forwarding method checks for this case.
  m_imageObject = dynamic_cast<IDisplayObject*>(m_image.get());
  if (m_imageObject == nullptr) return;
  m_image->setSurface(m_cell.surface);
  // The clip shows the cell with its top-left corner at the sprite's origin.
  m_imageObject->setClip(m_cell.rect);
}

CGlyphSprite::~CGlyphSprite() = default;

void CGlyphSprite::setLayerMode(std::int32_t value) {
  // Both the sprite's own mode and the image layer's mode are set, because the layer does the
  // drawing.
  CDisplayObject::setLayerMode(value);
  if (m_imageObject != nullptr) m_imageObject->setLayerMode(value);
}

void CGlyphSprite::onDraw(const CMatrix2D& worldMatrix, float alpha, std::uint32_t) {
  if (m_imageObject != nullptr) m_imageObject->drawPass(worldMatrix, alpha);
}

void CGlyphSprite::onInput(const CMatrix2D& worldMatrix, float alpha, std::uint32_t) {
  if (m_imageObject != nullptr) m_imageObject->inputPass(worldMatrix, alpha);
}

void CGlyphSprite::setEventHandler(EEvent kind, Handler handler) {
  // A kind outside 0 to kEventCount - 1 is ignored, so no slot outside the array is written.
  if (kind < 0 || kind >= kEventCount) return;
  m_handlers[kind] = std::move(handler);
}

void CGlyphSprite::clearEventHandlers() {
  for (Handler& handler : m_handlers) handler = nullptr;
}

bool CGlyphSprite::hasEventHandler(EEvent kind) const {
  return kind >= 0 && kind < kEventCount && static_cast<bool>(m_handlers[kind]);
}

void CGlyphSprite::fireEvent(EEvent kind) {
  if (!hasEventHandler(kind)) return;
  // A handler may replace itself; run a copy.
  Handler handler = m_handlers[kind];
  handler();
}

bool CGlyphSprite::hitTest(float x, float y) const {
  // An invisible sprite, or one with a zero or negative side, never hits.
  if (!getVisible() || getWidth() <= 0 || getHeight() <= 0) return false;
  // The inverted world matrix takes the point into the sprite's space, where the cell spans 0 to
  // width and 0 to height. Points on the right and bottom edges fall outside.
  CMatrix2D inverse = getWorldMatrix();
  inverse.invert();
  float localX = 0.0f;
  float localY = 0.0f;
  inverse.transformPoint(x, y, localX, localY);
  return localX >= 0.0f && localY >= 0.0f && localX < static_cast<float>(getWidth()) &&
         localY < static_cast<float>(getHeight());
}

std::shared_ptr<CGlyphSprite> CGlyphRenderer::makeSprite(const CClippedSurface& cell,
                                                         std::int32_t layerMode) const {
  // An empty cell gives no sprite. A missing renderer still gives a sprite, whose null image draws
  // nothing.
  if (cell.empty()) return nullptr;
  std::shared_ptr<ILayer> image = m_renderer != nullptr ? m_renderer->createLayer() : nullptr;
  auto sprite = std::make_shared<CGlyphSprite>(std::move(image), cell);
  sprite->setLayerMode(layerMode);
  return sprite;
}

std::shared_ptr<CGlyphSprite> CGlyphRenderer::makeWhiteSprite(std::int32_t width,
                                                              std::int32_t height) const {
  if (width <= 0 || height <= 0 || m_renderer == nullptr) return nullptr;
  SurfacePtr surface = m_renderer->createSurface();
  // A nonzero result from create is treated as failure, and no sprite is made.
  if (surface == nullptr || surface->create(width, height, Argb32, 0)) return nullptr;
  surface->lock();
  // In Argb32, 0xFFFFFFFF makes every pixel opaque white.
  surface->fill(0xFFFFFFFFu);
  surface->unlock();
  CClippedSurface cell;
  cell.surface = surface;
  cell.rect = CRect(0, 0, width, height);
  // The cell covers the whole surface, and blend mode 0 is passed.
  return makeSprite(cell, 0);
}

}  // namespace velmora
