// CMessageTextLayer: the text layer of a message layer. Beyond the linkable layer it notes on each
// character the code it was made from, so the laid-out text can be written out character by
// character (the session's `text` dump).
#pragma once

#include "text/linkable_text_layer.h"

namespace velmora {

class CMessageTextLayer final : public CLinkableTextLayer {
 public:
  using CLinkableTextLayer::CLinkableTextLayer;

  CharPtr createChar(std::uint32_t code, bool isRuby) override;
};

}  // namespace velmora
