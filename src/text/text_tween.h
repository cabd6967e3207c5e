// The tween a transition item makes on one display object (a character or a whole block).
#pragma once

#include <cstdint>
#include <memory>

#include "display/display_object.h"
#include "display/tween.h"
#include "text/text_tween_info.h"

namespace velmora {

// Reads the target value v of `object`. An "in" item writes v + diff at once and moves from
// v + diff back to v; an "out" item moves from v to v + diff. The start waits ordinal x delay
// milliseconds (rounded toward zero). Null for an item without a target. The tween writes
// through a pointer to `object`: whoever destroys the object stops the tween first.
std::unique_ptr<TTween<std::int32_t>> makeTextTween(IDisplayObject& object,
                                                    const CTextTweenInfo& info, double ordinal);

}  // namespace velmora
