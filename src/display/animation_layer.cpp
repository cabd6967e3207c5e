#include "display/animation_layer.h"

namespace velmora {

void CAnimationLayer::restart(const std::shared_ptr<CDisplayObject>& frame) {
  m_startTime = m_clock ? m_clock() : 0;
  m_frames.clear();
  m_frames[0] = frame;
}

void CAnimationLayer::addFrame(const std::shared_ptr<CDisplayObject>& frame, std::uint32_t time) {
  m_frames[time] = frame;
}

std::shared_ptr<CDisplayObject> CAnimationLayer::frameAt(std::uint32_t now,
                                                         std::uint32_t& start) const {
  // Unsigned: a clock that wrapped still gives the time since the start.
  std::uint32_t elapsed = now - start;
  std::uint32_t previous = 0;
  for (const auto& [key, frame] : m_frames) {
    if (elapsed < key) {
      auto shown = m_frames.find(previous);
      return shown != m_frames.end() ? shown->second : nullptr;
    }
    if (!frame) {
      if (key == 0) {
        // A loop of no length would start over for ever within one draw: the animation stands
        // on its last frame instead.
        for (auto it = m_frames.rbegin(); it != m_frames.rend(); ++it)
          if (it->second) return it->second;
        return nullptr;
      }
      // Whole loops at once: the walk again then ends before the marker.
      start += elapsed - elapsed % key;
      return frameAt(now, start);
    }
    previous = key;
  }
  // Past the last key without a loop marker: the animation has ended and shows nothing.
  return nullptr;
}

std::shared_ptr<CDisplayObject> CAnimationLayer::currentFrame() {
  return frameAt(m_clock ? m_clock() : 0, m_startTime);
}

std::uint32_t CAnimationLayer::getFlags() const {
  std::uint32_t start = m_startTime;
  const std::shared_ptr<CDisplayObject> frame = frameAt(m_clock ? m_clock() : 0, start);
  return frame.get() != m_drawnFrame ? m_flags | kChangeLinear : m_flags;
}

void CAnimationLayer::onDraw(const CMatrix2D& worldMatrix, float alpha, std::uint32_t) {
  const std::shared_ptr<CDisplayObject> frame = currentFrame();
  m_drawnFrame = frame.get();
  if (frame) frame->drawPass(worldMatrix, alpha);
}

std::int32_t CAnimationLayer::getRight() const {
  auto first = m_frames.find(0);
  return first != m_frames.end() && first->second ? first->second->getRight() : 0;
}

std::int32_t CAnimationLayer::getBottom() const {
  auto first = m_frames.find(0);
  return first != m_frames.end() && first->second ? first->second->getBottom() : 0;
}

std::shared_ptr<IDisplayObject> CAnimationLayer::clone(bool copyValues) const {
  auto copy = std::make_shared<CAnimationLayer>(m_clock);
  if (copyValues) {
    copy->copyPropertiesFrom(*this);
    copy->m_frames = m_frames;
    copy->m_startTime = m_startTime;
  }
  return copy;
}

void CAnimationLayer::collectBounds(std::vector<SBounds>& list, const CMatrix2D& matrix,
                                    bool back) {
  if (!m_visible || isCollapsed()) return;
  // Every frame may show in turn, so the boxes of all of them.
  CMatrix2D world = matrix;
  applyLocalTransform(world);
  for (const auto& [key, frame] : m_frames)
    if (frame) frame->collectBounds(list, world, back);
}

}  // namespace velmora
