/*
 * Implements the CRect edge setters, the hit test and intersection. Each computes in 64 bits and
 * narrows by clamping, so edges near the 32-bit limits saturate instead of wrapping. The setters
 * keep the inclusive-edge rule right = left + width - 1, and intersect() works with exclusive ends
 * (left + width), which it turns back into a width.
 */
#include "graphics/rect.h"

#include <algorithm>

namespace velmora {

namespace {

// Sizes and edges are computed in 64 bits and then narrowed; a rectangle a script can describe
// stays within 32 bits, and one that does not is clamped instead of wrapping.
std::int32_t narrow(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

void CRect::setLeft(std::int32_t x, bool keepWidth) {
  // Example: left 10, width 5 (right 14); setLeft(12) makes the width 14 - 12 + 1 = 3, and right
  // stays 14.
  if (!keepWidth) m_width = narrow(static_cast<std::int64_t>(getRight()) - x + 1);
  m_left = x;
}

void CRect::setTop(std::int32_t y, bool keepHeight) {
  if (!keepHeight) m_height = narrow(static_cast<std::int64_t>(getBottom()) - y + 1);
  m_top = y;
}

void CRect::setRight(std::int32_t x, bool keepWidth) {
  // Example: left 10, width 5; setRight(20, true) gives left 20 - 5 + 1 = 16, while setRight(20)
  // gives width 20 - 10 + 1 = 11.
  if (keepWidth)
    m_left = narrow(static_cast<std::int64_t>(x) - m_width + 1);
  else
    m_width = narrow(static_cast<std::int64_t>(x) - m_left + 1);
}

void CRect::setBottom(std::int32_t y, bool keepHeight) {
  if (keepHeight)
    m_top = narrow(static_cast<std::int64_t>(y) - m_height + 1);
  else
    m_height = narrow(static_cast<std::int64_t>(y) - m_top + 1);
}

bool CRect::contains(std::int32_t x, std::int32_t y) const {
  // The right and bottom tests use exclusive ends, so x == left + width is outside.
  return !isEmpty() && x >= m_left && y >= m_top &&
         static_cast<std::int64_t>(x) < static_cast<std::int64_t>(m_left) + m_width &&
         static_cast<std::int64_t>(y) < static_cast<std::int64_t>(m_top) + m_height;
}

CRect CRect::intersect(const CRect& other) const {
  if (isEmpty() || other.isEmpty()) return CRect();
  const std::int64_t left = std::max<std::int64_t>(m_left, other.m_left);
  const std::int64_t top = std::max<std::int64_t>(m_top, other.m_top);
  // The ends are exclusive. Example: (0,0,10,10) with (5,5,10,10) gives left 5 and right min(10,
  // 15) = 10, so the width is 5.
  const std::int64_t right =
      std::min<std::int64_t>(static_cast<std::int64_t>(m_left) + m_width,
                             static_cast<std::int64_t>(other.m_left) + other.m_width);
  const std::int64_t bottom =
      std::min<std::int64_t>(static_cast<std::int64_t>(m_top) + m_height,
                             static_cast<std::int64_t>(other.m_top) + other.m_height);
  // Touching or separate rectangles give a zero or negative span and return the default 0x0
  // rectangle.
  if (right <= left || bottom <= top) return CRect();
  return CRect(narrow(left), narrow(top), narrow(right - left), narrow(bottom - top));
}

}  // namespace velmora
