/*
 * Builds an integer tween that moves one property of a display object for a transition item.
 * setterOf picks a writer bound to the object, readTarget reads the property's current value, and
 * delayOf turns the item's reveal ordinal into a start delay. makeTextTween checks the setter
 * first, so an item without a known target yields null before anything is read.
 */
#include "text/text_tween.h"

#include <cmath>
#include <limits>

namespace velmora {

namespace {

std::int32_t readTarget(const IDisplayObject& object, std::int32_t target) {
  switch (target) {
    case kTextTweenLeft:
      return object.getLeft();
    case kTextTweenTop:
      return object.getTop();
    case kTextTweenAlpha:
      return object.getAlpha();
    case kTextTweenXScale:
      return object.getXScale();
    case kTextTweenYScale:
      return object.getYScale();
    case kTextTweenRotate:
      return object.getRotate();
    default:
      // Unknown targets read as 0, but makeTextTween has already returned null for them.
      return 0;
  }
}

// Each lambda keeps a raw pointer to the object, so the object must outlive the tween that calls
// it.
TTween<std::int32_t>::Setter setterOf(IDisplayObject* object, std::int32_t target) {
  switch (target) {
    case kTextTweenLeft:
      return [object](std::int32_t v) { object->setLeft(v); };
    case kTextTweenTop:
      return [object](std::int32_t v) { object->setTop(v); };
    case kTextTweenAlpha:
      return [object](std::int32_t v) { object->setAlpha(v); };
    case kTextTweenXScale:
      return [object](std::int32_t v) { object->setXScale(v); };
    case kTextTweenYScale:
      return [object](std::int32_t v) { object->setYScale(v); };
    case kTextTweenRotate:
      return [object](std::int32_t v) { object->setRotate(v); };
    default:
      return nullptr;
  }
}

// The delay of an ordinal, rounded toward zero and kept in the int32 range.
std::int32_t delayOf(double ordinal, std::int32_t delay) {
  const double value = std::trunc(ordinal * static_cast<double>(delay));
  // Only NaN compares unequal to itself, for example an infinite ordinal times a zero delay.
  if (!(value == value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  // A negative or zero product gives no delay; for example, ordinal 2.5 with delay 40 gives 100,
  // and 1.99 with 10 gives 19.
  if (value <= 0.0) return 0;
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::unique_ptr<TTween<std::int32_t>> makeTextTween(IDisplayObject& object,
                                                    const CTextTweenInfo& info, double ordinal) {
  auto setter = setterOf(&object, info.target);
  if (!setter) return nullptr;
  const double value = readTarget(object, info.target);
  const double moved = value + static_cast<double>(info.diff);
  // With left 100 and diff -20, an "in" item runs from 80 to 100 and an "out" item from 100 to 80.
  const double from = info.out ? value : moved;
  const double to = info.out ? moved : value;
  auto tween = std::make_unique<TTween<std::int32_t>>(std::move(setter), from, to, info.time,
                                                      delayOf(ordinal, info.delay));
  tween->setEase(info.ease);
  tween->setYoyo(info.loop);
  // An "in" item shows the starting state at once, before the first frame advances it.
  if (!info.out) tween->writeFrom();
  return tween;
}

}  // namespace velmora
