#include "fonts/standard_sources.h"

#include "fonts/rendered_font.h"

namespace velmora {

std::vector<std::shared_ptr<CFont>> makeStandardFontSources(
    const std::shared_ptr<CFontContext>& context) {
  return {std::make_shared<CRenderedFont>(context)};
}

}  // namespace velmora
