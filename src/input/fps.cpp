#include "input/fps.h"

#include "platform/clock.h"

namespace velmora {

CFps::CFps(IClock& clock, std::uint32_t rate) : m_clock(clock) {
  setRate(rate);
}

void CFps::setRate(std::uint32_t rate) {
  m_rate = rate == 0 ? 60 : rate;
  m_period = 1024000 / static_cast<std::int64_t>(m_rate);
}

std::int64_t CFps::readTime() {
  m_frameTimeMs = m_clock.now();
  // A 64-bit millisecond count fits 1/1024 ms units for far longer than any process runs.
  return static_cast<std::int64_t>(m_frameTimeMs) * kUnitsPerMs;
}

void CFps::restart(std::int64_t now) {
  setRate(m_rate);
  m_carry = 0;
  m_late = false;
  m_lastFrameTime = now;
  m_started = true;
}

void CFps::pace() {
  if (m_freeRunning) {
    // Skipping runs frames as fast as they come and draws every one of them.
    readTime();
    m_lastFrameTime = 0;
    m_started = false;
    m_late = false;
    return;
  }

  const std::int64_t now = readTime();
  if (!m_started) {
    m_lastFrameTime = now;
    m_started = true;
    m_late = false;
    return;
  }

  // After a stall of about a second, catching up would only run a burst of undrawn frames.
  if (now - m_lastFrameTime > kRestartAfter) {
    restart(now);
    return;
  }

  const std::int64_t due = m_carry + m_period;
  const std::int64_t remaining = m_lastFrameTime + due - now;
  if (remaining < 0) {
    // Behind schedule: the last-frame time stays, so a run of late frames keeps adding periods
    // until one of them is on time again.
    m_carry = due;
    m_late = true;
    return;
  }
  if (remaining < kUnitsPerMs) {
    m_lastFrameTime = now;
    m_carry = remaining;
    m_late = false;
    return;
  }

  m_clock.sleep(static_cast<std::uint32_t>(remaining / kUnitsPerMs));
  const std::int64_t woke = readTime();
  m_lastFrameTime = woke;
  // What the sleep overshot or fell short of is carried into the next frame.
  m_carry = remaining - (woke - now);
  m_late = false;
}

}  // namespace velmora
