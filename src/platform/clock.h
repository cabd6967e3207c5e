// IClock: the one way the engine and the frame loop read time. The window backend reads the
// system's monotonic timer; the headless backend hands out a virtual time that advances exactly
// one sixtieth of a second per frame, so headless runs are frame-exact and repeatable.
#pragma once

#include <cstdint>

namespace velmora {

class IClock {
 public:
  virtual ~IClock() = default;

  // A monotonic count of milliseconds. It is 64 bits wide so that no caller has to deal with
  // the wrap of a 32-bit timer after about 49 days.
  virtual std::uint64_t now() = 0;

  // Waits for whole milliseconds. A virtual clock advances its time instead of waiting.
  virtual void sleep(std::uint32_t milliseconds) = 0;
};

// A clock that stands still at 0 and never waits.
class CNullClock : public IClock {
 public:
  std::uint64_t now() override { return 0; }
  void sleep(std::uint32_t /*milliseconds*/) override {}
};

}  // namespace velmora
