// velmora-rft: writes a pre-rendered .rft font (the "rft3" form with UTF-16 codes) from an
// outline font file, holding the printable ASCII characters and every character of the given
// UTF-8 texts. Each glyph is an 8-bit coverage PNG as wide as the glyph's advance and `size`
// pixels high, the outline drawn on the font's baseline.
//
//   velmora-rft FONT.ttf SIZE OUT.rft TEXT.iet...
//
// A game that ships the result as FACE_SIZE.rft shows that face without the outline file (the
// demo makes its fonts this way from the machine's Japanese font). scripts/make-rft.py writes
// fonts of plain boxes of known sizes for tests.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The code ranges of "rft3" with the UTF-8 charset, in index order.
struct SRange {
  std::uint32_t start;
  std::uint32_t end;
};
constexpr SRange kRanges[] = {{0x00, 0x00}, {0x21, 0x7E}, {0x80, 0xD7FF}, {0xE000, 0xFFFF}};

bool indexPosition(std::uint32_t code, std::uint32_t& position) {
  std::uint32_t before = 0;
  for (const SRange& range : kRanges) {
    if (code >= range.start && code <= range.end) {
      position = before + code - range.start;
      return true;
    }
    before += range.end - range.start + 1;
  }
  return false;
}

std::uint32_t indexSize() {
  std::uint32_t count = 0;
  for (const SRange& range : kRanges) count += range.end - range.start + 1;
  return count;
}

// The UTF-16 units of the basic plane found in UTF-8 text (other characters are skipped: the
// renderer codes a character by its first UTF-16 unit, which a surrogate cannot draw).
void collectCodes(const std::string& text, std::set<std::uint32_t>& codes) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (lead >= 0x80 && lead < 0xC0) length = 1;  // a stray continuation byte
    if (i + length > text.size()) break;
    std::uint32_t code = lead;
    if (length == 2) code = (lead & 0x1Fu) << 6 | (text[i + 1] & 0x3Fu);
    if (length == 3)
      code = (lead & 0x0Fu) << 12 | (text[i + 1] & 0x3Fu) << 6 | (text[i + 2] & 0x3Fu);
    if (length <= 3 && code > 0x20 && code != 0x7F && (code < 0xD800 || code > 0xDFFF))
      codes.insert(code);
    i += length;
  }
}

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void putChunk(std::vector<std::uint8_t>& out, const char* kind,
              const std::vector<std::uint8_t>& data) {
  putBigEndian(out, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> body(kind, kind + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  putBigEndian(out,
               static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// An 8-bit greyscale PNG of `pixels` (width x height, rows packed).
std::vector<std::uint8_t> grayPng(int width, int height, const std::vector<std::uint8_t>& pixels) {
  std::vector<std::uint8_t> raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), pixels.begin() + y * width, pixels.begin() + (y + 1) * width);
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9);
  packed.resize(packedSize);

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  putBigEndian(header, static_cast<std::uint32_t>(width));
  putBigEndian(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 0, 0, 0, 0});
  putChunk(png, "IHDR", header);
  putChunk(png, "IDAT", packed);
  putChunk(png, "IEND", {});
  return png;
}

// The glyph of `code` as a PNG cell: as wide as the advance, `size` high, the outline placed on
// the baseline. Empty when the face has no glyph for the code.
std::vector<std::uint8_t> renderGlyph(FT_Face face, std::uint32_t code, int size, int baseline) {
  const FT_UInt index = FT_Get_Char_Index(face, code);
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) return {};
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  const int width = std::max<int>(1, static_cast<int>((slot->advance.x + 32) >> 6));
  std::vector<std::uint8_t> cell(static_cast<std::size_t>(width) * size, 0);
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const int y = baseline - slot->bitmap_top + static_cast<int>(row);
    if (y < 0 || y >= size) continue;
    for (unsigned column = 0; column < bitmap.width; ++column) {
      const int x = slot->bitmap_left + static_cast<int>(column);
      if (x < 0 || x >= width) continue;
      cell[static_cast<std::size_t>(y) * width + x] = bitmap.buffer[row * bitmap.pitch + column];
    }
  }
  return grayPng(width, size, cell);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: velmora-rft FONT.ttf SIZE OUT.rft TEXT...\n");
    return 2;
  }
  const int size = std::atoi(argv[2]);
  if (size < 2 || size > 255) {
    std::fprintf(stderr, "velmora-rft: SIZE must be from 2 to 255\n");
    return 2;
  }
  std::set<std::uint32_t> codes;
  for (std::uint32_t code = 0x21; code <= 0x7E; ++code) codes.insert(code);
  for (int i = 4; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "velmora-rft: cannot read %s\n", argv[i]);
      return 1;
    }
    collectCodes(std::string(std::istreambuf_iterator<char>(in), {}), codes);
  }

  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0) {
    std::fprintf(stderr, "velmora-rft: cannot open the font %s\n", argv[1]);
    return 1;
  }
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
  // The baseline sits where the ascender ends, scaled so that ascender - descender fills the
  // cell.
  const int extent = face->ascender - face->descender;
  const int baseline = extent > 0 ? size * face->ascender / extent : size * 4 / 5;

  std::map<std::uint32_t, std::vector<std::uint8_t>> entries;
  const std::string settings = "[FONT]\nCHARSET=UTF-8\nCOLOR_32=0\n";
  entries[0] = std::vector<std::uint8_t>(settings.begin(), settings.end());
  for (std::uint32_t code : codes) {
    std::vector<std::uint8_t> glyph = renderGlyph(face, code, size, baseline);
    if (!glyph.empty()) entries[code] = std::move(glyph);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  const std::uint32_t count = indexSize();
  std::vector<std::uint8_t> file = {'r', 'f', 't', '3'};
  file.resize(4 + 8 * static_cast<std::size_t>(count), 0);
  for (const auto& [code, data] : entries) {
    std::uint32_t position = 0;
    if (!indexPosition(code, position)) continue;
    const auto offset = static_cast<std::uint32_t>(file.size());
    const auto length = static_cast<std::uint32_t>(data.size());
    for (int byte = 0; byte < 4; ++byte) {
      file[4 + 8 * position + byte] = static_cast<std::uint8_t>(offset >> (8 * byte));
      file[8 + 8 * position + byte] = static_cast<std::uint8_t>(length >> (8 * byte));
    }
    file.insert(file.end(), data.begin(), data.end());
  }
  std::ofstream out(argv[3], std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!out) {
    std::fprintf(stderr, "velmora-rft: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
