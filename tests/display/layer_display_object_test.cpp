// Display object properties: which setters mark which change bits, the rotation range, and the
// local transform's order (anchor, mirror, scale, rotate, back, position).
#include <gtest/gtest.h>

#include <functional>

#include "display/display_object.h"
#include "display/layer.h"
#include "display/layer_set.h"
#include "display/renderer_host.h"
#include "display/velmora_layer.h"

namespace velmora {
namespace {

struct SetterCase {
  const char* name;
  std::function<void(CDisplayObject&)> change;
  std::uint32_t bits;
};

TEST(LayerDisplayObject, SettersMarkTheirChangeBitsOnlyOnRealChange) {
  const SetterCase cases[] = {
      {"left", [](CDisplayObject& o) { o.setLeft(5); }, kChangeMatrix},
      {"top", [](CDisplayObject& o) { o.setTop(-5); }, kChangeMatrix},
      {"anchorx", [](CDisplayObject& o) { o.setAnchorX(3); }, kChangeMatrix},
      {"anchory", [](CDisplayObject& o) { o.setAnchorY(3); }, kChangeMatrix},
      {"xscale", [](CDisplayObject& o) { o.setXScale(2 * kScaleOne); }, kChangeInitial},
      {"yscale", [](CDisplayObject& o) { o.setYScale(1); }, kChangeInitial},
      {"rotate", [](CDisplayObject& o) { o.setRotate(90); }, kChangeInitial},
      {"reversex", [](CDisplayObject& o) { o.setReverseX(true); }, kChangeInitial},
      {"reversey", [](CDisplayObject& o) { o.setReverseY(true); }, kChangeInitial},
      {"clip", [](CDisplayObject& o) { o.setClip(CRect(0, 0, 4, 4)); }, kChangeLinear},
      {"layermode 3", [](CDisplayObject& o) { o.setLayerMode(3); }, kChangeColorKey},
      {"layermode 1", [](CDisplayObject& o) { o.setLayerMode(1); }, 0},
      {"alpha", [](CDisplayObject& o) { o.setAlpha(10); }, 0},
      {"visible", [](CDisplayObject& o) { o.setVisible(false); }, 0},
      // The same values as the defaults change nothing.
      {"same left", [](CDisplayObject& o) { o.setLeft(0); }, 0},
      {"same scale", [](CDisplayObject& o) { o.setXScale(kScaleOne); }, 0},
      {"same rotate 360", [](CDisplayObject& o) { o.setRotate(360); }, 0},
      {"same clip", [](CDisplayObject& o) { o.setClip(CRect()); }, 0},
  };
  for (const SetterCase& c : cases) {
    CDisplayObject object;
    object.clearChanged(~0u);
    c.change(object);
    EXPECT_EQ(object.getFlags(), c.bits) << c.name;
    // Setting the same value again marks nothing new.
    object.clearChanged(~0u);
    c.change(object);
    EXPECT_EQ(object.getFlags(), 0u) << c.name << " again";
  }
}

TEST(LayerDisplayObject, RotationKeepsItsSignModulo360) {
  const std::int32_t cases[][2] = {{370, 10}, {-30, -30}, {-370, -10}, {720, 0}, {359, 359}};
  for (const auto& c : cases) {
    CDisplayObject object;
    object.setRotate(c[0]);
    EXPECT_EQ(object.getRotate(), c[1]) << c[0];
  }
}

TEST(LayerDisplayObject, LocalTransformTurnsAboutTheAnchorThenMoves) {
  CDisplayObject object;
  object.setLeft(100);
  object.setTop(50);
  object.setAnchorX(10);
  object.setAnchorY(20);
  object.setRotate(90);
  object.setXScale(2 * kScaleOne);
  object.setReverseY(true);
  CMatrix2D matrix;
  object.applyLocalTransform(matrix);
  // The point (11, 20): one pixel right of the anchor. Mirrored in y it stays; scaled it is two
  // pixels right; turned 90 degrees clockwise it is two pixels below the anchor.
  float x, y;
  matrix.transformPoint(11, 20, x, y);
  EXPECT_FLOAT_EQ(x, 110);
  EXPECT_FLOAT_EQ(y, 72);
  // One pixel below the anchor: mirrored to above, turned to the right of it.
  matrix.transformPoint(10, 21, x, y);
  EXPECT_FLOAT_EQ(x, 111);
  EXPECT_FLOAT_EQ(y, 70);
}

}  // namespace
}  // namespace velmora
