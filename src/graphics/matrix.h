// CMatrix2D: a 2D affine transform of six floats mapping (x, y) to
// (a*x + b*y + tx, c*x + d*y + ty). Every operation post-multiplies: the new operation applies
// to the point before the existing transform, so a layer builds its matrix outermost first.
// After each operation elements below 2^-23 in magnitude snap to exactly 0; that is what lets an
// unrotated, unscaled layer be recognised as a pure translation and drawn pixel for pixel.
#pragma once

namespace velmora {

class CMatrix2D {
 public:
  // The snapping threshold and the tolerance of equals(): 2^-23.
  static constexpr float kEpsilon = 1.1920929e-7f;

  float a = 1.0f;
  float b = 0.0f;
  float tx = 0.0f;
  float c = 0.0f;
  float d = 1.0f;
  float ty = 0.0f;

  CMatrix2D() = default;
  CMatrix2D(float pa, float pb, float ptx, float pc, float pd, float pty)
      : a(pa), b(pb), tx(ptx), c(pc), d(pd), ty(pty) {}

  void translate(float x, float y);
  void scale(float sx, float sy);
  // Radians; with y pointing down a positive angle turns clockwise on screen.
  void rotate(float radians);
  void transformPoint(float x, float y, float& outX, float& outY) const;
  bool equals(const CMatrix2D& other) const;
  bool equalsLinear(const CMatrix2D& other) const;
  // False only for an exact pure translation (a = d = 1, b = c = 0).
  bool hasLinearPart() const { return !(a == 1.0f && b == 0.0f && c == 0.0f && d == 1.0f); }
  // Leaves a singular matrix (determinant 0) unchanged.
  void invert();
  // this = this x other: the result applies other first, then this.
  void multiply(const CMatrix2D& other);

 private:
  void snap();
};

}  // namespace velmora
