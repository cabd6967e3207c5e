// CTweenQueue: a sequence of tweens that runs as one.
#include "display/tween.h"

namespace velmora {

bool CTweenQueue::update(std::uint32_t now) {
  if (m_ended) return true;
  m_updating = true;
  while (!m_members.empty()) {
    if (!m_members.front()->update(now)) break;
    // The member's completion may have stopped or finished this queue.
    if (m_ended) break;
    m_members.pop_front();
  }
  m_updating = false;
  if (m_members.empty()) m_ended = true;
  if (m_ended) m_members.clear();
  return m_ended;
}

void CTweenQueue::stop() {
  if (m_ended) return;
  m_ended = true;
  for (auto& member : m_members) member->stop();
  if (!m_updating) m_members.clear();
}

void CTweenQueue::finish() {
  if (m_ended) return;
  m_ended = true;
  for (auto& member : m_members) member->finish();
  if (!m_updating) m_members.clear();
}

}  // namespace velmora
