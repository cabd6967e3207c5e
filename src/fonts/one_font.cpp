/*
 * Owns one FreeType library and one face made from an in-memory copy of a font file, and requests
 * pixel sizes on that face. The bytes are moved into the object before the face is created, so the
 * face's memory lives as long as the object does.
 */
#include "fonts/one_font.h"

#include <utility>

namespace velmora {

COneFont::~COneFont() {
  // The face is released before the library that created it.
  if (m_face) FT_Done_Face(m_face);
  if (m_library) FT_Done_FreeType(m_library);
}

std::unique_ptr<COneFont> COneFont::load(std::vector<std::uint8_t> bytes, std::int32_t faceIndex) {
  std::unique_ptr<COneFont> font(new COneFont());
  if (bytes.empty() || FT_Init_FreeType(&font->m_library) != 0) return nullptr;
  font->m_bytes = std::move(bytes);
  if (FT_New_Memory_Face(font->m_library, font->m_bytes.data(),
                         static_cast<FT_Long>(font->m_bytes.size()), faceIndex,
                         &font->m_face) != 0) {
    font->m_face = nullptr;
    return nullptr;
  }
  return font;
}

bool COneFont::requestSize(std::uint8_t size) {
  if (!m_face) return false;
  if (m_sizeKnown && m_requestedSize == size) return true;
  m_request = FT_Size_RequestRec{};
  m_request.type = FT_SIZE_REQUEST_TYPE_CELL;
  m_request.width = 0;
  m_request.height = static_cast<FT_Long>(size) * 64;
  if (FT_Request_Size(m_face, &m_request) != 0) return false;
  m_requestedSize = size;
  m_sizeKnown = true;
  return true;
}

}  // namespace velmora
