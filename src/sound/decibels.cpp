/*
 * Converts per-mille volumes and pans to hundredths of a decibel, and those back to a linear gain.
 */
#include "sound/decibels.h"

#include <cmath>

namespace velmora {

std::int32_t volumeToMillibels(std::int32_t v) {
  if (v >= 1000) return 0;
  if (v <= 0) return -10000;
  // Example: v = 500 gives log10(0.5) × 2000 ≈ -602.06; adding 0.5 and flooring gives -602.
  return static_cast<std::int32_t>(std::floor(std::log10(v / 1000.0) * 20 * 100 + 0.5));
}

std::int32_t panToMillibels(std::int32_t p) {
  if (p >= 1000) return 10000;
  if (p <= -1000) return -10000;
  if (p > 0)
    return static_cast<std::int32_t>(
        std::floor(-(std::log10((1000 - p) / 1000.0) * 20 * 100) + 0.5));
  if (p < 0)
    return static_cast<std::int32_t>(std::floor(std::log10((1000 + p) / 1000.0) * 20 * 100 + 0.5));
  return 0;
}

double millibelsToGain(std::int32_t millibels) {
  return std::pow(10.0, millibels / 2000.0);
}

}  // namespace velmora
