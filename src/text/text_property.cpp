/*
 * Holds the default face text and passes text scales through the engine's percent to 16.16
 * conversions.
 */
#include "text/text_property.h"

#include "display/velmora_layer.h"
#include "tags/tag_parameters.h"

namespace velmora {

const char* const kDefaultTextFace =
    "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";

std::int32_t textPercentToFixed(std::int32_t percent) {
  return percentToFixed(percent);
}

std::int32_t textFixedToPercent(std::int32_t fixed) {
  return fixedToPercent(fixed);
}

}  // namespace velmora
