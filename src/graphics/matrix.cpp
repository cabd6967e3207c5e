/*
 * Applies CMatrix2D's operations in place on its six elements. Each operation first computes every
 * new element from the old ones into locals and only then assigns, because the formulas read
 * elements that the others overwrite. translate, scale, rotate and invert end with snap();
 * multiply does not, so its products can keep tiny nonzero residues.
 */
#include "graphics/matrix.h"

#include <cmath>

namespace velmora {

namespace {

void snapElement(float& value) {
  if (std::fabs(value) < CMatrix2D::kEpsilon) value = 0.0f;
}

// The tolerance is absolute, not relative: near 1000, adjacent floats are about 6e-5 apart, so
// only identical values count as close there.
bool close(float x, float y) {
  return std::fabs(x - y) < CMatrix2D::kEpsilon;
}

}  // namespace

void CMatrix2D::snap() {
  snapElement(a);
  snapElement(b);
  snapElement(tx);
  snapElement(c);
  snapElement(d);
  snapElement(ty);
}

// The offset passes through the linear part first: after scale(2, 2), translate(5, 0) adds 10 to
// tx.
void CMatrix2D::translate(float x, float y) {
  tx += a * x + b * y;
  ty += c * x + d * y;
  snap();
}

void CMatrix2D::scale(float sx, float sy) {
  a *= sx;
  b *= sy;
  c *= sx;
  d *= sy;
  snap();
}

// Right-multiplies by [cos -sin; sin cos]. Starting from the identity, pi/2 gives b = -1 and c = 1
// after snapping, which maps (1, 0) to (0, 1).
void CMatrix2D::rotate(float radians) {
  const float s = std::sin(radians);
  const float k = std::cos(radians);
  const float na = a * k + b * s;
  const float nb = b * k - a * s;
  const float nc = c * k + d * s;
  const float nd = d * k - c * s;
  a = na;
  b = nb;
  c = nc;
  d = nd;
  snap();
}

void CMatrix2D::transformPoint(float x, float y, float& outX, float& outY) const {
  outX = a * x + b * y + tx;
  outY = c * x + d * y + ty;
}

bool CMatrix2D::equals(const CMatrix2D& other) const {
  return equalsLinear(other) && close(tx, other.tx) && close(ty, other.ty);
}

bool CMatrix2D::equalsLinear(const CMatrix2D& other) const {
  return close(a, other.a) && close(b, other.b) && close(c, other.c) && close(d, other.d);
}

// Only an exactly zero determinant is refused. A nearly singular matrix inverts to very large
// elements.
void CMatrix2D::invert() {
  const float det = a * d - b * c;
  if (det == 0.0f) return;
  const float na = d / det;
  const float nb = -b / det;
  const float nc = -c / det;
  const float nd = a / det;
  const float ntx = (b * ty - d * tx) / det;
  const float nty = (c * tx - a * ty) / det;
  a = na;
  b = nb;
  c = nc;
  d = nd;
  tx = ntx;
  ty = nty;
  snap();
}

void CMatrix2D::multiply(const CMatrix2D& other) {
  const float na = a * other.a + b * other.c;
  const float nb = a * other.b + b * other.d;
  const float ntx = a * other.tx + b * other.ty + tx;
  const float nc = c * other.a + d * other.c;
  const float nd = c * other.b + d * other.d;
  const float nty = c * other.tx + d * other.ty + ty;
  a = na;
  b = nb;
  tx = ntx;
  c = nc;
  d = nd;
  ty = nty;
}

}  // namespace velmora
