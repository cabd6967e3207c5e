// The one decimal reader of the engine: tag parameters, ini values and line-tag switches all
// read integers the way the C library's atoi does, without its undefined behaviour.
#pragma once

#include <cstdint>
#include <string_view>

namespace velmora {

// Leading white space, an optional sign, then decimal digits; anything else ends the number
// and a text without digits is 0. Values beyond the 32-bit range are clamped to it.
std::int32_t decimalValue(std::string_view text);

}  // namespace velmora
