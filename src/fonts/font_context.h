// CFontContext: what all font renderers of one engine share — the glyph cache, the atlas pages
// of each size class, the outline faces loaded from game files, the charset answers of .rft
// files — and the services the sources use (the game's files, the image loaders, the surface
// maker, the machine's installed fonts). The text subsystem makes one per engine.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "fonts/atlas.h"
#include "fonts/glyph_cache.h"

namespace velmora {

class CFileFactory;
class CImageLoaders;
class IGraphicsRenderer;
class IFontSource;
class COneFont;

class CFontContext {
 public:
  // `renderer` makes the atlas pages; `installedFonts` may be null (no installed faces).
  CFontContext(std::shared_ptr<CFileFactory> files, std::shared_ptr<CImageLoaders> imageLoaders,
               IGraphicsRenderer* renderer, IFontSource* installedFonts);
  ~CFontContext();
  CFontContext(const CFontContext&) = delete;
  CFontContext& operator=(const CFontContext&) = delete;

  // Bytes of atlas pages made so far (4 x width x height per page).
  std::int64_t atlasBytes() const { return m_atlasBytes; }

  const std::shared_ptr<CFileFactory>& files() const { return m_files; }
  const std::shared_ptr<CImageLoaders>& imageLoaders() const { return m_imageLoaders; }
  IGraphicsRenderer* renderer() const { return m_renderer; }
  IFontSource* installedFonts() const { return m_installedFonts; }

  CGlyphCache& glyphCache() { return m_glyphCache; }
  // The atlas of the size class (pixel size / 8), made on first use.
  CAtlas& atlas(std::int32_t sizeClass);
  // Outline faces read from game files, by face name; COneFont counts its users.
  std::map<std::string, std::unique_ptr<COneFont>>& outlineFaces() { return m_outlineFaces; }
  // The face `index` of an installed font file, read from the disk once and shared while a
  // source uses it; null when the file cannot be read or is no font.
  std::shared_ptr<COneFont> installedFace(const std::string& path, std::int32_t index);
  // Whether an "rft3" file (by file name) holds Unicode codes; asked once per file.
  std::map<std::string, bool>& rftCharsets() { return m_rftCharsets; }

 private:
  std::shared_ptr<CFileFactory> m_files;
  std::shared_ptr<CImageLoaders> m_imageLoaders;
  IGraphicsRenderer* m_renderer;
  IFontSource* m_installedFonts;
  std::int64_t m_atlasBytes = 0;
  CGlyphCache m_glyphCache;
  std::map<std::int32_t, CAtlas> m_atlases;
  std::map<std::string, std::unique_ptr<COneFont>> m_outlineFaces;
  std::map<std::string, bool> m_rftCharsets;
  std::map<std::string, std::weak_ptr<COneFont>> m_installedFaces;
};

}  // namespace velmora
