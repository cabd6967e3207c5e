// CFontContext: what all font renderers of one engine share — the glyph cache, the atlas pages
// of each size class, the outline faces loaded from game files, the charset answers of .rft
// files — and the services the sources use (the game's files, the image loaders, the surface
// maker, the machine's installed fonts). The text subsystem makes one per engine.
#pragma once

#include <cstdint>
#include <memory>

namespace velmora {

class CFileFactory;
class CImageLoaders;
class IGraphicsRenderer;
class IFontSource;

class CFontContext {
 public:
  // `renderer` makes the atlas pages; `installedFonts` may be null (no installed faces).
  CFontContext(std::shared_ptr<CFileFactory> files, std::shared_ptr<CImageLoaders> imageLoaders,
               IGraphicsRenderer* renderer, IFontSource* installedFonts);
  ~CFontContext();
  CFontContext(const CFontContext&) = delete;
  CFontContext& operator=(const CFontContext&) = delete;

  // Bytes of atlas pages made so far (4 x width x height per page).
  std::int64_t atlasBytes() const;

  // The members the sources, the atlas and the cache use are added by the fonts library.
};

}  // namespace velmora
