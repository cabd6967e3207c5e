// Per-mille volumes and pans as the sound device takes them: hundredths of a decibel.
#pragma once

#include <cstdint>

namespace velmora {

// 1000 and above: 0; 1 to 999: 2000 × log10(v / 1000) rounded; 0 and below: -10000.
std::int32_t volumeToMillibels(std::int32_t perMille);
// -1000 full left (-10000) … 1000 full right (10000); the attenuation of the other side.
std::int32_t panToMillibels(std::int32_t perMille);
// The linear factor of an attenuation in hundredths of a decibel: 10^(mB / 2000).
double millibelsToGain(std::int32_t millibels);

}  // namespace velmora
