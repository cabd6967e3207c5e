#include "display/layer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "graphics/composite.h"
#include "graphics/gdi_renderer.h"
#include "graphics/transformed_draw.h"

namespace velmora {

namespace {

bool isEventKind(std::int32_t kind) {
  return kind >= 0 && kind < kLayerEventCount;
}

// True when `value` is a whole number small enough to move a picture by.
bool isWholeShift(float value) {
  return std::fabs(value) < 1.0e6f && value == std::floor(value);
}

}  // namespace

CScriptBlock CLayer::getEventHandler(std::int32_t kind) const {
  return isEventKind(kind) ? m_handlers[kind] : CScriptBlock();
}

bool CLayer::isEventEnabled(std::int32_t kind) const {
  return isEventKind(kind) && m_enabled[kind];
}

void CLayer::setEventHandler(std::int32_t kind, const CScriptBlock& handler, bool penetration) {
  if (!isEventKind(kind)) return;
  m_handlers[kind] = handler;
  m_penetration[kind] = penetration;
}

bool CLayer::getEventPenetration(std::int32_t kind) const {
  return isEventKind(kind) && m_penetration[kind];
}

void CLayer::setEventEnabled(std::int32_t kind, bool enabled) {
  if (isEventKind(kind)) m_enabled[kind] = enabled;
}

void CLayer::setSurface(const SurfacePtr& surface) {
  m_surface = surface;
  m_flags |= kChangeLinear;
  if (m_layerMode == kModeTransparentColor) m_flags |= kChangeColorKey;
  m_mask.reset();
  m_prepared = CPreparedImage();
  m_preparedValid = false;
}

void CLayer::setMask(const SurfacePtr& mask) {
  if (!mask) {
    if (m_mask) m_preparedValid = false;
    m_mask.reset();
    return;
  }
  if (!m_surface || (m_surface->getFormat() != Rgb32 && m_surface->getFormat() != Argb32) ||
      mask->getFormat() != Gray8 || mask->getWidth() != m_surface->getWidth() ||
      mask->getHeight() != m_surface->getHeight())
    return;
  m_mask = mask;
  m_preparedValid = false;
}

void CLayer::setColorKey(std::uint32_t color) {
  if (color == m_colorKey) return;
  m_colorKey = color;
  m_flags |= kChangeColorKey;
}

CRect CLayer::shownRectangle() const {
  if (!m_surface) return CRect();
  return sourceRectangle(*m_surface, m_clip);
}

std::int32_t CLayer::getWidth() const {
  if (!m_surface) return 0;
  return m_clip.getWidth() > 0 && m_clip.getHeight() > 0 ? m_clip.getWidth()
                                                         : m_surface->getWidth();
}

std::int32_t CLayer::getHeight() const {
  if (!m_surface) return 0;
  return m_clip.getWidth() > 0 && m_clip.getHeight() > 0 ? m_clip.getHeight()
                                                         : m_surface->getHeight();
}

std::int32_t CLayer::getRight() const {
  if (!m_surface) return 0;
  return static_cast<std::int32_t>(std::int64_t{m_left} + getWidth() - 1);
}

std::int32_t CLayer::getBottom() const {
  if (!m_surface) return 0;
  return static_cast<std::int32_t>(std::int64_t{m_top} + getHeight() - 1);
}

std::shared_ptr<IDisplayObject> CLayer::clone(bool copyValues) const {
  auto copy = std::make_shared<CLayer>(m_renderer, m_workers);
  if (copyValues) *copy = *this;
  return copy;
}

void CLayer::setClip(const CRect& value) {
  if (value == m_clip) return;
  CDisplayObject::setClip(value);
  m_preparedValid = false;
}

void CLayer::collectBounds(std::vector<SBounds>& list, const CMatrix2D& matrix, bool) {
  if (!m_visible || isCollapsed()) return;
  const CRect shown = shownRectangle();
  if (shown.isEmpty()) return;
  CMatrix2D world = matrix;
  applyLocalTransform(world);
  // The pixels drawing covers: the floor of the transformed outer pixel centres, as prepare
  // places the picture.
  const CCornerBounds corners = transformedPixelCentres(world, static_cast<float>(shown.getWidth()),
                                                        static_cast<float>(shown.getHeight()));
  if (!corners.isFinite()) return;
  SBounds bounds;
  bounds.minX = std::floor(corners.minX);
  bounds.minY = std::floor(corners.minY);
  bounds.maxX = std::floor(corners.maxX);
  bounds.maxY = std::floor(corners.maxY);
  list.push_back(bounds);
}

void CLayer::updateWorldMatrix() {
  CDisplayObject::updateWorldMatrix();
  m_inverseWorld = m_worldMatrix;
  m_inverseWorld.invert();
}

bool CLayer::preparedPictureFits(const CMatrix2D& matrix, std::uint32_t flags) {
  ISurface* target = m_renderer ? m_renderer->getRenderTarget() : nullptr;
  const std::int32_t targetWidth = target ? target->getWidth() : 0;
  const std::int32_t targetHeight = target ? target->getHeight() : 0;
  const bool sameTarget =
      targetWidth == m_preparedTargetWidth && targetHeight == m_preparedTargetHeight;
  if (!m_preparedValid || !sameTarget || (flags & kChangeLinear)) return false;
  if (matrix.equals(m_preparedMatrix)) return true;
  // A whole-pixel move of a picture that lay wholly on the target moves the picture; the
  // resampled pixels would be the same.
  const float dx = matrix.tx - m_preparedMatrix.tx;
  const float dy = matrix.ty - m_preparedMatrix.ty;
  if (!m_prepared.surface || m_prepared.surface == m_surface || !m_preparedUnclipped ||
      !matrix.equalsLinear(m_preparedMatrix) || !isWholeShift(dx) || !isWholeShift(dy))
    return false;
  const std::int64_t left = m_prepared.left + static_cast<std::int64_t>(dx);
  const std::int64_t top = m_prepared.top + static_cast<std::int64_t>(dy);
  if (left < 0 || top < 0 || left + m_prepared.surface->getWidth() > targetWidth ||
      top + m_prepared.surface->getHeight() > targetHeight)
    return false;
  m_prepared.left = static_cast<std::int32_t>(left);
  m_prepared.top = static_cast<std::int32_t>(top);
  m_preparedMatrix.tx = matrix.tx;
  m_preparedMatrix.ty = matrix.ty;
  return true;
}

void CLayer::prepare(const CMatrix2D& matrix, std::uint32_t flags, bool force) {
  if (!force && preparedPictureFits(matrix, flags)) return;
  ISurface* target = m_renderer ? m_renderer->getRenderTarget() : nullptr;
  const std::int32_t targetWidth = target ? target->getWidth() : 0;
  const std::int32_t targetHeight = target ? target->getHeight() : 0;
  m_prepared = prepareImage(m_surface, m_mask.get(), m_clip, matrix, targetWidth, targetHeight);
  m_preparedValid = true;
  m_preparedMatrix = matrix;
  m_preparedTargetWidth = targetWidth;
  m_preparedTargetHeight = targetHeight;
  // Whether the resampled picture is the whole transformed image: its size is the unclipped
  // rectangle of the transformed pixel centres.
  m_preparedUnclipped = false;
  if (m_prepared.surface && m_prepared.surface != m_surface) {
    const CRect shown = shownRectangle();
    const CCornerBounds bounds = transformedPixelCentres(
        matrix, static_cast<float>(shown.getWidth()), static_cast<float>(shown.getHeight()));
    const float minX = bounds.minX, minY = bounds.minY, maxX = bounds.maxX, maxY = bounds.maxY;
    m_preparedUnclipped = std::floor(minX) == static_cast<float>(m_prepared.left) &&
                          std::floor(minY) == static_cast<float>(m_prepared.top) &&
                          std::floor(maxX) - std::floor(minX) + 1 ==
                              static_cast<float>(m_prepared.surface->getWidth()) &&
                          std::floor(maxY) - std::floor(minY) + 1 ==
                              static_cast<float>(m_prepared.surface->getHeight());
  }
}

void CLayer::onDraw(const CMatrix2D& worldMatrix, float alpha, std::uint32_t flags) {
  if (!m_surface || !m_renderer) return;
  ISurface* target = m_renderer->getRenderTarget();
  if (!target) return;
  // The software path applies the key while blitting, so there is nothing to bake in.
  m_flags &= ~kChangeColorKey;
  const bool changed =
      (flags & kChangeLinear) || !m_drawnValid || !worldMatrix.equals(m_drawnMatrix) ||
      target->getWidth() != m_drawnTargetWidth || target->getHeight() != m_drawnTargetHeight;
  const bool changedBefore = m_changedLastDraw;
  m_changedLastDraw = changed;
  m_drawnMatrix = worldMatrix;
  m_drawnValid = true;
  m_drawnTargetWidth = target->getWidth();
  m_drawnTargetHeight = target->getHeight();
  if (!preparedPictureFits(worldMatrix, flags)) {
    // A picture that changes in two draws running is likely to change in the next as well:
    // it is drawn straight from the image, row by row, instead of being prepared into a
    // surface that the next frame throws away. The plain routines always prepare.
    if (changed && changedBefore && activeSimdLevel() != SimdLevel::kNone) {
      target->beginDraw();
      const bool drawn =
          drawTransformedImage(*target, *m_surface, m_mask.get(), m_clip, worldMatrix, m_layerMode,
                               alpha, m_colorKey, m_workers);
      target->endDraw();
      if (drawn) {
        m_prepared = CPreparedImage();
        m_preparedValid = false;
        return;
      }
    }
    prepare(worldMatrix, flags, true);
  }
  if (!m_prepared.surface) return;
  target->beginDraw();
  drawPreparedImage(*target, m_prepared, m_layerMode, alpha, m_colorKey);
  target->endDraw();
}

bool CLayer::hitTestPoint(const CMatrix2D& inverse, float x, float y) const {
  if (!m_surface) return false;
  float u, v;
  inverse.transformPoint(x, y, u, v);
  if (!std::isfinite(u) || !std::isfinite(v)) return false;
  const double pu = std::floor(static_cast<double>(u));
  const double pv = std::floor(static_cast<double>(v));
  // The shown part is the clip intersected with the image, so a clip larger than the image
  // never reads outside it.
  const CRect shown = shownRectangle();
  if (pu < 0 || pv < 0 || pu >= shown.getWidth() || pv >= shown.getHeight()) return false;
  const CPoint point(static_cast<std::int32_t>(pu) + shown.getLeft(),
                     static_cast<std::int32_t>(pv) + shown.getTop());
  m_surface->lock();
  const std::int64_t pixel = m_surface->getPixel(point);
  m_surface->unlock();
  if (pixel < 0) return false;
  // A Gray8 pixel is one byte and has no alpha: it counts as 0.
  const std::int32_t alpha =
      m_surface->getFormat() == Gray8 ? 0 : static_cast<std::int32_t>((pixel >> 24) & 0xFF);
  return alpha >= m_clickableThreshold;
}

bool CLayer::hitTest(std::int32_t x, std::int32_t y) const {
  return hitTestPoint(m_inverseWorld, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
}

bool CLayer::hitTestMouse() {
  if (!m_input) return false;
  if (!m_inputInverseValid || !m_inputWorldMatrix.equals(m_inputInverseOf)) {
    m_inputInverseOf = m_inputWorldMatrix;
    m_inputInverse = m_inputWorldMatrix;
    m_inputInverse.invert();
    m_inputInverseValid = true;
  }
  // The pixel centre under the mouse, taken from logical coordinates into the space the pass's
  // matrices map into, then back through the layer's own transform.
  float x, y;
  m_input->screenMatrix().transformPoint(static_cast<float>(m_input->mouseX()) + 0.5f,
                                         static_cast<float>(m_input->mouseY()) + 0.5f, x, y);
  return hitTestPoint(m_inputInverse, x, y);
}

// --- Input -----------------------------------------------------------------------------------

bool CLayer::eventActive(std::int32_t kind) const {
  return !m_handlers[kind].name.empty() && m_enabled[kind];
}

void CLayer::fireEvent(std::int32_t kind) {
  if (!m_input || !eventActive(kind)) return;
  // Click and rollover without penetration run once per frame: the first layer the pass meets
  // is the topmost one. The other events always run.
  const bool oncePerFrame =
      (kind == kLayerEventClick || kind == kLayerEventRollover) && !m_penetration[kind];
  // A copy: the handler may replace this layer's handlers while it is posted.
  const CScriptBlock record = m_handlers[kind];
  m_input->postLayerEvent(kind, oncePerFrame, record);
}

void CLayer::onInput(const CMatrix2D&, float, std::uint32_t) {
  if (!m_input) return;
  if (!m_draggable && !eventActive(kLayerEventClick) && !eventActive(kLayerEventRollover) &&
      !eventActive(kLayerEventRollout))
    return;
  const bool hit = hitTestMouse();
  if (hit && !m_draggable && m_input->primaryPressed()) fireEvent(kLayerEventClick);
  if (hit && !m_hovering) fireEvent(kLayerEventRollover);
  if (!hit && m_hovering) fireEvent(kLayerEventRollout);
  if (m_draggable) {
    if (isDragging())
      followDrag();
    else if (hit && m_input->primaryPressed())
      updateDrag();
  }
  m_hovering = hit;
}

void CLayer::followDrag() {
  const std::int64_t left =
      std::int64_t{m_dragStartLeft} + (std::int64_t{m_input->mouseX()} - m_dragOriginX);
  const std::int64_t top =
      std::int64_t{m_dragStartTop} + (std::int64_t{m_input->mouseY()} - m_dragOriginY);
  const auto clamp = [](std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
  };
  // The position changes at once; the change bits make the next draw (and the next input
  // pass) rebuild the world matrix from it.
  setLeft(clamp(left));
  setTop(clamp(top));
  if (!m_input->primaryDown()) {
    fireEvent(kLayerEventDragOut);
    m_dragging = false;
    m_dragOriginX = -1;
    m_dragOriginY = -1;
  } else {
    fireEvent(kLayerEventDrag);
  }
}

void CLayer::updateDrag() {
  if (!m_draggable || !m_input) return;
  fireEvent(kLayerEventDragIn);
  m_dragOriginX = m_input->mouseX();
  m_dragOriginY = m_input->mouseY();
  m_dragStartLeft = m_left;
  m_dragStartTop = m_top;
  m_dragging = true;
}

void CLayer::setVisible(bool value) {
  if (value && !m_visible && !m_handlers[kLayerEventRollout].name.empty())
    m_hovering = hitTestMouse();
  CDisplayObject::setVisible(value);
}

LayerFactory softwareLayerFactory(IGraphicsRenderer* renderer) {
  auto* software = dynamic_cast<CGdiRenderer*>(renderer);
  CRowWorkers* workers = software ? &software->rowWorkers() : nullptr;
  return [renderer, workers]() -> std::shared_ptr<ILayer> {
    return std::make_shared<CLayer>(renderer, workers);
  };
}

}  // namespace velmora
