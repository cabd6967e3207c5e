// CFreeTypeFont: glyphs from an outline font file of the game, named by the face name and read
// whole through the game's file layer. Faces are shared between all text layers through the
// font context and freed when their last user goes. Only plain style is served: bold, italic
// and mono requests go on to the next source.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fonts/code_conversion.h"
#include "fonts/font.h"

namespace velmora {

class CFile;
class CFontContext;
class COneFont;

class CFreeTypeFont : public CFont {
 public:
  explicit CFreeTypeFont(std::shared_ptr<CFontContext> context);
  ~CFreeTypeFont() override;
  CFreeTypeFont(const CFreeTypeFont&) = delete;
  CFreeTypeFont& operator=(const CFreeTypeFont&) = delete;

  bool open(const std::string& face, std::int32_t charset, std::uint8_t size, bool bold,
            bool italic, bool mono) override;
  bool getGlyph(std::uint32_t code, SGlyphBitmap& glyph) override;

  const std::string& face() const { return m_face; }
  // Pixels from the top of the cell to the baseline at the open size.
  std::int32_t baseline() const { return m_baseline; }

 private:
  // The shared face of `face`: from the context's map, or read from the game file of that name.
  COneFont* acquire(const std::string& face);
  // Lowers the use count of the face in use and removes it from the map at 0.
  void release();

  std::shared_ptr<CFontContext> m_context;
  std::string m_face;
  COneFont* m_font = nullptr;
  std::int32_t m_baseline = 0;
  CCodeConverter m_converter;
  std::vector<std::uint8_t> m_pixels;
};

// Reads a whole game file into `bytes`; false when it cannot be opened or read, or is larger
// than any font file could be.
bool readWholeFontFile(CFile& file, std::vector<std::uint8_t>& bytes);

}  // namespace velmora
