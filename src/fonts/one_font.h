// COneFont: one FreeType face made from a whole font file held in memory, with its own FreeType
// library instance. Outline faces from game files are shared by name between every text layer
// (the users are counted); installed faces are shared by file.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <vector>

namespace velmora {

class COneFont {
 public:
  ~COneFont();
  COneFont(const COneFont&) = delete;
  COneFont& operator=(const COneFont&) = delete;

  // The face `faceIndex` of the font file `bytes`; null when FreeType cannot read it.
  static std::unique_ptr<COneFont> load(std::vector<std::uint8_t> bytes, std::int32_t faceIndex);

  FT_Face face() const { return m_face; }
  // A cell-type size request of `size` pixels (height size x 64 in 26.6 units), skipped when
  // it is the size last requested. False when FreeType refuses it.
  bool requestSize(std::uint8_t size);
  std::uint8_t requestedSize() const { return m_requestedSize; }

  // The text layers' outline sources that use this face.
  std::int32_t users = 0;

 private:
  COneFont() = default;

  FT_Library m_library = nullptr;
  FT_Face m_face = nullptr;
  std::vector<std::uint8_t> m_bytes;
  FT_Size_RequestRec m_request{};
  std::uint8_t m_requestedSize = 0;
  bool m_sizeKnown = false;
};

}  // namespace velmora
