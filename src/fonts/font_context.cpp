/*
 * Builds the engine-wide font state. Atlases are made per size class on first request, and each
 * reports the bytes of every new page into the context's total. Installed faces are held only as
 * weak references, so a file is read again once no source holds it.
 */
#include "fonts/font_context.h"

#include <utility>

#include "files/file.h"
#include "fonts/freetype_font.h"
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
    // The counting lambda keeps `this`; the context cannot be copied, so the pointer stays valid
    // for every atlas it owns.
    found = m_atlases
                .emplace(sizeClass,
                         CAtlas(m_renderer, [this](std::int64_t bytes) { m_atlasBytes += bytes; }))
                .first;
  }
  return found->second;
}

std::shared_ptr<COneFont> CFontContext::installedFace(const std::string& path, std::int32_t index) {
  const std::string key = path + "#" + std::to_string(index);
  // An expired or never-filled entry locks to null and falls through to a fresh read, which
  // overwrites it.
  if (auto shared = m_installedFaces[key].lock()) return shared;
  CFile file;
  std::vector<std::uint8_t> bytes;
  if (file.open(path) || !readWholeFontFile(file, bytes)) return nullptr;
  std::shared_ptr<COneFont> face = COneFont::load(std::move(bytes), index);
  m_installedFaces[key] = face;
  return face;
}

}  // namespace velmora
