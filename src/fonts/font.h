// CFont: one source of glyph shapes. A font renderer asks its sources in a fixed order (an
// outline font file of the game, a pre-rendered .rft file, a face installed on the machine) and
// keeps the first that opens the requested face and size.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// One glyph as a source hands it out. The bitmap belongs to the source and stays valid until its
// next getGlyph or open.
struct SGlyphBitmap {
  const std::uint8_t* bitmap = nullptr;  // null for a glyph without pixels (a space)
  std::int32_t advance = 0;              // pixels to the next character
  std::int32_t cellHeight = 0;           // height of the glyph cell
  std::int32_t left = 0;                 // bitmap position inside the cell
  std::int32_t top = 0;
  std::int32_t width = 0;  // bitmap size in pixels
  std::int32_t rows = 0;
  // 1: one coverage byte per pixel; 4: B, G, R, A per pixel (colour glyphs); 0: one bit per
  // pixel, most significant bit first (mono rendering).
  std::int32_t bytesPerPixel = 1;
  std::int32_t pitch = 0;  // bytes from one bitmap row to the next
};

class CFont {
 public:
  virtual ~CFont() = default;

  // Opens `face` at `size` pixels; true when it opened. A source that cannot serve the request
  // (or the style) returns false, and the renderer then asks the next source.
  virtual bool open(const std::string& face, std::int32_t charset, std::uint8_t size, bool bold,
                    bool italic, bool mono) = 0;
  // The glyph of a character code of the current encoding (Shift_JIS codes are lead byte << 8
  // | trail byte; with UTF-8 the code is UTF-16); true when there is one.
  virtual bool getGlyph(std::uint32_t code, SGlyphBitmap& glyph) = 0;

  virtual std::uint8_t getSize() const { return m_size; }
  // Line metrics in pixels; positions are measured down from the top of the glyph cell.
  virtual std::int32_t getStrikeoutSize() const { return m_strikeoutSize; }
  virtual std::int32_t getStrikeoutPosition() const { return m_strikeoutPosition; }
  virtual std::int32_t getUnderscoreSize() const { return m_underscoreSize; }
  virtual std::int32_t getUnderscorePosition() const { return m_underscorePosition; }

  // 0 Shift_JIS, 1 EUC-JP, 2 UTF-8.
  virtual void setEncoding(std::int32_t encoding) { m_encoding = encoding; }
  std::int32_t getEncoding() const { return m_encoding; }

 protected:
  std::uint8_t m_size = 0;
  std::int32_t m_strikeoutSize = 0;
  std::int32_t m_strikeoutPosition = 0;
  std::int32_t m_underscoreSize = 0;
  std::int32_t m_underscorePosition = 0;
  std::int32_t m_encoding = 0;
};

}  // namespace velmora
