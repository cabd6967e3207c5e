// CFrameStats: how many frames a window run drew and how evenly, for measuring a game's
// smoothness as a player sees it. The runner records every frame (drawn or skipped for being
// late) with the wall clock's time; the report is one line on standard error.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace velmora {

class CFrameStats {
 public:
  // A frame ran at `nowMs` (wall clock); `drawn` is false when it was skipped for being late.
  void record(std::uint64_t nowMs, bool drawn);

  std::uint32_t frames() const { return m_frames; }
  std::uint32_t drawn() const { return m_drawn; }

  // "velmora: drew D of N frames; between drawn frames: median M ms, 95th percentile P ms,
  // longest L ms" (the intervals part only when two frames were drawn).
  void report(std::FILE* out) const;

 private:
  std::uint32_t m_frames = 0;
  std::uint32_t m_drawn = 0;
  bool m_anyDrawn = false;
  std::uint64_t m_lastDrawnMs = 0;
  std::vector<std::uint32_t> m_intervalsMs;
};

}  // namespace velmora
