// How the message tags read their parameters into the text records: the font property names of
// `font` and `fontdefault`, and the transition item of `scetween` mode add.
#pragma once

#include <string>

#include "script/script_block.h"
#include "text/text_property.h"
#include "text/text_tween_info.h"

namespace velmora {

// Applies every font property parameter present in `block` to `property`; absent ones leave
// their field alone, and an unknown layermode or align word leaves it too.
void applyFontParameters(const CScriptBlock& block, CTextProperty& property);

// The transition item `scetween` mode add builds from its parameters (type, param, ease, diff,
// delay, time or msec, randomdelay).
CTextTweenInfo transitionItemFrom(const CScriptBlock& block);

// The easing number of a `scetween` ease name: "none" 0, the thirty named easings 1-30, any
// other text kTextTweenEaseUnset.
std::int32_t transitionEase(const std::string& name);

}  // namespace velmora
