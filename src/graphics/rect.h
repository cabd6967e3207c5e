// Points and rectangles in pixel coordinates. A rectangle is stored as left, top, width and
// height; right and bottom are inclusive (right = left + width - 1), so a 1x1 rectangle has
// right == left. Every caller that clips (drawing, prepare, hit tests) goes through intersect().
#pragma once

#include <cstdint>

#include "graphics/size.h"

namespace velmora {

// The point interface carries no operations of its own; it only names the role.
struct IPoint {};

struct CPoint : IPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;

  CPoint() = default;
  CPoint(std::int32_t px, std::int32_t py) : x(px), y(py) {}
  bool operator==(const CPoint& other) const { return x == other.x && y == other.y; }
};

class IRect {
 public:
  virtual ~IRect() = default;
  virtual std::int32_t getLeft() const = 0;
  virtual std::int32_t getTop() const = 0;
  virtual std::int32_t getRight() const = 0;
  virtual std::int32_t getBottom() const = 0;
  // Width times height, in 64 bits so that no rectangle a script can write overflows it.
  virtual std::int64_t getArea() const = 0;
  virtual void setLeft(std::int32_t x, bool keepWidth) = 0;
  virtual void setLeft(std::int32_t x) = 0;
  virtual void setTop(std::int32_t y, bool keepHeight) = 0;
  virtual void setTop(std::int32_t y) = 0;
  virtual void setRight(std::int32_t x, bool keepWidth) = 0;
  virtual void setRight(std::int32_t x) = 0;
  virtual void setBottom(std::int32_t y, bool keepHeight) = 0;
  virtual void setBottom(std::int32_t y) = 0;
  virtual void setWidth(std::int32_t width) = 0;
  virtual void setHeight(std::int32_t height) = 0;
};

class CRect : public IRect, public ISize {
 public:
  CRect() = default;
  CRect(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height)
      : m_left(left), m_top(top), m_width(width), m_height(height) {}
  CRect(const CRect&) = default;
  CRect& operator=(const CRect&) = default;

  std::int32_t getLeft() const override { return m_left; }
  std::int32_t getTop() const override { return m_top; }
  // Computed in 64 bits and clamped, so that no rectangle a script can write overflows.
  std::int32_t getRight() const override { return clampEdge(std::int64_t{m_left} + m_width - 1); }
  std::int32_t getBottom() const override { return clampEdge(std::int64_t{m_top} + m_height - 1); }
  std::int64_t getArea() const override {
    return static_cast<std::int64_t>(m_width) * static_cast<std::int64_t>(m_height);
  }
  std::int32_t getWidth() const override { return m_width; }
  std::int32_t getHeight() const override { return m_height; }

  // With keep, the opposite edge moves along and the size stays; without it the opposite edge
  // stays where it is and the size changes.
  void setLeft(std::int32_t x, bool keepWidth) override;
  void setLeft(std::int32_t x) override { setLeft(x, false); }
  void setTop(std::int32_t y, bool keepHeight) override;
  void setTop(std::int32_t y) override { setTop(y, false); }
  void setRight(std::int32_t x, bool keepWidth) override;
  void setRight(std::int32_t x) override { setRight(x, false); }
  void setBottom(std::int32_t y, bool keepHeight) override;
  void setBottom(std::int32_t y) override { setBottom(y, false); }
  void setWidth(std::int32_t width) override { m_width = width; }
  void setHeight(std::int32_t height) override { m_height = height; }

  // True when the rectangle covers no pixel (a zero or negative side).
  bool isEmpty() const { return m_width <= 0 || m_height <= 0; }
  bool contains(std::int32_t x, std::int32_t y) const;
  // The common part of both rectangles; an empty rectangle (width and height 0) when they do
  // not overlap. Computed in 64 bits so that far-off rectangles cannot wrap around.
  CRect intersect(const CRect& other) const;

  bool operator==(const CRect& other) const {
    return m_left == other.m_left && m_top == other.m_top && m_width == other.m_width &&
           m_height == other.m_height;
  }

 private:
  static std::int32_t clampEdge(std::int64_t edge) {
    return static_cast<std::int32_t>(edge < INT32_MIN   ? INT32_MIN
                                     : edge > INT32_MAX ? INT32_MAX
                                                        : edge);
  }

  std::int32_t m_left = 0;
  std::int32_t m_top = 0;
  std::int32_t m_width = 0;
  std::int32_t m_height = 0;
};

}  // namespace velmora
