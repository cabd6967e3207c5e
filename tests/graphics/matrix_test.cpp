// CMatrix2D: post-multiplied operations, snapping to exact zero, inversion.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/matrix.h"

namespace velmora {
namespace {

constexpr float kPi = 3.1415927f;

TEST(Matrix, OperationsPostMultiply) {
  CMatrix2D m;
  m.translate(10, 20);
  m.scale(2, 3);
  float x, y;
  m.transformPoint(1, 1, x, y);  // scaled first, then moved
  EXPECT_FLOAT_EQ(x, 12);
  EXPECT_FLOAT_EQ(y, 23);
  m.translate(1, 1);  // in scaled units
  EXPECT_FLOAT_EQ(m.tx, 12);
  EXPECT_FLOAT_EQ(m.ty, 23);
}

TEST(Matrix, RotationTurnsClockwiseAndSnaps) {
  CMatrix2D m;
  m.rotate(kPi / 2);
  // cos(pi/2) in float is about -4.4e-8: below 2^-23, so it snaps to exactly 0.
  EXPECT_EQ(m.a, 0.0f);
  EXPECT_EQ(m.d, 0.0f);
  EXPECT_TRUE(m.hasLinearPart());
  float x, y;
  m.transformPoint(1, 0, x, y);  // x axis turns onto the y axis (down): clockwise on screen
  EXPECT_FLOAT_EQ(x, 0);
  EXPECT_FLOAT_EQ(y, 1);

  CMatrix2D still;
  still.translate(5, 5);
  still.rotate(0);
  EXPECT_FALSE(still.hasLinearPart());

  // A full turn in steps lands back on an exact pure translation only through snapping.
  CMatrix2D quarter;
  quarter.rotate(kPi / 2);
  quarter.rotate(-kPi / 2);
  EXPECT_EQ(quarter.b, 0.0f);
  EXPECT_EQ(quarter.c, 0.0f);
}

TEST(Matrix, TinyTranslationSnapsToZero) {
  CMatrix2D m;
  m.translate(1e-8f, -1e-8f);
  EXPECT_EQ(m.tx, 0.0f);
  EXPECT_EQ(m.ty, 0.0f);
  m.translate(2e-7f, 0);
  EXPECT_NE(m.tx, 0.0f);
}

TEST(Matrix, InvertAndEquality) {
  CMatrix2D m;
  m.translate(30, -7);
  m.rotate(0.5f);
  m.scale(2, 0.5f);
  CMatrix2D inverse = m;
  inverse.invert();
  float x, y, bx, by;
  m.transformPoint(3, 4, x, y);
  inverse.transformPoint(x, y, bx, by);
  EXPECT_NEAR(bx, 3, 1e-4);
  EXPECT_NEAR(by, 4, 1e-4);

  CMatrix2D singular;
  singular.scale(0, 1);
  CMatrix2D copy = singular;
  singular.invert();
  EXPECT_TRUE(singular.equals(copy));

  CMatrix2D moved = m;
  moved.tx += 1;
  EXPECT_FALSE(moved.equals(m));
  EXPECT_TRUE(moved.equalsLinear(m));
}

}  // namespace
}  // namespace velmora
