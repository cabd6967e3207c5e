// The Shift_JIS lead-byte test shared by every scanner of configuration text and paths: a lead
// byte and the byte after it form one character, so a trail byte such as 0x5C is never taken
// for a "\" separator or escape.
#pragma once

#include <cstdint>

namespace velmora {

inline bool isShiftJisLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace velmora
