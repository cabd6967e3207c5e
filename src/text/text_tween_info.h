// One step of a text reveal or hide effect (an item of the "in", "out", "show" and "hide"
// transition lists the `scetween` tag builds): which property of every character (or of every
// block) moves, by how much, for how long, and how the start is delayed from one character to
// the next.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

// Targets of a transition item.
constexpr std::int32_t kTextTweenLeft = 0;
constexpr std::int32_t kTextTweenTop = 1;
constexpr std::int32_t kTextTweenAlpha = 2;
constexpr std::int32_t kTextTweenXScale = 3;
constexpr std::int32_t kTextTweenYScale = 4;
constexpr std::int32_t kTextTweenRotate = 5;
constexpr std::int32_t kTextTweenNone = 6;

// The easing number of an item whose `ease` was not given; it runs linear.
constexpr std::int32_t kTextTweenEaseUnset = 31;

struct CTextTweenInfo {
  std::int32_t target = kTextTweenNone;
  bool entire = false;  // move whole blocks (the entire* forms) instead of characters
  std::int32_t ease = kTextTweenEaseUnset;
  std::int32_t diff = 0;     // added to the target value (scales in 16.16)
  std::int32_t time = 0;     // ms, duration of each tween
  std::int32_t delay = 0;    // ms per reveal ordinal
  bool randomdelay = false;  // use the shuffled ordinals
  std::int32_t loop = 0;     // yoyo count of each tween made from the item
  bool out = false;          // from the value to value + diff (else from value + diff to the value)

  bool operator==(const CTextTweenInfo&) const = default;
};

// A transition list, applied in order.
using CTextTweenList = std::vector<CTextTweenInfo>;

}  // namespace velmora
