/*
 * Builds picture files in memory for the image tests: PNG through libpng into an open_memstream
 * buffer, JPEG through libjpeg's memory destination, and PSD by writing big-endian header fields
 * and length-prefixed sections by hand. The PSD image data is made separately, raw or
 * PackBits-compressed, and reaches encodePsd through the picture's imageSection. CMemoryFile
 * serves bytes as a read-only stdio stream, and pixelBytes copies out one pixel of a surface.
 */
#include "image_test_files.h"

#include <png.h>
#include <stdio.h>
// jpeglib.h needs size_t and FILE declared first.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace velmora::testing {

namespace {

// Only trivially destructible locals: libpng may longjmp back here.
bool writePngTo(std::FILE* out, const PngPicture* picture, png_bytepp rows, png_colorp palette,
                int paletteSize, png_textp texts, int textCount) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng jumps back here from any error; the structs are freed and true reports failure, so
  // encodePng drops whatever was written.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return true;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, picture->width, picture->height, picture->bitDepth, picture->colourType,
               picture->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // A PLTE chunk is written only when the caller supplied at least one full RGB triple.
  if (paletteSize > 0) png_set_PLTE(png, info, palette, paletteSize);
  if (!picture->transparency.empty()) {
    png_set_tRNS(png, info, picture->transparency.data(),
                 static_cast<int>(picture->transparency.size()), nullptr);
  }
  if (textCount > 0) png_set_text(png, info, texts, textCount);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return false;
}

// Big-endian, high byte first: 0x1234 gives 0x12 then 0x34.
void put16(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

// Two put16 calls, so 0x01020304 gives bytes 01 02 03 04.
void put32(Bytes& out, std::uint32_t value) {
  put16(out, value >> 16);
  put16(out, value & 0xFFFF);
}

// A 4-byte big-endian length and then the bytes; an empty section is just 00 00 00 00.
void putSection(Bytes& out, const Bytes& section) {
  put32(out, static_cast<std::uint32_t>(section.size()));
  out.insert(out.end(), section.begin(), section.end());
}

}  // namespace

Bytes encodePng(const PngPicture& picture) {
  std::vector<png_bytep> rows;
  for (const Bytes& row : picture.rows) rows.push_back(const_cast<png_bytep>(row.data()));
  std::vector<png_color> palette;
  // Only whole triples count: seven palette bytes make two entries and the last byte is ignored.
  for (std::size_t i = 0; i + 2 < picture.palette.size(); i += 3) {
    palette.push_back({picture.palette[i], picture.palette[i + 1], picture.palette[i + 2]});
  }
  std::vector<png_text> texts;
  for (const auto& [key, text] : picture.texts) {
    png_text chunk{};
    chunk.compression =
        picture.compressTexts ? PNG_TEXT_COMPRESSION_zTXt : PNG_TEXT_COMPRESSION_NONE;
    chunk.key = const_cast<char*>(key.c_str());
    chunk.text = const_cast<char*>(text.c_str());
    chunk.text_length = text.size();
    texts.push_back(chunk);
  }
  char* buffer = nullptr;
  std::size_t size = 0;
  // The stream grows its own buffer; buffer and size are updated when it is closed, which is why
  // fclose comes before the copy below.
  std::FILE* out = ::open_memstream(&buffer, &size);
  const bool failed =
      writePngTo(out, &picture, rows.data(), palette.data(), static_cast<int>(palette.size()),
                 texts.data(), static_cast<int>(texts.size()));
  std::fclose(out);
  Bytes bytes(buffer, buffer + size);
  std::free(buffer);
  // On a libpng error the partial output is discarded and an empty vector is returned.
  if (failed) bytes.clear();
  return bytes;
}

Bytes encodeJpeg(int width, int height, int components, const Bytes& samples) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  // One component is grayscale, three is RGB, and any other count is treated as CMYK.
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&info);
  // Quality 100 keeps the decoded samples close to the input, and TRUE restricts the quantisation
  // tables to baseline values.
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // Samples are packed row after row, so for an 8x8 RGB picture row 2 starts at offset 2 * 8 * 3
    // = 48.
    JSAMPROW row = const_cast<JSAMPROW>(samples.data()) +
                   static_cast<std::size_t>(info.next_scanline) * width * components;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

Bytes encodePsd(const PsdPicture& picture) {
  Bytes out(picture.signature.begin(), picture.signature.end());
  // Version 1, then six reserved zero bytes.
  put16(out, 1);
  out.insert(out.end(), 6, 0);
  put16(out, static_cast<std::uint32_t>(picture.channels));
  // The header stores the height before the width.
  put32(out, picture.height);
  put32(out, picture.width);
  put16(out, static_cast<std::uint32_t>(picture.depth));
  put16(out, static_cast<std::uint32_t>(picture.mode));
  putSection(out, picture.colourModeData);
  putSection(out, picture.imageResources);
  putSection(out, picture.layerInformation);
  out.insert(out.end(), picture.imageSection.begin(), picture.imageSection.end());
  return out;
}

Bytes psdRawSection(const std::vector<Bytes>& planeRows) {
  Bytes out;
  // Compression 0: the plane rows follow uncompressed, one after another.
  put16(out, 0);
  for (const Bytes& row : planeRows) out.insert(out.end(), row.begin(), row.end());
  return out;
}

Bytes psdPackBitsSection(const std::vector<std::uint16_t>& counts, const Bytes& packed) {
  Bytes out;
  // Compression 1: a 16-bit byte count for every row, then the packed rows.
  put16(out, 1);
  for (std::uint16_t count : counts) put16(out, count);
  out.insert(out.end(), packed.begin(), packed.end());
  return out;
}

// A run of 3 to 128 equal bytes becomes the header 257 - run and the byte, so four 5s give 253, 5.
// Other bytes go out as literals of up to 128 with the header length - 1, ending before the next
// triple. For example {5,5,5,5,1,2} packs to {253,5,1,1,2}.
Bytes packBits(const Bytes& row) {
  Bytes out;
  std::size_t i = 0;
  while (i < row.size()) {
    std::size_t run = 1;
    while (i + run < row.size() && row[i + run] == row[i] && run < 128) ++run;
    if (run >= 3) {
      out.push_back(static_cast<std::uint8_t>(257 - run));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    std::size_t literal = 0;
    while (i + literal < row.size() && literal < 128) {
      const std::size_t at = i + literal;
      if (at + 2 < row.size() && row[at] == row[at + 1] && row[at] == row[at + 2]) break;
      ++literal;
    }
    out.push_back(static_cast<std::uint8_t>(literal - 1));
    out.insert(out.end(), row.begin() + static_cast<std::ptrdiff_t>(i),
               row.begin() + static_cast<std::ptrdiff_t>(i + literal));
    i += literal;
  }
  return out;
}

CMemoryFile::CMemoryFile(Bytes bytes, std::string name) : m_bytes(std::move(bytes)) {
  // fmemopen refuses an empty buffer on some systems; one byte of room with size 0 is not that.
  if (m_bytes.empty()) m_bytes.reserve(1);
  std::FILE* stream = ::fmemopen(m_bytes.empty() ? nullptr : m_bytes.data(), m_bytes.size(), "rb");
  // The stream is closed through the shared pointer's deleter; if fmemopen fails, m_stream stays
  // empty.
  if (stream) m_stream.reset(stream, [](std::FILE* file) { std::fclose(file); });
  m_name = std::move(name);
}

// Returns the getBytesPerPixel bytes of pixel x on row y, one for Gray8 and four for Rgb32, or
// nothing when the surface has no row storage.
Bytes pixelBytes(const ISurface& surface, int x, int y) {
  const std::uint8_t* row = surface.getLine(y);
  if (!row) return {};
  const int size = surface.getBytesPerPixel();
  return Bytes(row + x * size, row + (x + 1) * size);
}

}  // namespace velmora::testing
