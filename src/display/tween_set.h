// The sequence a `tweenset` opened: the tweens of the following `lytween` tags gather here until
// `/tweenset` registers them as one tween, attached to every id they named. The renderer host
// keeps the one open sequence for the tween tags.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "display/tween.h"

namespace velmora {

struct STweenSet {
  bool open = false;
  std::unique_ptr<CTweenQueue> queue;
  std::vector<std::string> ids;
};

}  // namespace velmora
