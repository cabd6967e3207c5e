// Tweens: objects that move one integer property from a start to an end value over time along an
// easing curve, and sequences of them. The registry (tween_registry.h) owns and advances them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "display/easing.h"

namespace velmora {

class ITween {
 public:
  virtual ~ITween() = default;
  // Advances to the frame time `now` (ms); true when the tween has ended and may be destroyed.
  virtual bool update(std::uint32_t now) = 0;
  // Ends the tween where it is: no further value is written and no completion action runs.
  virtual void stop() = 0;
  // Ends the tween at its final value and runs its completion action.
  virtual void finish() = 0;
};

// Animates one value of type T (the engine uses int32) through a setter.
template <typename T>
class TTween : public ITween {
 public:
  using Setter = std::function<void(T)>;
  using Completion = std::function<void()>;

  TTween(Setter setter, double from, double to, std::int32_t duration, std::int32_t delay)
      : m_from(from), m_to(to), m_duration(duration), m_delay(delay), m_setter(std::move(setter)) {}

  void setEase(std::int32_t ease) { m_ease = ease; }
  // Remaining repetitions (−1 endless) and reversals (−1 endless).
  void setRepeat(std::int32_t repeat) { m_repeat = repeat; }
  void setYoyo(std::int32_t yoyo) { m_yoyo = yoyo; }
  void setCompletion(Completion completion) { m_completion = std::move(completion); }

  std::int32_t ease() const { return m_ease; }
  double from() const { return m_from; }
  double to() const { return m_to; }
  std::int32_t duration() const { return m_duration; }
  std::int32_t delay() const { return m_delay; }
  std::uint32_t startTime() const { return m_startTime; }
  std::uint32_t endTime() const { return m_endTime; }
  std::int32_t repeat() const { return m_repeat; }
  std::int32_t yoyo() const { return m_yoyo; }
  bool reversed() const { return m_reversed; }
  bool ended() const { return m_ended; }

  // Writes `from` before the movement (and during the delay); used by the tag that starts it.
  void writeFrom() { write(m_from); }

  bool update(std::uint32_t now) override {
    if (m_ended) return true;
    // A start time of 0 means "not started yet", so the first frame fixes the schedule.
    if (m_startTime == 0) {
      m_startTime = now + static_cast<std::uint32_t>(m_delay);
      m_endTime = m_startTime + static_cast<std::uint32_t>(m_duration);
    }
    if (now <= m_startTime) {
      write(m_from);
      return false;
    }
    if (now >= m_endTime) {
      if (m_repeat == 0 && m_yoyo == 0) {
        write(m_to);
        end();
        return true;
      }
      restart(now);
    }
    write(velmora::ease(m_ease, static_cast<double>(now - m_startTime), m_from, m_to - m_from,
                        static_cast<double>(m_duration)));
    return false;
  }

  void stop() override { m_ended = true; }

  void finish() override {
    if (m_ended) return;
    // An odd number of reversals still to come leaves the value where it started.
    write(m_yoyo > 0 && m_yoyo % 2 == 1 ? m_from : m_to);
    end();
  }

 private:
  // A repetition or reversal begins where the last one ended, unless the frame came so late that
  // a whole movement was missed: then it begins now instead of in the past.
  void restart(std::uint32_t now) {
    const std::uint32_t overshoot = now - m_endTime;
    m_startTime = overshoot < static_cast<std::uint32_t>(m_duration) ? now - overshoot : now;
    m_endTime = m_startTime + static_cast<std::uint32_t>(m_duration);
    if (m_repeat != 0) {
      if (m_repeat != -1) --m_repeat;
    } else {
      if (m_yoyo != -1) --m_yoyo;
      std::swap(m_from, m_to);
      m_reversed = !m_reversed;
    }
  }

  void write(double value) {
    if (m_setter) m_setter(static_cast<T>(truncateEased(value)));
  }

  // The completion is taken out before it runs, so it runs at most once even when it reaches
  // this tween again (deleting its target stops it, for example).
  void end() {
    m_ended = true;
    Completion completion = std::move(m_completion);
    m_completion = nullptr;
    if (completion) completion();
  }

  std::int32_t m_ease = kEaseLinear;
  double m_from;
  double m_to;
  std::int32_t m_duration;
  std::int32_t m_delay;
  std::uint32_t m_startTime = 0;
  std::uint32_t m_endTime = 0;
  std::int32_t m_repeat = 0;
  std::int32_t m_yoyo = 0;
  bool m_reversed = false;
  Setter m_setter;
  Completion m_completion;
  bool m_ended = false;
};

// Owned tweens run one after another as one tween.
class CTweenQueue : public ITween {
 public:
  void append(std::unique_ptr<ITween> tween) { m_members.push_back(std::move(tween)); }
  bool empty() const { return m_members.empty(); }
  std::size_t size() const { return m_members.size(); }

  // Updates the first member; each member that ends is destroyed and the next one is updated
  // with the same time. An empty queue has ended.
  bool update(std::uint32_t now) override;
  // Stops (finishes) every member in order and destroys them.
  void stop() override;
  void finish() override;

 private:
  std::deque<std::unique_ptr<ITween>> m_members;
  bool m_ended = false;
  // A member's completion may stop or finish this queue while the member is being updated
  // (deleting the target does); the members are then destroyed when that update returns.
  bool m_updating = false;
};

}  // namespace velmora
