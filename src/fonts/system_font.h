// CSystemFont: glyphs from the faces installed on the machine. The installed-font service
// (fontconfig on Linux) names the file of the best match for a face name; FreeType renders it
// at the pixel size. Bold and italic come from the matched face when it has them, and are made
// from the regular face otherwise (emboldened outlines, a slanted transform). Mono renders one
// bit per pixel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fonts/code_conversion.h"
#include "fonts/font.h"

namespace velmora {

class CFontContext;
class COneFont;

class CSystemFont : public CFont {
 public:
  explicit CSystemFont(std::shared_ptr<CFontContext> context);
  ~CSystemFont() override;

  // Succeeds whenever the installed fonts match any face (fontconfig always offers its best
  // match); fails without an installed-font service or when the matched file cannot be read.
  bool open(const std::string& face, std::int32_t charset, std::uint8_t size, bool bold,
            bool italic, bool mono) override;
  // No glyphs for EUC-JP (encoding 1). Shift_JIS codes are converted, UTF-8 codes are UTF-16.
  bool getGlyph(std::uint32_t code, SGlyphBitmap& glyph) override;

  std::int32_t ascent() const { return m_ascent; }
  // The advances of spaces that have no pixels: the average character width and twice that.
  std::int32_t oneByteSpace() const { return m_oneByteSpace; }
  std::int32_t twoByteSpace() const { return m_twoByteSpace; }
  bool emboldens() const { return m_embolden; }
  bool slants() const { return m_slant; }

 private:
  // Reads the ascent, line metrics and space advances of the face at the open size.
  void readMetrics();

  std::shared_ptr<CFontContext> m_context;
  std::shared_ptr<COneFont> m_font;
  bool m_mono = false;
  bool m_embolden = false;
  bool m_slant = false;
  std::int32_t m_ascent = 0;
  std::int32_t m_oneByteSpace = 0;
  std::int32_t m_twoByteSpace = 0;
  CCodeConverter m_converter;
  std::vector<std::uint8_t> m_pixels;
};

}  // namespace velmora
