#include "display/display_object.h"

namespace velmora {

namespace {

// The value of pi the rotation uses.
constexpr float kPi = 3.1415927f;

// The smallest alpha that still draws: 2^-23.
constexpr float kMinimumAlpha = 1.1920929e-7f;

}  // namespace

void CDisplayObject::applyLocalTransform(CMatrix2D& matrix) const {
  matrix.translate(static_cast<float>(m_left), static_cast<float>(m_top));
  matrix.translate(static_cast<float>(m_anchorX), static_cast<float>(m_anchorY));
  matrix.rotate(static_cast<float>(m_rotate) * kPi / 180.0f);
  matrix.scale(static_cast<float>(m_xScale) / 65536.0f, static_cast<float>(m_yScale) / 65536.0f);
  if (m_reverseX) matrix.scale(-1.0f, 1.0f);
  if (m_reverseY) matrix.scale(1.0f, -1.0f);
  matrix.translate(static_cast<float>(-m_anchorX), static_cast<float>(-m_anchorY));
}

void CDisplayObject::render(const CMatrix2D& parentMatrix, float parentAlpha, bool drawPass) {
  // An object scaled to nothing (or mirrored through a negative scale) is skipped entirely.
  if (isCollapsed()) return;
  if (!drawPass) {
    // The input pass keeps its own matrices and leaves the change bits to drawing.
    if (m_inputMatrixStale || !parentMatrix.equals(m_inputParentMatrix)) {
      m_inputParentMatrix = parentMatrix;
      m_inputWorldMatrix = parentMatrix;
      applyLocalTransform(m_inputWorldMatrix);
      m_inputMatrixStale = false;
    }
    if (!m_visible) return;
    onInput(m_inputWorldMatrix, static_cast<float>(m_alpha) * parentAlpha / 255.0f, m_flags);
    return;
  }
  if (!parentMatrix.equals(m_parentMatrix)) {
    // A parent that only moved keeps the prepared picture; any other change makes it again.
    m_flags |=
        parentMatrix.equalsLinear(m_parentMatrix) ? kChangeMatrix : kChangeMatrix | kChangeLinear;
    m_parentMatrix = parentMatrix;
  }
  if (m_flags & kChangeMatrix) {
    updateWorldMatrix();
    m_flags &= ~kChangeMatrix;
  }
  if (!m_visible) return;
  const float alpha = static_cast<float>(m_alpha) * parentAlpha / 255.0f;
  if (alpha >= kMinimumAlpha) {
    onDraw(m_worldMatrix, alpha, m_flags);
    m_flags &= ~kChangeLinear;
  }
}

void CDisplayObject::updateWorldMatrix() {
  m_worldMatrix = m_parentMatrix;
  applyLocalTransform(m_worldMatrix);
}

void CDisplayObject::onInput(const CMatrix2D&, float, std::uint32_t) {}

void CDisplayObject::onDraw(const CMatrix2D&, float, std::uint32_t) {}

std::shared_ptr<IDisplayObject> CDisplayObject::clone(bool copyValues) const {
  auto copy = std::make_shared<CDisplayObject>();
  if (copyValues) copy->copyPropertiesFrom(*this);
  return copy;
}

void CDisplayObject::setLeft(std::int32_t value) {
  if (value == m_left) return;
  m_left = value;
  markChanged(kChangeMatrix);
}

void CDisplayObject::setTop(std::int32_t value) {
  if (value == m_top) return;
  m_top = value;
  markChanged(kChangeMatrix);
}

void CDisplayObject::setAnchorX(std::int32_t value) {
  if (value == m_anchorX) return;
  m_anchorX = value;
  markChanged(kChangeMatrix);
}

void CDisplayObject::setAnchorY(std::int32_t value) {
  if (value == m_anchorY) return;
  m_anchorY = value;
  markChanged(kChangeMatrix);
}

void CDisplayObject::setXScale(std::int32_t value) {
  if (value == m_xScale) return;
  m_xScale = value;
  markChanged(kChangeMatrix | kChangeLinear);
}

void CDisplayObject::setYScale(std::int32_t value) {
  if (value == m_yScale) return;
  m_yScale = value;
  markChanged(kChangeMatrix | kChangeLinear);
}

void CDisplayObject::setRotate(std::int32_t value) {
  // The remainder keeps the sign of the value, so -30 stays -30 and 370 becomes 10.
  value %= 360;
  if (value == m_rotate) return;
  m_rotate = value;
  markChanged(kChangeMatrix | kChangeLinear);
}

void CDisplayObject::setReverseX(bool value) {
  if (value == m_reverseX) return;
  m_reverseX = value;
  markChanged(kChangeMatrix | kChangeLinear);
}

void CDisplayObject::setReverseY(bool value) {
  if (value == m_reverseY) return;
  m_reverseY = value;
  markChanged(kChangeMatrix | kChangeLinear);
}

void CDisplayObject::setClip(const CRect& value) {
  if (value == m_clip) return;
  m_clip = value;
  m_flags |= kChangeLinear;
}

void CDisplayObject::setLayerMode(std::int32_t value) {
  // Switching to the transparent-colour mode makes the key be applied again.
  if (value == 3 && m_layerMode != 3) m_flags |= kChangeColorKey;
  m_layerMode = value;
}

}  // namespace velmora
