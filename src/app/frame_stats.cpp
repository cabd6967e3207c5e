/*
 * Counts every frame and keeps the gap between each pair of consecutive drawn frames; the report
 * reads its figures by index from a sorted copy of those gaps.
 */
#include "app/frame_stats.h"

#include <algorithm>

namespace velmora {

void CFrameStats::record(std::uint64_t nowMs, bool drawn) {
  ++m_frames;
  if (!drawn) return;
  ++m_drawn;
  if (m_anyDrawn) m_intervalsMs.push_back(static_cast<std::uint32_t>(nowMs - m_lastDrawnMs));
  m_anyDrawn = true;
  m_lastDrawnMs = nowMs;
}

void CFrameStats::report(std::FILE* out) const {
  std::fprintf(out, "velmora: drew %u of %u frames", m_drawn, m_frames);
  if (!m_intervalsMs.empty()) {
    std::vector<std::uint32_t> sorted = m_intervalsMs;
    std::sort(sorted.begin(), sorted.end());
    // With 21 intervals, last is 20: the median is sorted[10] and the 95th percentile sorted[20 ×
    // 95 / 100] = sorted[19].
    const std::size_t last = sorted.size() - 1;
    std::fprintf(out, "; between drawn frames: median %u ms, 95th percentile %u ms, longest %u ms",
                 sorted[last / 2], sorted[last * 95 / 100], sorted[last]);
  }
  std::fprintf(out, "\n");
}

}  // namespace velmora
