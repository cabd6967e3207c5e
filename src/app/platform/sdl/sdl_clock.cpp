#include "app/platform/sdl/sdl_clock.h"

#include <SDL.h>

namespace velmora {

std::uint64_t CSdlClock::now() {
  // The 64-bit count never wraps, so the limiter's arithmetic never sees a jump backwards.
  return SDL_GetTicks64();
}

void CSdlClock::sleep(std::uint32_t milliseconds) {
  SDL_Delay(milliseconds);
}

}  // namespace velmora
