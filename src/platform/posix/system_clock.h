// CSystemClock: the machine's monotonic millisecond timer, for runs with a window.
#pragma once

#include "platform/clock.h"

namespace velmora {

class CSystemClock : public IClock {
 public:
  std::uint64_t now() override;
  void sleep(std::uint32_t milliseconds) override;
};

}  // namespace velmora
