#include "fonts/font_context.h"

#include <utility>

#include "files/file.h"
#include "fonts/one_font.h"
#include "graphics/image_loaders.h"

namespace velmora {

CFontContext::CFontContext(std::shared_ptr<CFileFactory> files,
                           std::shared_ptr<CImageLoaders> imageLoaders, IGraphicsRenderer* renderer,
                           IFontSource* installedFonts)
    : m_files(std::move(files)),
      m_imageLoaders(std::move(imageLoaders)),
      m_renderer(renderer),
      m_installedFonts(installedFonts) {}

CFontContext::~CFontContext() = default;

CAtlas& CFontContext::atlas(std::int32_t sizeClass) {
  auto found = m_atlases.find(sizeClass);
  if (found == m_atlases.end()) {
    found = m_atlases
                .emplace(sizeClass,
                         CAtlas(m_renderer, [this](std::int64_t bytes) { m_atlasBytes += bytes; }))
                .first;
  }
  return found->second;
}

}  // namespace velmora
