// CFps: the frame-rate limiter. Once per frame, pace() waits until the frame is due and tells
// whether the frame is late (updated but not drawn). Times are counted in 1/1024 ms so that the
// period of a 60 Hz frame (17066 units) keeps most of its fraction; they are kept in 64 bits,
// where a 32-bit count of 1/1024 ms would wrap after about 70 minutes.
#pragma once

#include <cstdint>

namespace velmora {

class IClock;

class CFps {
 public:
  // One millisecond in the limiter's units.
  static constexpr std::int64_t kUnitsPerMs = 1024;
  // More than this many units since the last frame restarts pacing instead of catching up.
  static constexpr std::int64_t kRestartAfter = 1023999;

  // A rate of 0 means 60 frames per second.
  explicit CFps(IClock& clock, std::uint32_t rate = 60);

  void setRate(std::uint32_t rate);
  std::uint32_t rate() const { return m_rate; }
  // 1024000 / rate, integer division: 17066 at 60.
  std::int64_t period() const { return m_period; }

  // Paces the current frame: waits through the clock when the frame is early, marks it late
  // when it is behind, and records the millisecond time handed to the engine as frame time.
  void pace();

  // This frame is behind schedule: it is updated but not drawn.
  bool late() const { return m_late; }

  // Free-running frames are not paced at all (set while the engine skips).
  void setFreeRunning(bool freeRunning) { m_freeRunning = freeRunning; }
  bool freeRunning() const { return m_freeRunning; }

  // The millisecond time read by the last pacing step: the frame time of this frame.
  std::uint64_t frameTimeMs() const { return m_frameTimeMs; }

  // Internal state, exposed for diagnostics and tests.
  std::int64_t lastFrameTime() const { return m_lastFrameTime; }
  std::int64_t carry() const { return m_carry; }

 private:
  // Reads the clock, remembers the millisecond value and returns it in 1/1024 ms.
  std::int64_t readTime();
  void restart(std::int64_t now);

  IClock& m_clock;
  std::uint32_t m_rate = 60;
  std::int64_t m_period = 0;
  std::int64_t m_lastFrameTime = 0;
  // Whether a frame time is remembered. A clock may read 0, so the time itself cannot tell.
  bool m_started = false;
  std::int64_t m_carry = 0;
  bool m_late = false;
  bool m_freeRunning = false;
  std::uint64_t m_frameTimeMs = 0;
};

}  // namespace velmora
