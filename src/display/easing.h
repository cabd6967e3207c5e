// The 31 easing curves shared by layer tweens and text transitions: their numbers, their script
// names, and the eased value at a moment of a movement.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// Easing types; the numbers are part of the script language and of saved games.
enum EEasing : std::int32_t {
  kEaseLinear = 0,
  kEaseInQuad,
  kEaseOutQuad,
  kEaseInOutQuad,
  kEaseInCubic,
  kEaseOutCubic,
  kEaseInOutCubic,
  kEaseInQuart,
  kEaseOutQuart,
  kEaseInOutQuart,
  kEaseInQuint,
  kEaseOutQuint,
  kEaseInOutQuint,
  kEaseInExpo,
  kEaseOutExpo,
  kEaseInOutExpo,
  kEaseInCirc,
  kEaseOutCirc,
  kEaseInOutCirc,
  kEaseInSine,
  kEaseOutSine,
  kEaseInOutSine,
  kEaseInBack,
  kEaseOutBack,
  kEaseInOutBack,
  kEaseInElastic,
  kEaseOutElastic,
  kEaseInOutElastic,
  kEaseInBounce,
  kEaseOutBounce,
  kEaseInOutBounce,
  kEasingCount,
};

// The type named by a script's `ease` text ("easeout_bounce" → 29); any other text is linear.
std::int32_t easingType(const std::string& name);
// The script name of a type ("linear" for 0 and for numbers outside the table).
const char* easingName(std::int32_t type);

// The value of curve `type` at `elapsed` milliseconds of a movement from `from` by `change`
// over `duration` milliseconds. A type outside the table is linear. A duration of zero or less
// gives the end value, from + change, because every curve would divide by it.
double ease(std::int32_t type, double elapsed, double from, double change, double duration);

// The written form of an eased value: truncated toward zero, clamped to the int32 range, and 0
// for a value that is not a number.
std::int32_t truncateEased(double value);

}  // namespace velmora
