// ISize: the base of everything that has a size in pixels (surfaces, rectangles, renderers).
#pragma once

#include <cstdint>

namespace velmora {

class ISize {
 public:
  virtual ~ISize() = default;
  virtual std::int32_t getWidth() const = 0;
  virtual std::int32_t getHeight() const = 0;
};

}  // namespace velmora
