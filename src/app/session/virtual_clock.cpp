#include "app/session/virtual_clock.h"

namespace velmora {

std::uint64_t CVirtualClock::frameTime(std::uint64_t frame) {
  // Split the product so that it cannot overflow for any frame number.
  return 1000 + (frame / 60) * 1000 + (frame % 60) * 1000 / 60;
}

}  // namespace velmora
