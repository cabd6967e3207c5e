// The easing curves. Each curve keeps the exact branches of the classic easing equations, and the
// constants are the single-precision values the engine has always used, written out as the
// doubles they become, so saved games and recorded scenes move to the same integers.
#include "display/easing.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace velmora {

namespace {

constexpr double kBackOvershoot = 1.7015800476074219;        // 1.70158f
constexpr double kBackInOutFactor = 1.524999976158142;       // 1.525f
constexpr double kElasticPeriod = 0.30000001192092896;       // 0.3f
constexpr double kElasticInOutPeriod = 0.45000001788139343;  // one unit above 0.45f
constexpr double kHalfPi = 1.5707963705062866;               // (float)(pi / 2)
constexpr double kPi = 3.1415927410125732;                   // (float)pi
constexpr double kTwoPi = 6.2831854820251465;                // (float)(2 pi)
// Breakpoints on r = t / d that split bounceOut into four parabolic arcs; each centre constant is
// the vertex that its arc subtracts from r before squaring.
constexpr double kBounceEdge1 = 0.3636363744735718;          // 0.36363637f
constexpr double kBounceEdge2 = 0.7272727489471436;          // 0.72727275f
constexpr double kBounceEdge3 = 0.9090909361839294;          // 0.90909094f
constexpr double kBounceCentre2 = 0.5454545617103577;        // 0.54545456f
constexpr double kBounceCentre3 = 0.8181818127632141;        // 0.8181818f
constexpr double kBounceCentre4 = 0.9545454382896423;        // 0.95454544f

// Indexed by EEasing, so the order must follow the enum; easingType never matches index 0, and
// easingName falls back to it.
const char* const kEasingNames[kEasingCount] = {
    "linear",           "easein_quad",     "easeout_quad",      "easeinout_quad", "easein_cubic",
    "easeout_cubic",    "easeinout_cubic", "easein_quart",      "easeout_quart",  "easeinout_quart",
    "easein_quint",     "easeout_quint",   "easeinout_quint",   "easein_expo",    "easeout_expo",
    "easeinout_expo",   "easein_circ",     "easeout_circ",      "easeinout_circ", "easein_sine",
    "easeout_sine",     "easeinout_sine",  "easein_back",       "easeout_back",   "easeinout_back",
    "easein_elastic",   "easeout_elastic", "easeinout_elastic", "easein_bounce",  "easeout_bounce",
    "easeinout_bounce",
};

// Piecewise parabolas in r = t / d. At t = d, r minus kBounceCentre4 is about 0.0455, its scaled
// square is about 0.0156, and adding 0.984375 brings the arc to about 1, so the result is about b
// + c.
double bounceOut(double t, double b, double c, double d) {
  double r = t / d;
  if (r < kBounceEdge1) return b + c * (7.5625 * r * r);
  if (r < kBounceEdge2) {
    r -= kBounceCentre2;
    return b + c * (7.5625 * r * r + 0.75);
  }
  if (r < kBounceEdge3) {
    r -= kBounceCentre3;
    return b + c * (7.5625 * r * r + 0.9375);
  }
  r -= kBounceCentre4;
  return b + c * (7.5625 * r * r + 0.984375);
}

// Runs the out curve backwards in time and flips it: t = 0 gives b + c - bounceOut(d), about b,
// and t = d gives b + c - bounceOut(0) = b + c.
double bounceIn(double t, double b, double c, double d) {
  return b + c - bounceOut(d - t, 0, c, d);
}

}  // namespace

// An exact, case-sensitive match against the table, so a name written in another case falls
// through to linear.
std::int32_t easingType(const std::string& name) {
  // "linear" is not a name scripts use, but it maps to 0 like every unknown text.
  for (std::int32_t type = 1; type < kEasingCount; ++type) {
    if (name == kEasingNames[type]) return type;
  }
  return kEaseLinear;
}

const char* easingName(std::int32_t type) {
  // Negative types and types from kEasingCount up index nothing in the table, so they report the
  // linear name.
  if (type < 0 || type >= kEasingCount) return kEasingNames[kEaseLinear];
  return kEasingNames[type];
}

double ease(std::int32_t type, double t, double b, double c, double d) {
  // Every curve divides by the duration; a movement without one is already at its end.
  if (!(d > 0)) return b + c;
  // u is the elapsed fraction, w = u - 1 is that fraction shifted so that the out curves end at 0,
  // and v counts half durations, so the in-out curves pick their half by v < 1.
  const double u = t / d;
  const double w = u - 1;
  double v = t / (d / 2);
  switch (type) {
    case kEaseInQuad:
      return b + c * u * u;
    case kEaseOutQuad:
      return b - c * u * (u - 2);
    case kEaseInOutQuad:
      if (v < 1) return b + c / 2 * v * v;
      // Example: t = 750, d = 1000, b = 0, c = 100 gives v = 1.5, then 0.5, and 0 - 50 * (0.5 *
      // -1.5 - 1) = 87.5.
      v -= 1;
      return b - c / 2 * (v * (v - 2) - 1);
    case kEaseInCubic:
      return b + c * u * u * u;
    case kEaseOutCubic:
      return b + c * (w * w * w + 1);
    case kEaseInOutCubic:
      if (v < 1) return b + c / 2 * v * v * v;
      v -= 2;
      return b + c / 2 * (v * v * v + 2);
    case kEaseInQuart:
      return b + c * u * u * u * u;
    case kEaseOutQuart:
      return b - c * (w * w * w * w - 1);
    case kEaseInOutQuart:
      if (v < 1) return b + c / 2 * v * v * v * v;
      v -= 2;
      return b - c / 2 * (v * v * v * v - 2);
    case kEaseInQuint:
      return b + c * u * u * u * u * u;
    case kEaseOutQuint:
      return b + c * (w * w * w * w * w + 1);
    case kEaseInOutQuint:
      if (v < 1) return b + c / 2 * v * v * v * v * v;
      v -= 2;
      return b + c / 2 * (v * v * v * v * v + 2);
    case kEaseInExpo:
      // 2^(10(u-1)) is about 0.001 at u = 0, not 0, so the start value is returned exactly; the
      // out and in-out expo curves guard their ends the same way.
      if (t == 0) return b;
      return b + c * std::pow(2.0, 10 * (u - 1));
    case kEaseOutExpo:
      if (t == d) return b + c;
      return b + c * (1 - std::pow(2.0, -10 * u));
    case kEaseInOutExpo:
      if (t == 0) return b;
      if (t == d) return b + c;
      if (v < 1) return b + c / 2 * std::pow(2.0, 10 * (v - 1));
      return b + c / 2 * (2 - std::pow(2.0, -10 * (v - 1)));
    case kEaseInCirc:
      // For u outside 0..1 the root is taken of a negative number and gives NaN, which
      // truncateEased writes as 0.
      return b - c * (std::sqrt(1 - u * u) - 1);
    case kEaseOutCirc:
      return b + c * std::sqrt(1 - w * w);
    case kEaseInOutCirc:
      if (v < 1) return b - c / 2 * (std::sqrt(1 - v * v) - 1);
      v -= 2;
      return b + c / 2 * (std::sqrt(1 - v * v) + 1);
    case kEaseInSine:
      return b + c - c * std::cos(u * kHalfPi);
    case kEaseOutSine:
      return b + c * std::sin(u * kHalfPi);
    case kEaseInOutSine:
      return b - c / 2 * (std::cos(kPi * t / d) - 1);
    case kEaseInBack:
      return b + c * u * u * ((kBackOvershoot + 1) * u - kBackOvershoot);
    case kEaseOutBack:
      return b + c * (w * w * ((kBackOvershoot + 1) * w + kBackOvershoot) + 1);
    case kEaseInOutBack: {
      const double s = kBackOvershoot * kBackInOutFactor;
      if (v < 1) return b + c / 2 * (v * v * ((s + 1) * v - s));
      v -= 2;
      return b + c / 2 * (v * v * ((s + 1) * v + s) + 2);
    }
    case kEaseInElastic: {
      if (t == 0) return b;
      if (u == 1) return b + c;
      const double p = kElasticPeriod * d;
      // p is the oscillation period as a share of the duration and s is a quarter of it. At u = 1
      // the sine's argument is -pi/2, so the formula would give b + c; the early return gives it
      // exactly.
      const double s = p / 4;
      return b - c * std::pow(2.0, 10 * (u - 1)) * std::sin(((u - 1) * d - s) * kTwoPi / p);
    }
    case kEaseOutElastic: {
      if (t == 0) return b;
      if (u == 1) return b + c;
      const double p = kElasticPeriod * d;
      const double s = p / 4;
      return b + c + c * std::pow(2.0, -10 * u) * std::sin((u * d - s) * kTwoPi / p);
    }
    case kEaseInOutElastic: {
      if (t == 0) return b;
      // v counts half durations, so v == 2 is the end; k = v - 1 runs from -1 to 1 and selects the
      // rising half or the settling half.
      if (v == 2) return b + c;
      const double p = kElasticInOutPeriod * d;
      const double s = p / 4;
      const double k = v - 1;
      if (v < 1) return b - 0.5 * c * std::pow(2.0, 10 * k) * std::sin((k * d - s) * kTwoPi / p);
      return b + c + 0.5 * c * std::pow(2.0, -10 * k) * std::sin((k * d - s) * kTwoPi / p);
    }
    case kEaseInBounce:
      return bounceIn(t, b, c, d);
    case kEaseOutBounce:
      return bounceOut(t, b, c, d);
    case kEaseInOutBounce:
      // Each half runs a whole bounce at double speed and half height. At t = d / 2 the second
      // branch gives b + 0.5 * bounceOut(0) + c / 2 = b + c / 2.
      if (t < d / 2) return b + 0.5 * bounceIn(2 * t, 0, c, d);
      return b + 0.5 * bounceOut(2 * t - d, 0, c, d) + c / 2;
    default:
      // Linear for kEaseLinear and for any type outside the table: t = 500 of d = 1000, from 0 by
      // 100, gives 50.
      return b + t * (c / d);
  }
}

std::int32_t truncateEased(double value) {
  // Converting a double outside the int32 range is undefined, and the overshooting curves can
  // leave it for values near the ends of the range.
  if (std::isnan(value)) return 0;
  // 2147483647.0 and -2147483648.0 are exact doubles, so every value strictly between them
  // converts within range, while 2147483647.5 clamps to the maximum.
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  // Truncates toward zero: -3.9 becomes -3 and 3.9 becomes 3.
  return static_cast<std::int32_t>(value);
}

}  // namespace velmora
