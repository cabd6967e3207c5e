// CSoundTween: the linear movement of a gain or a pan over time, on the same schedule as the
// display's tweens: the first frame after it starts fixes its start time and writes the start
// value; each later frame writes from + (to − from) × elapsed / duration, truncated; the last
// writes the end value and runs the completion.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace velmora {

class CSoundTween {
 public:
  using Setter = std::function<void(std::int32_t)>;
  using Completion = std::function<void()>;

  CSoundTween(std::int32_t from, std::int32_t to, std::int32_t duration, Setter setter,
              Completion completion = nullptr)
      : m_from(from),
        m_to(to),
        m_duration(duration),
        m_setter(std::move(setter)),
        m_completion(std::move(completion)) {}

  // Advances to the frame time `now` (ms); true once the tween has ended.
  bool update(std::int64_t now) {
    if (m_startTime < 0) m_startTime = now;
    if (now <= m_startTime) {
      m_setter(m_from);
      return false;
    }
    if (now >= m_startTime + m_duration) {
      m_setter(m_to);
      if (m_completion) {
        const Completion completion = std::move(m_completion);
        m_completion = nullptr;
        completion();
      }
      return true;
    }
    const double value = m_from + static_cast<double>(m_to - m_from) *
                                      static_cast<double>(now - m_startTime) / m_duration;
    m_setter(static_cast<std::int32_t>(value));
    return false;
  }

 private:
  std::int32_t m_from;
  std::int32_t m_to;
  std::int32_t m_duration;
  std::int64_t m_startTime = -1;
  Setter m_setter;
  Completion m_completion;
};

}  // namespace velmora
