// CFontRenderer: selects a face, size and style over a chain of font sources, turns characters
// of the script's encoding into codes and produces finished glyph cells (glyph with shadow,
// outline, underline and strikeout) from the engine's glyph cache and atlas pages.
//
// Every message layer owns one. The cache, the atlas pages and the shared outline faces belong
// to the CFontContext the renderer was made with (one per engine), so all layers share cells.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/clipped_surface.h"
#include "fonts/font.h"

namespace velmora {

class CFontContext;

// Style flags of a selection.
constexpr std::uint8_t kFontBold = 0x01;
constexpr std::uint8_t kFontItalic = 0x02;
constexpr std::uint8_t kFontUnderline = 0x04;
constexpr std::uint8_t kFontStrikeout = 0x08;
constexpr std::uint8_t kFontShadow = 0x10;
constexpr std::uint8_t kFontOutline = 0x20;
constexpr std::uint8_t kFontMono = 0x40;

class CFontRenderer {
 public:
  // The standard chain: the game's outline font files, its pre-rendered .rft files, then the
  // faces installed on the machine.
  explicit CFontRenderer(std::shared_ptr<CFontContext> context);
  // A chain of the given sources, tried in order (tests use sources of known glyph sizes).
  CFontRenderer(std::shared_ptr<CFontContext> context, std::vector<std::shared_ptr<CFont>> sources);
  ~CFontRenderer();

  // Stores the selection and asks each source in order to open it; the first that succeeds
  // becomes current. When none does, the previous source stays current and false is returned.
  bool select(const std::string& face, std::int32_t charset, std::uint8_t size, bool bold,
              bool italic, bool underline, bool strikeout, bool mono);
  const std::string& getFace() const { return m_face; }
  std::uint8_t getSize() const { return m_size; }
  bool isBold() const { return (m_style & kFontBold) != 0; }
  bool isItalic() const { return (m_style & kFontItalic) != 0; }
  bool isUnderline() const { return (m_style & kFontUnderline) != 0; }
  bool isStrikeout() const { return (m_style & kFontStrikeout) != 0; }
  void setShadow(bool on);
  void setOutline(bool on);

  // 0 Shift_JIS, 1 EUC-JP, 2 UTF-8; reaches every source.
  void setEncoding(std::int32_t encoding);
  std::int32_t getEncoding() const { return m_encoding; }
  // The code of the character that starts `text` (never reads past its end): a two-byte
  // character of Shift_JIS or EUC-JP gives lead << 8 | trail, UTF-8 the first UTF-16 unit.
  std::uint32_t charCode(std::string_view text) const;

  // The finished cell of `code` in the selected face, size and style, colours 0xRRGGBB. Empty
  // when no source is current, for code 0, or when the source has no such glyph.
  CClippedSurface render(std::uint32_t code, std::uint32_t color, std::uint32_t shadowColor,
                         std::uint32_t outlineColor);

 private:
  std::shared_ptr<CFontContext> m_context;
  std::vector<std::shared_ptr<CFont>> m_sources;
  std::shared_ptr<CFont> m_current;
  std::int32_t m_encoding = 0;
  std::string m_face;
  std::uint8_t m_size = 0;
  std::uint8_t m_style = 0;
};

}  // namespace velmora
