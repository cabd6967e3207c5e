// The chain of font sources every message layer's renderer asks, in order: the game's outline
// font files, its pre-rendered .rft files, then the faces installed on the machine.
#pragma once

#include <memory>
#include <vector>

#include "fonts/font.h"

namespace velmora {

class CFontContext;

std::vector<std::shared_ptr<CFont>> makeStandardFontSources(
    const std::shared_ptr<CFontContext>& context);

}  // namespace velmora
