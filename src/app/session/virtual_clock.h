// CVirtualClock: the headless run's time. Frames are numbered from 1, and frame n runs at
// 1000 + floor(n * 1000 / 60) ms, so every run of the same game and session sees the same times.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace velmora {

// 2026-01-01 00:00:00 UTC in seconds since 1970: the wall-clock time of virtual time 0, so the
// dates and times a game reads repeat from run to run.
inline constexpr std::int64_t kVirtualEpoch = 1767225600;

class CVirtualClock : public IClock {
 public:
  // The time at which frame `frame` runs.
  static std::uint64_t frameTime(std::uint64_t frame);

  // Moves the clock to the start of a frame.
  void setFrame(std::uint64_t frame) { m_now = frameTime(frame); }

  std::uint64_t now() override { return m_now; }
  // Nothing waits in a headless run: sleeping only moves the time on.
  void sleep(std::uint32_t milliseconds) override { m_now += milliseconds; }

 private:
  std::uint64_t m_now = frameTime(1);
};

}  // namespace velmora
