// CSdlClock: the wall clock of a windowed run, SDL's millisecond tick count. SDL_Delay sleeps in
// whole milliseconds, as the frame limiter expects.
#pragma once

#include "platform/clock.h"

namespace velmora {

class CSdlClock : public IClock {
 public:
  std::uint64_t now() override;
  void sleep(std::uint32_t milliseconds) override;
};

}  // namespace velmora
