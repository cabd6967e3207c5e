/*
 * Builds the font source chain in a fixed order (outline files, pre-rendered files, installed
 * faces), all sharing one context.
 */
#include "fonts/standard_sources.h"

#include "fonts/freetype_font.h"
#include "fonts/rendered_font.h"
#include "fonts/system_font.h"

namespace velmora {

std::vector<std::shared_ptr<CFont>> makeStandardFontSources(
    const std::shared_ptr<CFontContext>& context) {
  return {std::make_shared<CFreeTypeFont>(context), std::make_shared<CRenderedFont>(context),
          std::make_shared<CSystemFont>(context)};
}

}  // namespace velmora
