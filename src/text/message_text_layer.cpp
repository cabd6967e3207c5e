/*
 * Makes characters through the linkable layer, then stores on each the code it came from, for the
 * text dump.
 */
#include "text/message_text_layer.h"

#include "text/text_one_char.h"

namespace velmora {

CTextLayer::CharPtr CMessageTextLayer::createChar(std::uint32_t code, bool isRuby) {
  CharPtr character = CLinkableTextLayer::createChar(code, isRuby);
  if (character) character->setCode(code);
  return character;
}

}  // namespace velmora
