// The easing curves against the classic equations written out again here, with the constants
// taken from their single-precision literals, at sampled moments of rising and falling moves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "display/easing.h"

namespace velmora {
namespace {

using Curve = std::function<double(double t, double b, double c, double d)>;

// The constants are the single-precision literals widened to double, so the reference curves carry
// the same rounding as float constants; the exact double value of pi, for one, differs from
// 3.1415927f by far more than the 1e-9 relative tolerance used below.
const double kS = static_cast<double>(1.70158f);
const double kPiHalf = static_cast<double>(1.5707964f);
const double kPi = static_cast<double>(3.1415927f);
const double kTwoPi = static_cast<double>(6.2831855f);

// r = t / d is split into four bands at about 4/11, 8/11 and 10/11, and each band is the parabola
// 7.5625 r² centred on its band plus 0, 0.75, 0.9375 or 0.984375. For t 500 of 1000: the second
// band gives r - 0.54545456 ≈ -0.04545, squared times 7.5625 ≈ 0.015625, plus 0.75 gives 0.765625,
// so 76 for a move of 100.
double expectedBounceOut(double t, double b, double c, double d) {
  double r = t / d;
  if (r < static_cast<double>(0.36363637f)) return b + c * 7.5625 * r * r;
  if (r < static_cast<double>(0.72727275f)) {
    r -= static_cast<double>(0.54545456f);
    return b + c * (7.5625 * r * r + 0.75);
  }
  if (r < static_cast<double>(0.90909094f)) {
    r -= static_cast<double>(0.8181818f);
    return b + c * (7.5625 * r * r + 0.9375);
  }
  r -= static_cast<double>(0.95454544f);
  return b + c * (7.5625 * r * r + 0.984375);
}

// Bounce-in mirrors bounce-out in time and value: c minus the out curve at d - t. At t 500 of 1000
// that is 100 - 76.5625, truncated to 23.
double expectedBounceIn(double t, double b, double c, double d) {
  return b + c - expectedBounceOut(d - t, 0, c, d);
}

// The sine is shifted by a quarter period, so at x = 0 it is sin(-π/2) = -1. This is why
// easein_elastic, whose u reaches 0 at t = d, lands exactly on b + c.
double elasticSine(double x, double d, double period) {
  const double p = period * d;
  return std::sin((x * d - p / 4) * kTwoPi / p);
}

// Pairs a curve name with its reference equation; all equations take elapsed time t, start b,
// change c and duration d.
struct SCurveCase {
  std::string name;
  Curve curve;
};

// Entry i must be the curve of easing type i, because the tests index this table by type and
// compare its name with easingName(type).
const SCurveCase kCurves[] = {
    {"linear", [](double t, double b, double c, double d) { return b + t * (c / d); }},
    {"easein_quad",
     [](double t, double b, double c, double d) { return b + c * std::pow(t / d, 2); }},
    {"easeout_quad",
     [](double t, double b, double c, double d) { return b - c * (t / d) * (t / d - 2); }},
    {"easeinout_quad",
     [](double t, double b, double c, double d) {
       // v runs from 0 to 2. The first half climbs to half the change, and the second half is an
       // ease-out of v - 1 added on top of it.
       double v = t / (d / 2);
       if (v < 1) return b + c / 2 * v * v;
       v -= 1;
       return b - c / 2 * (v * (v - 2) - 1);
     }},
    {"easein_cubic",
     [](double t, double b, double c, double d) { return b + c * std::pow(t / d, 3); }},
    {"easeout_cubic",
     [](double t, double b, double c, double d) { return b + c * (std::pow(t / d - 1, 3) + 1); }},
    {"easeinout_cubic",
     [](double t, double b, double c, double d) {
       // The same split at v = 1 as the quad case. The second branch cubes v - 2 (from -1 to 0)
       // and adds 2, so it meets c at t = d.
       double v = 2 * t / d;
       return v < 1 ? b + c / 2 * std::pow(v, 3) : b + c / 2 * (std::pow(v - 2, 3) + 2);
     }},
    {"easein_quart",
     [](double t, double b, double c, double d) { return b + c * std::pow(t / d, 4); }},
    {"easeout_quart",
     [](double t, double b, double c, double d) { return b - c * (std::pow(t / d - 1, 4) - 1); }},
    {"easeinout_quart",
     [](double t, double b, double c, double d) {
       double v = 2 * t / d;
       return v < 1 ? b + c / 2 * std::pow(v, 4) : b - c / 2 * (std::pow(v - 2, 4) - 2);
     }},
    {"easein_quint",
     [](double t, double b, double c, double d) { return b + c * std::pow(t / d, 5); }},
    {"easeout_quint",
     [](double t, double b, double c, double d) { return b + c * (std::pow(t / d - 1, 5) + 1); }},
    {"easeinout_quint",
     [](double t, double b, double c, double d) {
       double v = 2 * t / d;
       return v < 1 ? b + c / 2 * std::pow(v, 5) : b + c / 2 * (std::pow(v - 2, 5) + 2);
     }},
    {"easein_expo", [](double t, double b, double c,
                       double d) { return t == 0 ? b : b + c * std::exp2(10 * (t / d - 1)); }},
    {"easeout_expo",
     [](double t, double b, double c, double d) {
       // The end is pinned because 1 - 2^-10 would stop just short of b + c.
       return t == d ? b + c : b + c * (1 - std::exp2(-10 * t / d));
     }},
    {"easeinout_expo",
     [](double t, double b, double c, double d) {
       // Both ends are pinned: the exponential alone would give b + c/2048 at t = 0 and fall short
       // of b + c at t = d.
       if (t == 0) return b;
       if (t == d) return b + c;
       double v = 2 * t / d;
       return v < 1 ? b + c / 2 * std::exp2(10 * (v - 1))
                    : b + c / 2 * (2 - std::exp2(-10 * (v - 1)));
     }},
    {"easein_circ", [](double t, double b, double c,
                       double d) { return b - c * (std::sqrt(1 - std::pow(t / d, 2)) - 1); }},
    {"easeout_circ", [](double t, double b, double c,
                        double d) { return b + c * std::sqrt(1 - std::pow(t / d - 1, 2)); }},
    {"easeinout_circ",
     [](double t, double b, double c, double d) {
       double v = 2 * t / d;
       return v < 1 ? b - c / 2 * (std::sqrt(1 - v * v) - 1)
                    : b + c / 2 * (std::sqrt(1 - (v - 2) * (v - 2)) + 1);
     }},
    {"easein_sine",
     [](double t, double b, double c, double d) { return b + c - c * std::cos(t / d * kPiHalf); }},
    {"easeout_sine",
     [](double t, double b, double c, double d) { return b + c * std::sin(t / d * kPiHalf); }},
    {"easeinout_sine", [](double t, double b, double c,
                          double d) { return b - c / 2 * (std::cos(kPi * t / d) - 1); }},
    {"easein_back",
     [](double t, double b, double c, double d) {
       // u²((s + 1)u - s) dips below zero before it rises. At u = 0.5: 0.25 × (1.35079 - 1.70158)
       // ≈ -0.0877, so -8 after truncation toward zero.
       double u = t / d;
       return b + c * u * u * ((kS + 1) * u - kS);
     }},
    {"easeout_back",
     [](double t, double b, double c, double d) {
       double w = t / d - 1;
       return b + c * (w * w * ((kS + 1) * w + kS) + 1);
     }},
    {"easeinout_back",
     [](double t, double b, double c, double d) {
       // The in-out overshoot is 1.70158f scaled by 1.525f, both widened from float like the other
       // constants.
       double s = kS * static_cast<double>(1.525f);
       double v = 2 * t / d;
       if (v < 1) return b + c / 2 * (v * v * ((s + 1) * v - s));
       v -= 2;
       return b + c / 2 * (v * v * ((s + 1) * v + s) + 2);
     }},
    {"easein_elastic",
     [](double t, double b, double c, double d) {
       // t = 0 returns b directly, since 2^-10 times the sine would not be zero. u then runs from
       // -1 to 0.
       if (t == 0) return b;
       double u = t / d - 1;
       return b - c * std::exp2(10 * u) * elasticSine(u, d, static_cast<double>(0.3f));
     }},
    {"easeout_elastic",
     [](double t, double b, double c, double d) {
       if (t == 0) return b;
       double u = t / d;
       return b + c + c * std::exp2(-10 * u) * elasticSine(u, d, static_cast<double>(0.3f));
     }},
    {"easeinout_elastic",
     [](double t, double b, double c, double d) {
       if (t == 0) return b;
       // The in-out period is one single-precision step above 0.45f.
       double period = static_cast<double>(std::nextafter(0.45f, 1.0f));
       // k runs from -1 to 1. Negative k is the damped swing into the middle, and positive k is
       // the swing out of it, each at half amplitude.
       double k = 2 * t / d - 1;
       if (k < 0) return b - 0.5 * c * std::exp2(10 * k) * elasticSine(k, d, period);
       return b + c + 0.5 * c * std::exp2(-10 * k) * elasticSine(k, d, period);
     }},
    {"easein_bounce", expectedBounceIn},
    {"easeout_bounce", expectedBounceOut},
    {"easeinout_bounce",
     [](double t, double b, double c, double d) {
       // The first half is bounce-in played at double speed and halved; the second half is
       // bounce-out shifted up by c/2. At t = d/2 the second branch gives bounceOut(0) = 0, so b +
       // 50 for a change of 100.
       if (t < d / 2) return b + 0.5 * expectedBounceIn(2 * t, 0, c, d);
       return b + 0.5 * expectedBounceOut(2 * t - d, 0, c, d) + c / 2;
     }},
};

// Name lookup is exact: a different case or a trailing space falls back to linear. Type 0 is left
// out of the reverse check because linear is also what unknown text gives.
TEST(Easing, NamesMapToTheirTypesAndUnknownTextIsLinear) {
  for (std::int32_t type = 0; type < kEasingCount; ++type) {
    EXPECT_EQ(kCurves[type].name, easingName(type));
    if (type > 0) {
      EXPECT_EQ(type, easingType(kCurves[type].name));
    }
  }
  EXPECT_EQ(kEaseOutBounce, easingType("easeout_bounce"));
  EXPECT_EQ(kEaseLinear, easingType(""));
  EXPECT_EQ(kEaseLinear, easingType("EaseOut_Bounce"));
  EXPECT_EQ(kEaseLinear, easingType("easeout_bounce "));
}

TEST(Easing, EveryCurveFollowsItsEquationAtSampledMoments) {
  // The moments straddle 500, where the in-out curves switch branch, and sit near the bounce band
  // edges (363 and 909). The duration of 997 makes t non-integer, and the moves cover a negative
  // start and a falling change.
  const double moments[] = {0, 1, 90, 137, 250, 333, 363, 499, 500, 501, 640, 750, 909, 960, 999};
  struct SMove {
    double from, change, duration;
  };
  const SMove moves[] = {{0, 100, 1000}, {-50, 230, 1000}, {400, -300, 1000}, {7, 1000, 997}};
  for (std::int32_t type = 0; type < kEasingCount; ++type) {
    for (const SMove& move : moves) {
      for (double moment : moments) {
        const double t = moment * move.duration / 1000;
        const double expected = kCurves[type].curve(t, move.from, move.change, move.duration);
        const double actual = ease(type, t, move.from, move.change, move.duration);
        EXPECT_NEAR(expected, actual, 1e-9 * (1 + std::fabs(expected)))
            << kCurves[type].name << " t=" << t << " from=" << move.from;
      }
    }
  }
}

// Values are passed through truncateEased, so they are cut toward zero, as -8.77 becomes -8 for
// easein_back.
TEST(Easing, KnownValuesOfAMoveFromZeroToHundred) {
  struct SCase {
    std::int32_t type;
    double t;
    std::int32_t value;
  } const cases[] = {
      {kEaseOutBounce, 500, 76},   {kEaseInQuad, 500, 25},    {kEaseOutQuad, 500, 75},
      {kEaseInOutQuad, 250, 12},   {kEaseInOutQuad, 750, 87}, {kEaseInCubic, 500, 12},
      {kEaseInOutSine, 500, 50},   {kEaseInExpo, 0, 0},       {kEaseOutExpo, 1000, 100},
      {kEaseInBack, 500, -8},      {kEaseOutBack, 500, 108},  {kEaseInOutElastic, 1000, 100},
      {kEaseInElastic, 1000, 100}, {kEaseInBounce, 500, 23},  {kEaseInOutBounce, 500, 50},
  };
  for (const SCase& item : cases) {
    EXPECT_EQ(item.value, truncateEased(ease(item.type, item.t, 0, 100, 1000)))
        << easingName(item.type) << " t=" << item.t;
  }
}

// A duration of zero or less skips the curve and returns b + c, here 10 + 32, whatever t is.
TEST(Easing, ZeroOrNegativeDurationGivesTheEndValue) {
  for (std::int32_t type = 0; type < kEasingCount; ++type) {
    EXPECT_EQ(42.0, ease(type, 0, 10, 32, 0)) << easingName(type);
    EXPECT_EQ(42.0, ease(type, 5, 10, 32, -100)) << easingName(type);
  }
}

// truncateEased cuts toward zero, clamps to the int32 range at both ends, and turns NaN into 0.
TEST(Easing, WrittenValuesTruncateTowardZeroAndStayInRange) {
  EXPECT_EQ(-2, truncateEased(-2.7));
  EXPECT_EQ(2, truncateEased(2.7));
  EXPECT_EQ(0, truncateEased(-0.99));
  EXPECT_EQ(2147483647, truncateEased(3e9));
  EXPECT_EQ(-2147483647 - 1, truncateEased(-3e9));
  EXPECT_EQ(0, truncateEased(std::nan("")));
}

}  // namespace
}  // namespace velmora
