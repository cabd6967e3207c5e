// A clock for tests: time moves only when the test or a sleep moves it. A sleep may be told to
// overshoot, as a real one often does.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/clock.h"

namespace velmora {

class CFakeClock : public IClock {
 public:
  explicit CFakeClock(std::uint64_t start) : m_now(start) {}

  std::uint64_t now() override { return m_now; }
  void sleep(std::uint32_t milliseconds) override {
    sleeps.push_back(milliseconds);
    m_now += milliseconds + overshoot;
  }
  void advance(std::uint64_t milliseconds) { m_now += milliseconds; }

  std::vector<std::uint32_t> sleeps;
  std::uint32_t overshoot = 0;

 private:
  std::uint64_t m_now;
};

}  // namespace velmora
