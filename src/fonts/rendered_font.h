// CRenderedFont: glyphs from pre-rendered .rft files of the game. A face F at size N is the file
// "F_N.rft"; each glyph is an image entry decoded with the image loaders (8-bit coverage, or
// 32-bit colour for "rft2" files and files whose settings say COLOR_32).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fonts/font.h"
#include "fonts/rendered_font_file.h"
#include "graphics/surface.h"

namespace velmora {

class CFontContext;

class CRenderedFont : public CFont {
 public:
  explicit CRenderedFont(std::shared_ptr<CFontContext> context);

  // Fails for bold, italic and mono. Reads the metrics and the colour flag from the settings
  // entry (code 0) or, when there is none, makes sure the entry of "A" exists.
  bool open(const std::string& face, std::int32_t charset, std::uint8_t size, bool bold,
            bool italic, bool mono) override;
  // A missing entry is still a glyph for the one-byte and two-byte spaces (an advance, no
  // pixels); any other missing or undecodable entry fails.
  bool getGlyph(std::uint32_t code, SGlyphBitmap& glyph) override;

  // The open file's name ("F_N.rft"), empty before the first successful open.
  const std::string& fileName() const { return m_fileName; }
  bool isColour() const { return m_colour; }

 private:
  // Turns the decoded work surface into the bitmap layout of the colour flag.
  bool takeDecodedPixels(SGlyphBitmap& glyph);

  std::shared_ptr<CFontContext> m_context;
  CRenderedFontFile m_file;
  std::string m_fileName;
  bool m_colour = false;
  SurfacePtr m_work;
  std::vector<std::uint8_t> m_pixels;
};

}  // namespace velmora
