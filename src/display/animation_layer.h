// CAnimationLayer: a frame animation. It shows one of its frames (image layers with their own
// properties, drawn inside the animation's transform) chosen by the time since the animation
// was started. An empty entry is the loop marker: reaching its time starts the animation over.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "display/display_object.h"

namespace velmora {

class CAnimationLayer : public CDisplayObject {
 public:
  // Time key in milliseconds since the start -> frame, or null for the loop marker.
  using FrameMap = std::map<std::uint32_t, std::shared_ptr<CDisplayObject>>;
  // The engine clock in milliseconds, read when the animation starts and on every draw.
  using Clock = std::function<std::uint32_t()>;

  explicit CAnimationLayer(Clock clock) : m_clock(std::move(clock)) {}

  // Starts over now with `frame` as the only frame, under key 0.
  virtual void restart(const std::shared_ptr<CDisplayObject>& frame);
  // Puts `frame` (null: the loop marker) under `time`, replacing what was there.
  virtual void addFrame(const std::shared_ptr<CDisplayObject>& frame, std::uint32_t time);
  virtual const FrameMap& getFrames() const { return m_frames; }
  std::uint32_t startTime() const { return m_startTime; }

  // The frame to show now, or null. Passing a loop marker moves the start time on by whole
  // loops, so the frame after a long pause is the elapsed time modulo the loop time.
  std::shared_ptr<CDisplayObject> currentFrame();

  // The change bits, with kChangeLinear while the frame to show now is not the one drawn last,
  // so that a group drawn as one picture draws the animation's new frame.
  std::uint32_t getFlags() const override;

  // IDisplayObject: the right and bottom of the frame under key 0.
  std::int32_t getRight() const override;
  std::int32_t getBottom() const override;
  // With copyValues the properties, the start time and the same frame objects.
  std::shared_ptr<IDisplayObject> clone(bool copyValues) const override;
  void collectBounds(std::vector<SBounds>& list, const CMatrix2D& matrix, bool back) override;

  // Animations take no mouse input.
  void onInput(const CMatrix2D&, float, std::uint32_t) override {}
  void onDraw(const CMatrix2D& worldMatrix, float alpha, std::uint32_t flags) override;

 private:
  Clock m_clock;
  FrameMap m_frames;
  std::uint32_t m_startTime = 0;
  // The frame the last draw showed (compared only, never dereferenced).
  const CDisplayObject* m_drawnFrame = nullptr;

  // The frame to show at `now` for an animation started at `start`; `start` moves on by the
  // whole loops passed.
  std::shared_ptr<CDisplayObject> frameAt(std::uint32_t now, std::uint32_t& start) const;
};

}  // namespace velmora
