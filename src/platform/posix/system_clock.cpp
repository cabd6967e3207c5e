/*
 * Reads steady_clock in whole milliseconds, which never goes back when the wall clock is changed,
 * and sleeps the calling thread; only differences between now() values carry meaning.
 */
#include "platform/posix/system_clock.h"

#include <chrono>
#include <thread>

namespace velmora {

std::uint64_t CSystemClock::now() {
  const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count());
}

void CSystemClock::sleep(std::uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace velmora
